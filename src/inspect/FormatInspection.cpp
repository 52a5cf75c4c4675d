#include "inspect/FormatInspection.h"

#include "core/Assertion.h"
#include "inspect/TargetDevice.h"

#include <algorithm>
#include <cstring>

namespace {

// A descriptor's row, holding the descriptor as its data.
TFormatRow ListedRow(TDropFormatInfo& info, std::chrono::seconds waited = {})
{
    TFormatRow row = FormatRowOf(info, waited);
    row.Data = &info;
    return row;
}

// Each entry of dataObj, described, in its order.
template <typename TEach> void DescribeEach(IDataObject* dataObj, TEach&& each)
{
    TComRef<IEnumFORMATETC> enumerator;
    // Only the enumerator tells; some sources answer success with none.
    dataObj->EnumFormatEtc(DATADIR_GET, enumerator.Receive());
    if (!enumerator)
        AssertionFailure("Main", 249);

    const TRegisteredNamesScope names;
    FORMATETC entry;
    std::memset(&entry, 0, sizeof entry);
    // Anything but S_OK ends the entries, failures included.
    while (enumerator->Next(1, &entry, nullptr) == S_OK) {
        auto info = std::make_shared<TDropFormatInfo>(entry);
        info->GetData(dataObj);
        each(std::move(info));
    }
}

} // namespace

TListedEntries::TListedEntries(IDataObject* source)
{
    if (source)
        source->AddRef();
    Source.Reset(source);
}

TListedEntries DescribeEntries(IDataObject* dataObj)
{
    TListedEntries listed(dataObj);
    listed.Described = true;
    if (!dataObj)
        return listed;
    DescribeEach(dataObj, [&listed](std::shared_ptr<TDropFormatInfo> info) {
        listed.Waiting += info->Waiting() ? 1 : 0;
        listed.Rows.push_back(ListedRow(*info));
        listed.Formats.push_back(std::move(info));
    });
    return listed;
}

void TFormatInspection::clear()
{
    FRows.ClearRows();
    FDropFormats.clear();
    FSource.Reset();
    FWaitingCount = 0;
}

void TFormatInspection::LoadDataObject(IDataObject* dataObj)
{
    // Held before the rows go: they may be all that held it.
    TComRef<IDataObject> source;
    if (dataObj) {
        dataObj->AddRef();
        source.Reset(dataObj);
    }
    clear();
    if (!dataObj)
        return;
    DescribeEach(dataObj, [this](std::shared_ptr<TDropFormatInfo> info) {
        FWaitingCount += info->Waiting() ? 1 : 0;
        Append(std::move(info));
    });
    // Held only while entries are still to come: a drag source's object is
    // let go with the drop.
    if (FWaitingCount)
        FSource = std::move(source);
}

void TFormatInspection::LoadListed(TListedEntries listed)
{
    if (!listed.Described) {
        LoadDataObject(listed.Source.Get());
        return;
    }
    clear();
    FDropFormats = std::move(listed.Formats);
    FRows.AppendRows(std::move(listed.Rows));
    FWaitingCount = listed.Waiting;
    if (FWaitingCount)
        FSource = std::move(listed.Source);
}

void TFormatInspection::LoadEntries(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries)
{
    // The list passed in must not be the one DropFormats returns, as this empties that before the
    // loop reads it.
    clear();
    for (const auto& info : entries)
        Append(info);
}

std::shared_ptr<TDropFormatInfo> TFormatInspection::Refetch(std::size_t index)
{
    if (!FSource || index >= FDropFormats.size() || !FDropFormats[index]->Waiting())
        return nullptr;
    FORMATETC entry = FDropFormats[index]->FmtEtc();
    entry.ptd = CopyWholeTargetDevice(entry.ptd);
    auto info = std::make_shared<TDropFormatInfo>(entry);
    info->GetData(FSource.Get());
    const TFormatRow row = ListedRow(*info);
    FDropFormats[index] = info;
    FRows.ReplaceRow(index, row);
    if (!info->Waiting() && --FWaitingCount == 0)
        FSource.Reset();
    return info;
}

void TFormatInspection::RefreshWaiting(std::chrono::seconds waited)
{
    if (!FWaitingCount)
        return;
    // Past this many (a Windows clipboard of 100,000 entries) the rest keep
    // the text they were listed with, so that the window is not kept busy
    // every second redrawing rows no one is looking at.
    constexpr std::size_t kMostRefreshed = 4096;
    std::size_t refreshed = 0;
    for (std::size_t index = 0; index < FDropFormats.size() && refreshed < kMostRefreshed; ++index) {
        if (!FDropFormats[index]->Waiting())
            continue;
        ++refreshed;
        FRows.ReplaceRow(index, ListedRow(*FDropFormats[index], waited));
    }
}

void TFormatInspection::Append(std::shared_ptr<TDropFormatInfo> info)
{
    const TFormatRow row = ListedRow(*info);
    FDropFormats.push_back(std::move(info));
    FRows.AppendRow(row);
}

std::shared_ptr<TDropFormatInfo> TFormatInspection::Share(const TDropFormatInfo* data) const
{
    // Only addresses are compared; data itself is not dereferenced.
    auto found = std::find_if(FDropFormats.begin(), FDropFormats.end(),
                              [data](const auto& info) { return info.get() == data; });
    return found == FDropFormats.end() ? nullptr : *found;
}
