// What the main window does, apart from its controls; both programs' main
// windows drive it, so they behave alike. The shells create the widgets,
// hand their events in here and draw what comes back.
#pragma once

#include "export/SaveCommands.h"
#include "export/SavedIndex.h"
#include "history/History.h"
#include "inspect/FormatInspection.h"
#include "serve/ServeLog.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

// Where a displayed entry goes: the summary label and the hex view.
class IFormatDisplay {
public:
    virtual void SetInfoText(const std::string& text) = 0;
    // The hex view's Address, then its DataSize.
    virtual void ShowBytes(const void* address, std::int64_t size) = 0;
    // The entry now on show, for a view that reads its bytes beyond the hex
    // view (the decoded view): they stay valid while `entry` is held. Null
    // entry, empty name and bytes when nothing can be held. failure: why
    // the entry has no bytes; empty when it has them. listed: the rows
    // listed with it, for what the view says of them (a file group
    // descriptor's files); valid during the call.
    virtual void EntryShown(std::shared_ptr<TDropFormatInfo> entry, const std::string& formatName,
                            std::span<const std::uint8_t> bytes, const std::string& failure,
                            std::span<const std::shared_ptr<TDropFormatInfo>> listed) = 0;
    // The entry on show is no longer listed: which list it came from. An
    // entry shown again (EntryShown) has no note.
    virtual void EntryNote(const std::string& note) = 0;

protected:
    ~IFormatDisplay() = default;
};

// How a paste was asked for; the two differ only in what an unreadable
// clipboard does to the list.
enum class TPasteOrigin {
    Action,  // the Paste action: an unreadable clipboard leaves the list as it is
    ListKey, // Enter, Ctrl+Enter or Ctrl+V typed in the list: it empties the list
};

class TMainWindowCore {
public:
    TMainWindowCore(IFormatRows& rows, IFormatDisplay& display) : FInspection(rows), FDisplay(display) {}

    void clear() { FInspection.clear(); }
    // A data object, or its entries described already (see TListedEntries).
    void LoadDataObject(TListedEntries listed);
    // clipboard: what reading the clipboard gave, null when it could not be read.
    // A paste, a drop or a followed change that lists rows ends the display
    // of an entry from a clipboard marked secret: its bytes leave the views
    // (the summary stays), and Save and a drag no longer have it.
    void Paste(TListedEntries clipboard, TPasteOrigin origin);
    // A paste while following the clipboard: as the Paste action, and the
    // entry on show moves to the new row of the same name, if there is one;
    // otherwise it stays on show as after any paste.
    void FollowPaste(TListedEntries clipboard);
    // A drop: its entries replace the list, and the history keeps them.
    void Drop(IDataObject* dropped);
    // The same, without the history: a drop still being read.
    void DropListed(TListedEntries dropped);

    // A read still under way listed its rows from source (see Paste): the
    // entry at index has settled, so its row is refreshed, and the display
    // too when the entry was on show. Anything else listed since: nothing.
    void EntryArrived(IDataObject* source, std::size_t index);
    // The rows still waiting for their bytes say for how long.
    void RefreshWaiting(std::chrono::seconds waited);

    // The history: every paste, drop and followed change that gave a data
    // object, kept once, after its rows are listed. owner: the list's
    // tooltip for it. The bytes are hashed through the background when one
    // is set, else here.
    void KeepSnapshot(const std::string& owner);
    // Runs work on another thread, then kept on the window's thread, in the
    // order asked; neither runs once the window is gone.
    using TBackground = std::function<void(std::function<void()> work, std::function<void()> kept)>;
    void SetBackground(TBackground background) { FBackground = std::move(background); }
    THistory& History() { return FHistory; }
    const THistory& History() const { return FHistory; }
    // Told after each snapshot the history keeps.
    void SetHistoryChanged(std::function<void()> changed) { FHistoryChanged = std::move(changed); }
    // Lists a snapshot's rows as its paste listed them, from what the
    // history kept: nothing is read from the desktop. Rows whose bytes were
    // given up or never kept say why.
    void ShowSnapshot(const TSnapshot& snapshot);
    // The same, then displays the n-th entry of that name, if listed.
    void ShowSnapshotEntry(const TSnapshot& snapshot, const std::string& name, std::size_t occurrence);

    // Double-click (line 202) and Display (line 308): the selected row's
    // descriptor, or nothing when no row is selected.
    void DisplaySelected(bool rowSelected, TDropFormatInfo* rowData, int assertionLine);
    void DisplayFormat(TDropFormatInfo* info);
    // The entry on show, whose bytes the hex view reads; null before the first.
    const TDropFormatInfo* Displayed() const { return FDisplayed.get(); }
    // Save: the entry on show, nothing before the first display. Save All:
    // every listed entry. Both ask the dialogs where and write through io.
    void SaveDisplayed(ISaveDialogs& dialogs, IBcFileIo& io) const;
    // What was saved where (see SaveAllEntriesTo).
    std::string SaveAll(ISaveDialogs& dialogs, IBcFileIo& io) const;
    // Save from a context menu opened on rows: one row saved as a file,
    // several into a folder as Save All saves; no rows, the entry on show.
    void SaveRows(const std::vector<TDropFormatInfo*>& rows, ISaveDialogs& dialogs, IBcFileIo& io) const;
    // The Decoded View of a context menu opened on one row: that row is
    // displayed first, so the view decodes it.
    void DisplayMenuRow(const std::vector<TDropFormatInfo*>& rows);

    // What a drag out of the list offers (see ChooseDragEntries): selected
    // holds the selected rows' descriptors.
    std::vector<TSavedEntry> DragEntries(const std::vector<TDropFormatInfo*>& selected) const;

    // Serve Shown: every listed entry offered again exactly as it came (see
    // ReplayEntries), so what a pasting program asks for reaches the log.
    // Throws std::runtime_error when nothing is listed.
    void ServeShown(ISavedOffer& offer) const;
    // What the programs we serve have asked of us, for the Requests window;
    // every offer the window makes is told to it.
    TServeLog& ServeLog() { return FServeLog; }

    const TFormatInspection& Inspection() const { return FInspection; }

private:
    void Listed();
    void ForgetSecretShown();
    // FDisplayed, listed now, to the views that read its bytes.
    void ShowDisplayed();
    // A new list: the entry on show, when it is not in it, says where it is from.
    void ListReplaced(const char* how);

    TFormatInspection FInspection;
    IFormatDisplay& FDisplay;
    // Keeps the shown descriptor's memory valid while the hex view reads it,
    // after its row is gone; every other descriptor goes with its row.
    std::shared_ptr<TDropFormatInfo> FDisplayed;
    bool FListSecret = false;      // the listed entries' clipboard is marked secret
    bool FDisplayedSecret = false; // FDisplayed came from such a list
    std::string FListOrigin;      // "the paste at …" of the rows listed
    std::string FDisplayedOrigin; // the same for the entry on show
    THistory FHistory;
    std::function<void()> FHistoryChanged;
    TBackground FBackground;
    std::chrono::seconds FWaited{}; // how long the rows still waiting have waited
    TServeLog FServeLog;
};

// The history's owner of a drop, where the list's tooltip names none.
inline constexpr char kDropOwner[] = "Dropped";
// The list's tooltip after a drop read later, as its source allows.
inline constexpr char kDropReadLaterText[] =
    "Dropped by a source that extracts asynchronously: read after the drop, the source not held";
// The note of an entry on show that a new list left out; origin as
// "the paste at " and the time History lists.
std::string StaleEntryText(const std::string& formatName, const std::string& origin);
// The list's tooltip for a snapshot shown again: as after its paste or drop.
std::string SnapshotTooltip(const TSnapshot& snapshot);

constexpr int kDisplayRowAssertLine = 202;
constexpr int kDisplayActionAssertLine = 308;
