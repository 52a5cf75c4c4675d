#include "window/MainWindowCore.h"

#include "core/Assertion.h"
#include "inspect/EntryFailure.h"
#include "inspect/GlobalDataObject.h"
#include "ole/ComRef.h"

#include <chrono>
#include <cstdio>

void TMainWindowCore::Paste(IDataObject* clipboard, TPasteOrigin origin)
{
    if (clipboard || origin == TPasteOrigin::ListKey)
        LoadDataObject(clipboard);
}

void TMainWindowCore::FollowPaste(IDataObject* clipboard)
{
    const std::string shownName = FDisplayed ? FDisplayed->FormatName() : std::string();
    Paste(clipboard, TPasteOrigin::Action);
    if (shownName.empty())
        return;
    for (const std::shared_ptr<TDropFormatInfo>& entry : FInspection.DropFormats()) {
        if (entry->FormatName() == shownName) {
            DisplayFormat(entry.get());
            return;
        }
    }
}

void TMainWindowCore::Drop(IDataObject* dropped)
{
    LoadDataObject(dropped);
    if (dropped)
        KeepSnapshot(kDropOwner);
}

void TMainWindowCore::KeepSnapshot(const std::string& owner)
{
    FHistory.Add(TakeSnapshot(FInspection.DropFormats(), owner, std::chrono::system_clock::now()));
    if (FHistoryChanged)
        FHistoryChanged();
}

void TMainWindowCore::ShowSnapshot(const TSnapshot& snapshot)
{
    if (snapshot.State == TSnapshotBytes::Kept) {
        FInspection.LoadEntries(snapshot.Entries);
        return;
    }
    const HRESULT why = EntryFailureResult(snapshot.State == TSnapshotBytes::Secret ? TEntryFailure::Secret
                                                                                     : TEntryFailure::Forgotten);
    TGlobalDataObject* rows = TGlobalDataObject::Create();
    TComRef<IDataObject> held(rows);
    for (const TSnapshotRow& row : snapshot.Rows)
        rows->AddFailed(row.Format, why);
    LoadDataObject(rows);
}

void TMainWindowCore::ShowSnapshotEntry(const TSnapshot& snapshot, const std::string& name,
                                        std::size_t occurrence)
{
    ShowSnapshot(snapshot);
    for (const std::shared_ptr<TDropFormatInfo>& entry : FInspection.DropFormats()) {
        if (entry->FormatName() == name && occurrence-- == 0) {
            DisplayFormat(entry.get());
            return;
        }
    }
}

void TMainWindowCore::SaveDisplayed(ISaveDialogs& dialogs, IBcFileIo& io) const
{
    if (FDisplayed)
        SaveEntryAs(*FDisplayed, dialogs, io);
}

void TMainWindowCore::SaveAll(ISaveDialogs& dialogs, IBcFileIo& io) const
{
    SaveAllEntriesTo(FInspection.DropFormats(), dialogs, io);
}

void TMainWindowCore::DisplaySelected(bool rowSelected, TDropFormatInfo* rowData, int assertionLine)
{
    if (!rowSelected)
        return;
    if (!rowData)
        AssertionFailure("Main", assertionLine);
    DisplayFormat(rowData);
}

void TMainWindowCore::DisplayFormat(TDropFormatInfo* info)
{
    // Share before showing: the previous descriptor may only go once the
    // hex view no longer points into it.
    std::shared_ptr<TDropFormatInfo> shown = FInspection.Share(info);
    FDisplay.SetInfoText(info->ToString());
    void* address = nullptr;
    std::int64_t size = 0;
    info->GetContents(address, size);
    FDisplay.ShowBytes(address, size);
    if (shown)
        FDisplayed = std::move(shown);
    if (FDisplayed.get() != info) {
        FDisplay.EntryShown(nullptr, {}, {}, {});
        return;
    }
    FDisplay.EntryShown(FDisplayed, info->FormatName(),
                        {static_cast<const std::uint8_t*>(address), static_cast<std::size_t>(size)},
                        info->FailureText());
}

std::string SnapshotTooltip(const TSnapshot& snapshot)
{
    return snapshot.Owner == kDropOwner ? std::string() : snapshot.Owner;
}

std::string CaptionWithVersion(const std::string& caption, const std::string& version)
{
    std::string result = caption;
    if (auto at = result.find("$V"); at != std::string::npos)
        result.replace(at, 2, version);
    return result;
}

std::string FileVersionFromFixedInfo(std::uint32_t versionMS, std::uint32_t versionLS)
{
    return std::to_string(versionMS >> 16) + "." + std::to_string(versionMS & 0xFFFF) + "." +
           std::to_string(versionLS >> 16) + "." + std::to_string(versionLS & 0xFFFF);
}

std::string AboutText(const std::string& product, const std::string& version,
                      const std::string& copyright)
{
    return product + "\r\n" + version + "\r\n" + copyright;
}

std::string AboutCaption(const std::string& product) { return "About " + product; }

std::string HelpFileFor(const std::string& executablePath)
{
    std::size_t nameStart = executablePath.find_last_of("\\/:");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::size_t dot = executablePath.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return executablePath + ".chm";
    return executablePath.substr(0, dot) + ".chm";
}

bool IsPasteCharacter(char16_t character)
{
    return character == 22 || character == 10 || character == 13;
}

std::string ClipboardOwnerText(const std::string& program)
{
    return "Clipboard owner: " + (program.empty() ? std::string("unknown") : program);
}

std::string ClipboardHolderText(const std::string& holder)
{
    return "Clipboard held open by " + holder;
}

std::string RegisterDragDropFailedText(std::uint32_t result)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(result));
    return std::string("RegisterDragDrop() Failed: Reason ") + digits;
}
