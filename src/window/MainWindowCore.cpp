/*
 * Runs the list of entries, the one entry on show and the history behind both main windows. A
 * paste, drop or snapshot replaces the list in FInspection, after which FListSecret and
 * FListOrigin describe the new rows. DisplayFormat copies both to the entry it shows, so they must
 * be set before it runs. FDisplayed shares ownership of the shown descriptor, since the hex view
 * reads its memory directly and the row may go first.
 */
#include "window/MainWindowCore.h"

#include "core/Assertion.h"
#include "export/EntryReplay.h"
#include "inspect/EntryFailure.h"
#include "inspect/FetchedVirtualFiles.h"
#include "inspect/GlobalDataObject.h"
#include "ole/ComRef.h"
#include "window/DragEntries.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

void TMainWindowCore::LoadDataObject(TListedEntries listed)
{
    FWaited = {};
    FInspection.LoadListed(std::move(listed));
    Listed();
}

void TMainWindowCore::Listed() { FListSecret = IsSecretClipboard(FInspection.DropFormats()); }

// Acts on the flag of the entry on show, not of the new list, so it works the same before or after
// loading. The views are emptied before FDisplayed is released, or they would point into freed
// memory.
void TMainWindowCore::ForgetSecretShown()
{
    if (!FDisplayedSecret)
        return;
    FDisplayedSecret = false;
    FDisplay.ShowBytes(nullptr, 0);
    FDisplay.EntryShown(nullptr, {}, {}, {}, {});
    FDisplayed.reset();
}

void TMainWindowCore::Paste(TListedEntries clipboard, TPasteOrigin origin)
{
    // With an unreadable clipboard only ListKey gets through; it loads an empty list and still
    // ends a secret display.
    if (clipboard.Source || origin == TPasteOrigin::ListKey) {
        LoadDataObject(std::move(clipboard));
        ForgetSecretShown();
        ListReplaced("the paste at ");
    }
}

void TMainWindowCore::FollowPaste(TListedEntries clipboard)
{
    // Taken before loading, because ForgetSecretShown may reset FDisplayed and the name is still
    // needed to find the new row.
    const std::string shownName = FDisplayed ? FDisplayed->ExactName() : std::string();
    const bool listed = static_cast<bool>(clipboard.Source);
    if (listed) {
        LoadDataObject(std::move(clipboard));
        ForgetSecretShown();
        // Set here rather than by ListReplaced, because DisplayFormat below copies it and a
        // matching row returns early. With several rows of one name, the first is shown.
        FListOrigin = "the followed change at " + SnapshotTimeText(std::chrono::system_clock::now());
    }
    for (const std::shared_ptr<TDropFormatInfo>& entry : FInspection.DropFormats()) {
        if (!shownName.empty() && entry->ExactName() == shownName) {
            DisplayFormat(entry.get());
            return;
        }
    }
    if (listed)
        ListReplaced("the followed change at ");
}

void TMainWindowCore::Drop(IDataObject* dropped)
{
    DropListed(dropped);
    if (dropped)
        KeepSnapshot(kDropOwner);
}

void TMainWindowCore::DropListed(TListedEntries dropped)
{
    LoadDataObject(std::move(dropped));
    ForgetSecretShown();
    ListReplaced("the drop at ");
}

void TMainWindowCore::ListReplaced(const char* how)
{
    FListOrigin = how + SnapshotTimeText(std::chrono::system_clock::now());
    if (!FDisplayed)
        return;
    // Compares descriptors, not names: a new row with the same name is still another entry, so the
    // old one gets its note. FDisplayedOrigin still names the list it was displayed from.
    for (const std::shared_ptr<TDropFormatInfo>& entry : FInspection.DropFormats())
        if (entry.get() == FDisplayed.get())
            return;
    FDisplay.EntryNote(StaleEntryText(FDisplayed->FormatName(), FDisplayedOrigin));
}

void TMainWindowCore::EntryArrived(IDataObject* source, std::size_t index)
{
    // An entry that arrives late for a list already replaced fails the source test and is dropped.
    if (!source || FInspection.Source() != source || index >= FInspection.DropFormats().size())
        return;
    // Settled before Refetch, after which the row may hold another descriptor than FDisplayed.
    const bool shown = FDisplayed && FDisplayed == FInspection.DropFormats()[index];
    std::shared_ptr<TDropFormatInfo> arrived = FInspection.Refetch(index);
    // The owner's request to keep out of histories may come after the rows:
    // what is on show from this list is then as secret as it.
    if (arrived && !FListSecret && IsSecretEntry(*arrived)) {
        FListSecret = true;
        // An entry left over from an older list keeps its own flag; one that is still listed
        // becomes secret with the list.
        FDisplayedSecret = FDisplayedSecret || (FDisplayed && FInspection.Share(FDisplayed.get()));
    }
    if (shown && arrived)
        DisplayFormat(arrived.get());
    // A file's bytes are what a file group descriptor on show tells of.
    else if (arrived && IsVirtualFileRow(*arrived) && FDisplayed && FInspection.Share(FDisplayed.get()) &&
             !FetchedVirtualFiles(FInspection.DropFormats(), *FDisplayed).empty())
        ShowDisplayed();
}

void TMainWindowCore::RefreshWaiting(std::chrono::seconds waited)
{
    // Kept so that a waiting row displayed later can tell the same time through ShowDisplayed.
    FWaited = waited;
    FInspection.RefreshWaiting(waited);
    if (FDisplayed && FDisplayed->Waiting() && FInspection.Share(FDisplayed.get()))
        FDisplay.EntryShown(FDisplayed, FDisplayed->FormatName(), {}, WaitingText(waited), FInspection.DropFormats());
}

// The two steps share one snapshot through a shared_ptr: the first fills it, the second moves it
// into the history, so they must run in that order and once each. Entries and time are captured
// now, so a later paste changes neither.
void TMainWindowCore::KeepSnapshot(const std::string& owner)
{
    // Taken where it is hashed: the descriptors are only read meanwhile,
    // and the window's share of 100,000 rows is copying their references.
    auto snapshot = std::make_shared<TSnapshot>();
    auto take = [snapshot, entries = FInspection.DropFormats(), owner, time = std::chrono::system_clock::now()] {
        *snapshot = TakeSnapshot(entries, owner, time, TSnapshotHashes::Later);
        HashSnapshot(*snapshot);
    };
    auto kept = [this, snapshot] {
        FHistory.Add(std::move(*snapshot));
        if (FHistoryChanged)
            FHistoryChanged();
    };
    if (!FBackground) {
        take();
        kept();
        return;
    }
    FBackground(std::move(take), std::move(kept));
}

void TMainWindowCore::ShowSnapshot(const TSnapshot& snapshot)
{
    // Kept entries are listed directly, without a data object, so Listed has to be called here to
    // renew the secret flag.
    if (snapshot.State == TSnapshotBytes::Kept) {
        FInspection.LoadEntries(snapshot.Entries);
        Listed();
        ListReplaced("History's snapshot shown at ");
        return;
    }
    const HRESULT why = EntryFailureResult(snapshot.State == TSnapshotBytes::Secret ? TEntryFailure::Secret
                                                                                     : TEntryFailure::Forgotten);
    // Without bytes, the rows are rebuilt as failed entries that all carry the same reason, and
    // then load like a paste.
    TGlobalDataObject* rows = TGlobalDataObject::Create();
    TComRef<IDataObject> held(rows);
    for (const TSnapshotRow& row : snapshot.Rows)
        rows->AddFailed(row.Format, row.Name, why);
    LoadDataObject(rows);
    ListReplaced("History's snapshot shown at ");
}

void TMainWindowCore::ShowSnapshotEntry(const TSnapshot& snapshot, const std::string& name,
                                        std::size_t occurrence)
{
    ShowSnapshot(snapshot);
    // Listed in the rows' order: a row's place finds its entry, even where a
    // row without bytes lost the bytes of a name that is not UTF-8.
    const auto& listed = FInspection.DropFormats();
    // The occurrence counts from 0 and drops only on a matching name. For rows A, B, A with name A
    // and occurrence 1, row 0 lowers it to 0 and row 2 is displayed. With no match the snapshot
    // stays listed and the display is left alone.
    for (std::size_t at = 0; at < snapshot.Rows.size() && at < listed.size(); ++at) {
        if (snapshot.Rows[at].Name == name && occurrence-- == 0) {
            DisplayFormat(listed[at].get());
            return;
        }
    }
}

void TMainWindowCore::SaveDisplayed(ISaveDialogs& dialogs, IBcFileIo& io) const
{
    if (FDisplayed)
        SaveEntryAs(*FDisplayed, dialogs, io);
}

std::string TMainWindowCore::SaveAll(ISaveDialogs& dialogs, IBcFileIo& io) const
{
    return SaveAllEntriesTo(FInspection.DropFormats(), dialogs, io);
}

void TMainWindowCore::SaveRows(const std::vector<TDropFormatInfo*>& rows, ISaveDialogs& dialogs, IBcFileIo& io) const
{
    if (rows.empty()) {
        SaveDisplayed(dialogs, io);
        return;
    }
    if (rows.size() == 1) {
        SaveEntryAs(*rows.front(), dialogs, io);
        return;
    }
    // Collected by walking the list, so entries are saved in list order whatever the order of
    // rows, and a pointer that is no longer listed is skipped.
    std::vector<std::shared_ptr<TDropFormatInfo>> chosen;
    for (const std::shared_ptr<TDropFormatInfo>& entry : FInspection.DropFormats())
        if (std::find(rows.begin(), rows.end(), entry.get()) != rows.end())
            chosen.push_back(entry);
    SaveAllEntriesTo(chosen, dialogs, io);
}

void TMainWindowCore::DisplayMenuRow(const std::vector<TDropFormatInfo*>& rows)
{
    // A row already on show is not displayed again.
    if (rows.size() == 1 && rows.front() != FDisplayed.get())
        DisplayFormat(rows.front());
}

void TMainWindowCore::ServeShown(ISavedOffer& offer) const
{
    if (FInspection.DropFormats().empty())
        throw std::runtime_error("Nothing was served: paste or drop something first, then serve what is listed.");
    offer.Offer(ReplayEntries(FInspection.DropFormats()));
}

std::vector<TSavedEntry> TMainWindowCore::DragEntries(const std::vector<TDropFormatInfo*>& selected) const
{
    return ChooseDragEntries(FInspection.DropFormats(), selected, FDisplayed.get());
}

void TMainWindowCore::DisplaySelected(bool rowSelected, TDropFormatInfo* rowData, int assertionLine)
{
    if (!rowSelected)
        return;
    // A selected row must carry a descriptor; assertionLine is the number to report, which depends
    // on the calling command.
    if (!rowData)
        AssertionFailure("Main", assertionLine);
    DisplayFormat(rowData);
}

// The info must not be null. Share gives nothing for a descriptor that is not listed, and then the
// secret flag and origin stay as they were.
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
    if (shown) {
        FDisplayed = std::move(shown);
        FDisplayedSecret = FListSecret;
        FDisplayedOrigin = FListOrigin;
    }
    // An entry on show whose row is gone passes this test and is shown again with its old origin.
    // One that is neither listed nor on show cannot be held, so the decoded view is emptied.
    if (FDisplayed.get() != info) {
        FDisplay.EntryShown(nullptr, {}, {}, {}, {});
        return;
    }
    ShowDisplayed();
}

// Needs FDisplayed to be set. A waiting entry reports its waiting time in place of a failure.
void TMainWindowCore::ShowDisplayed()
{
    void* address = nullptr;
    std::int64_t size = 0;
    FDisplayed->GetContents(address, size);
    FDisplay.EntryShown(FDisplayed, FDisplayed->FormatName(),
                        {static_cast<const std::uint8_t*>(address), static_cast<std::size_t>(size)},
                        FDisplayed->Waiting() ? WaitingText(FWaited) : FDisplayed->FailureText(),
                        FInspection.DropFormats());
}

std::string StaleEntryText(const std::string& formatName, const std::string& origin)
{
    // The origin is empty when the list was loaded by LoadDataObject alone, which records none.
    return "\"" + formatName + "\" is shown from " + (origin.empty() ? std::string("an earlier list") : origin) +
           " and is no longer listed.";
}

std::string SnapshotTooltip(const TSnapshot& snapshot)
{
    // A drop's owner is only a label for the history, so it gives an empty tooltip.
    return snapshot.Owner == kDropOwner ? std::string() : snapshot.Owner;
}
