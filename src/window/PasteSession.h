// Every paste of both windows: the selection is read on a worker thread of
// its own, so no owner can hold up the window, and the result is shown on
// the window's thread through the main window's core. The rules for requests
// that meet a read under way live here, once:
// - a request for the other selection cancels the running read and runs;
// - a repeat of the running request runs once after it if the selection
//   changed since that read began; otherwise the running read answers it;
// - Follow's changes fold into at most one more read after the running one;
// - Cancel (Esc, the progress window's button, a drop) drops the running
//   read's result and every waiting request;
// - a read that fails is the window's error, but for Follow's, which only
//   says why in the list's tooltip;
// - a drop (read while Drop waits, or later where its source extracts
//   asynchronously) is a request of its own: it cancels the running read,
//   any paste or later drop cancels it, and its end is told once: applied,
//   failed or cancelled.
#pragma once

#include "transfer/SelectionSource.h"
#include "window/MainWindowCore.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a shell gives the session.
class IPasteHost {
public:
    // Runs task on the window's thread later, never inside this call; an
    // exception that task raises goes to the window's error message box.
    virtual void Post(std::function<void()> task) = 0;
    // A read started or ended: a shell may show or hide its progress.
    virtual void BusyChanged(bool busy) = 0;
    // The list's tooltip after a read.
    virtual void ShowOwner(const std::string& text) = 0;

protected:
    ~IPasteHost() = default;
};

class TPasteSession {
public:
    TPasteSession(std::shared_ptr<ISelectionSource> source, TMainWindowCore& core, IPasteHost& host);
    // Waits at most one stall deadline for reads under way to give up; a
    // read that takes longer (a system call that cannot be interrupted) is
    // left to end on its own and reaches nothing.
    ~TPasteSession();
    TPasteSession(const TPasteSession&) = delete;
    TPasteSession& operator=(const TPasteSession&) = delete;

    // The user asked for a paste.
    void Paste(TSelection which, TPasteOrigin origin);
    // A drop whose source lets it be read after the drop: source reads it on
    // the worker, and its rows replace the list as a drop's do. ended is
    // called once on the window's thread: S_OK once shown, E_FAIL when it
    // could not be read, E_ABORT when cancelled or overtaken.
    void DropLater(std::shared_ptr<ISelectionSource> source, std::function<void(HRESULT)> ended);
    // A drop read now: as DropLater, while the shell's Drop waits for ended
    // in a message loop of its own; the list's tooltip stays as it is.
    void DropNow(std::shared_ptr<ISelectionSource> source, std::function<void(HRESULT)> ended);
    // The desktop says a selection has a new owner.
    void SelectionChanged(TSelection which);
    // Follow: every clipboard change is pasted; turning it on pastes now.
    void SetFollowing(bool following);
    bool Following() const { return FFollowing; }
    // Drops the running read and what waits; the list stays as it is.
    void Cancel();

    bool Busy() const { return FRunning.has_value(); }
    // Snapshots of reads already shown are still being hashed for the history.
    bool Keeping() const;
    // The selection being read and for how long; progress so far.
    TSelection Reading() const;
    // What is being read is a drop, not a selection.
    bool ReadingDrop() const { return FRunning && FRunning->Request.Drop; }
    std::chrono::milliseconds Elapsed() const;
    TTransferProgress Progress() const;

    // A read that lists its rows before their bytes: the rows still waiting
    // say for how long. Shells call it from their progress timer.
    void RefreshWaiting();

    void SetStallDeadline(std::chrono::milliseconds deadline) { FStallDeadline = deadline; }
    void SetEntryCap(std::uint64_t cap) { FEntryCap = cap; }
    // All Media mode, for the reads that start from now on.
    void SetAllMedia(bool allMedia) { FAllMedia = allMedia; }
    bool AllMedia() const { return FAllMedia; }

private:
    struct TRequest {
        TSelection Which = TSelection::Clipboard;
        TPasteOrigin Origin = TPasteOrigin::Action;
        bool Follow = false;
        std::shared_ptr<ISelectionSource> Drop{}; // a drop read later, from this source
        std::function<void(HRESULT)> Ended{};     // the drop's end, told once
        bool Later = false;                       // the drop is read after Drop returned
    };
    struct TJob;
    struct TRunning {
        TRequest Request;
        std::shared_ptr<TJob> Job;
        bool Changed = false; // the selection changed since the read began
        std::chrono::steady_clock::time_point Started;
        bool Shown = false; // its rows were listed before its bytes came
    };
    struct TShared;

    void Start(const TRequest& request);
    void StartDrop(std::shared_ptr<ISelectionSource> source, std::function<void(HRESULT)> ended, bool later);
    void Abandon();
    void Finished(const std::shared_ptr<TJob>& job);
    void Apply(const TRequest& request, TSelectionRead& read, bool shown);
    void ShowListed(TJob& job);
    // The rows of what request read replace the list, as its kind lists them.
    void List(const TRequest& request, TListedEntries entries);
    void ShowArrivals(TJob& job);
    // On the reader's thread: entries settled, to be shown on the window's.
    static void ArrivedOn(const std::shared_ptr<TShared>& shared, const std::shared_ptr<TJob>& job,
                          std::vector<std::size_t> entries);
    // On the reader's thread once it returns: what it listed and left waiting ends.
    static void SettleRest(const std::shared_ptr<TShared>& shared, const std::shared_ptr<TJob>& job);
    static void RunInBackground(const std::shared_ptr<TShared>& shared, std::function<void()> work,
                                std::function<void()> kept);
    void StartNext(bool changed);

    std::shared_ptr<ISelectionSource> FSource;
    TMainWindowCore& FCore;
    IPasteHost& FHost;
    std::shared_ptr<TShared> FShared;
    std::optional<TRunning> FRunning;
    std::optional<TRequest> FWaiting; // a repeat of the running request
    bool FFollowing = false;
    bool FFollowDue = false; // the clipboard changed since the last clipboard read began
    std::chrono::milliseconds FStallDeadline = kTransferStallDeadline;
    std::uint64_t FEntryCap = kDefaultEntryCap;
    bool FAllMedia = false;
    std::chrono::seconds FWaitedShown{-1};
};
