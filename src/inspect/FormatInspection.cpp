/*
 * Fills a format list from a live data object or from descriptors read earlier. Both ways start
 * with clear and pass each descriptor to Append, which stores it and adds its row. Rows hold plain
 * pointers while FDropFormats holds the shared ownership, so rows must go before descriptors.
 */
#include "inspect/FormatInspection.h"

#include "core/Assertion.h"
#include "ole/ComRef.h"

#include <algorithm>
#include <cstring>

void TFormatInspection::clear()
{
    FRows.ClearRows();
    FDropFormats.clear();
}

void TFormatInspection::LoadDataObject(IDataObject* dataObj)
{
    clear();
    if (!dataObj)
        return;

    TComRef<IEnumFORMATETC> enumerator;
    // Only the enumerator tells; some sources answer success with none.
    dataObj->EnumFormatEtc(DATADIR_GET, enumerator.Receive());
    if (!enumerator)
        AssertionFailure("Main", 249);

    FORMATETC entry;
    std::memset(&entry, 0, sizeof entry);
    // Anything but S_OK ends the entries, failures included.
    while (enumerator->Next(1, &entry, nullptr) == S_OK) {
        // The descriptor takes over entry.ptd, which is why the loop does not free it.
        auto info = std::make_shared<TDropFormatInfo>(entry);
        info->GetData(dataObj);
        Append(std::move(info));
    }
}

void TFormatInspection::LoadEntries(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries)
{
    // The list passed in must not be the one DropFormats returns, as this empties that before the
    // loop reads it.
    clear();
    for (const auto& info : entries)
        Append(info);
}

void TFormatInspection::Append(std::shared_ptr<TDropFormatInfo> info)
{
    TFormatRow row = FormatRowOf(*info);
    row.Data = info.get();
    // Stored before the row is appended, so that Share already finds the descriptor if the list
    // asks for it during AppendRow.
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
