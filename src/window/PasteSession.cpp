#include "window/PasteSession.h"

#include "inspect/EntryFailure.h"
#include "inspect/GlobalDataObject.h"
#include "window/WindowTexts.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// A read's state, shared by its worker thread and the window's thread.
struct TPasteSession::TJob {
    TTransferControl Control;
    std::mutex Mutex;
    TTransferProgress Progress;
    TSelectionRead Read;
    std::exception_ptr Failure;
    // What the reader listed before the bytes came; null until then.
    TComRef<IDataObject> Listed;
    TListedEntries Entries; // its descriptors and rows, made on the reader's thread
    std::vector<std::size_t> Arrivals; // settled, not yet shown
    bool ArrivalsPosted = false;       // a task to show them is on its way
};

// What the worker threads may still reach once the session is gone.
struct TPasteSession::TShared {
    std::mutex Mutex;
    std::condition_variable Ended;
    TPasteSession* Session = nullptr; // null once the session is destroyed
    int Live = 0;                     // worker threads not yet ended
    // The background's work, done in order by one thread at a time.
    std::deque<std::pair<std::function<void()>, std::function<void()>>> Background;
    bool BackgroundRunning = false;
    std::atomic<int> Keeping{0}; // background work whose end the window has not seen yet

    // task on the window's thread, unless the session is gone by then.
    static void Post(const std::shared_ptr<TShared>& shared, std::function<void()> task) noexcept
    {
        std::lock_guard lock(shared->Mutex);
        if (!shared->Session)
            return;
        try {
            shared->Session->FHost.Post([shared, task = std::move(task)] {
                if (shared->Session)
                    task();
            });
        } catch (...) {
            // Without memory to post, what it would show is lost, not the program.
        }
    }
};

TPasteSession::TPasteSession(std::shared_ptr<ISelectionSource> source, TMainWindowCore& core, IPasteHost& host)
    : FSource(std::move(source)), FCore(core), FHost(host), FShared(std::make_shared<TShared>())
{
    FShared->Session = this;
    FCore.SetBackground([shared = FShared](std::function<void()> work, std::function<void()> kept) {
        RunInBackground(shared, std::move(work), std::move(kept));
    });
}

void TPasteSession::RunInBackground(const std::shared_ptr<TShared>& shared, std::function<void()> work,
                                    std::function<void()> kept)
{
    std::lock_guard lock(shared->Mutex);
    shared->Background.emplace_back(std::move(work), [shared, kept = std::move(kept)] {
        --shared->Keeping;
        kept();
    });
    ++shared->Keeping;
    if (shared->BackgroundRunning)
        return;
    ++shared->Live;
    try {
        std::thread([shared]() noexcept {
            std::unique_lock lock(shared->Mutex);
            while (!shared->Background.empty() && shared->Session) {
                auto [work, kept] = std::move(shared->Background.front());
                shared->Background.pop_front();
                lock.unlock();
                try {
                    work();
                    TShared::Post(shared, std::move(kept));
                } catch (...) {
                    // What could not be done (no memory) is not kept.
                    --shared->Keeping;
                }
                lock.lock();
            }
            shared->Background.clear();
            shared->BackgroundRunning = false;
            --shared->Live;
            shared->Ended.notify_all();
        }).detach();
    } catch (...) {
        --shared->Live;
        --shared->Keeping;
        shared->Background.pop_back();
        throw;
    }
    shared->BackgroundRunning = true;
}

TPasteSession::~TPasteSession()
{
    FCore.SetBackground(nullptr);
    if (FRunning && FRunning->Request.Ended) {
        try {
            std::exchange(FRunning->Request.Ended, nullptr)(E_ABORT);
        } catch (...) {
            // The source learns nothing more; the program still ends.
        }
    }
    std::unique_lock lock(FShared->Mutex);
    FShared->Session = nullptr;
    if (FRunning)
        FRunning->Job->Control.Cancelled = true;
    // Readers give up within a deadline of being cancelled; the margin is
    // for the thread's own ending.
    FShared->Ended.wait_for(lock, FStallDeadline + std::chrono::seconds(1), [&] { return FShared->Live == 0; });
}

void TPasteSession::Paste(TSelection which, TPasteOrigin origin)
{
    TRequest request{which, origin, false};
    if (FRunning && !FRunning->Request.Drop && FRunning->Request.Which == which) {
        FWaiting = request;
        return;
    }
    Abandon();
    Start(request);
}

void TPasteSession::DropLater(std::shared_ptr<ISelectionSource> source, std::function<void(HRESULT)> ended)
{
    StartDrop(std::move(source), std::move(ended), true);
}

void TPasteSession::DropNow(std::shared_ptr<ISelectionSource> source, std::function<void(HRESULT)> ended)
{
    StartDrop(std::move(source), std::move(ended), false);
}

void TPasteSession::StartDrop(std::shared_ptr<ISelectionSource> source, std::function<void(HRESULT)> ended,
                              bool later)
{
    Abandon();
    FWaiting.reset();
    Start({TSelection::Clipboard, TPasteOrigin::Action, false, std::move(source), std::move(ended), later});
}

void TPasteSession::SelectionChanged(TSelection which)
{
    if (FRunning && !FRunning->Request.Drop && FRunning->Request.Which == which)
        FRunning->Changed = true;
    if (which != TSelection::Clipboard || !FFollowing)
        return;
    if (FRunning)
        FFollowDue = true;
    else
        Start({TSelection::Clipboard, TPasteOrigin::Action, true});
}

void TPasteSession::SetFollowing(bool following)
{
    if (following == FFollowing)
        return;
    FFollowing = following;
    FFollowDue = false;
    if (following)
        SelectionChanged(TSelection::Clipboard);
}

void TPasteSession::Cancel()
{
    bool wasBusy = Busy();
    Abandon();
    FWaiting.reset();
    FFollowDue = false;
    if (wasBusy)
        FHost.BusyChanged(false);
}

bool TPasteSession::Keeping() const { return FShared->Keeping > 0; }

TSelection TPasteSession::Reading() const { return FRunning ? FRunning->Request.Which : TSelection::Clipboard; }

std::chrono::milliseconds TPasteSession::Elapsed() const
{
    if (!FRunning)
        return {};
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FRunning->Started);
}

TTransferProgress TPasteSession::Progress() const
{
    if (!FRunning)
        return {};
    std::lock_guard lock(FRunning->Job->Mutex);
    return FRunning->Job->Progress;
}

void TPasteSession::Start(const TRequest& request)
{
    auto job = std::make_shared<TJob>();
    job->Control.StallDeadline = FStallDeadline;
    job->Control.EntryCap = FEntryCap;
    job->Control.AllMedia = FAllMedia;
    job->Control.Progress = [raw = job.get()](const TTransferProgress& progress) {
        std::lock_guard lock(raw->Mutex);
        raw->Progress = progress;
    };
    // The worker holds the job while its reader calls these.
    job->Control.Listed = [shared = FShared, weak = std::weak_ptr<TJob>(job)](IDataObject* listed) {
        std::shared_ptr<TJob> held = weak.lock();
        if (!listed || !held)
            return;
        // Described here, off the window's thread.
        TListedEntries entries(listed);
        try {
            entries = DescribeEntries(listed);
        } catch (...) {
            // The window describes them as it lists the object, and says why it cannot.
        }
        listed->AddRef();
        {
            std::lock_guard lock(held->Mutex);
            held->Listed.Reset(listed);
            held->Entries = std::move(entries);
        }
        TShared::Post(shared, [shared, held] { shared->Session->ShowListed(*held); });
    };
    job->Control.Arrived = [shared = FShared, weak = std::weak_ptr<TJob>(job)](std::size_t entry) {
        if (std::shared_ptr<TJob> held = weak.lock())
            ArrivedOn(shared, held, {entry});
    };
    if (request.Which == TSelection::Clipboard)
        FFollowDue = false;
    FRunning = TRunning{request, job, false, std::chrono::steady_clock::now()};
    {
        std::lock_guard lock(FShared->Mutex);
        ++FShared->Live;
    }
    try {
        std::thread([shared = FShared, job, source = request.Drop ? request.Drop : FSource,
                     which = request.Which]() mutable noexcept {
            try {
                TSelectionRead read = source->Read(which, job->Control);
                std::lock_guard lock(job->Mutex);
                job->Read = std::move(read);
            } catch (...) {
                std::lock_guard lock(job->Mutex);
                job->Failure = std::current_exception();
            }
            SettleRest(shared, job);
            TShared::Post(shared, [shared, job] { shared->Session->Finished(job); });
            // What the read holds (its data, the source) goes while the
            // session still counts this thread, never after the program's
            // end has begun.
            job.reset();
            source.reset();
            std::lock_guard lock(shared->Mutex);
            --shared->Live;
            shared->Ended.notify_all();
        }).detach();
    } catch (...) {
        std::lock_guard lock(FShared->Mutex);
        --FShared->Live;
        FRunning.reset();
        throw;
    }
    FHost.BusyChanged(true);
}

void TPasteSession::ArrivedOn(const std::shared_ptr<TShared>& shared, const std::shared_ptr<TJob>& job,
                              std::vector<std::size_t> entries)
{
    {
        std::lock_guard lock(job->Mutex);
        job->Arrivals.insert(job->Arrivals.end(), entries.begin(), entries.end());
        if (job->ArrivalsPosted)
            return;
        job->ArrivalsPosted = true;
    }
    // Many arrivals fold into one task, so a list of thousands costs the
    // window one refresh per turn of its loop, not one task per entry.
    TShared::Post(shared, [shared, job] { shared->Session->ShowArrivals(*job); });
}

void TPasteSession::SettleRest(const std::shared_ptr<TShared>& shared, const std::shared_ptr<TJob>& job)
{
    TComRef<IDataObject> listed;
    {
        std::lock_guard lock(job->Mutex);
        if (!job->Listed)
            return;
        job->Listed->AddRef();
        listed.Reset(job->Listed.Get());
        // A reader that gave up after listing still hands over what it listed.
        if (!job->Read.Data && !job->Failure && !job->Control.Cancelled) {
            job->Listed->AddRef();
            job->Read.Data.Reset(job->Listed.Get());
        }
    }
    // Only our own objects list entries before their bytes.
    auto* object = dynamic_cast<TGlobalDataObject*>(listed.Get());
    if (!object)
        return;
    const TEntryFailure why = job->Control.Cancelled ? TEntryFailure::Cancelled : TEntryFailure::Lost;
    std::vector<std::size_t> settled = object->SettleWaiting(EntryFailureResult(why));
    if (!settled.empty())
        ArrivedOn(shared, job, std::move(settled));
}

void TPasteSession::ShowListed(TJob& job)
{
    if (!FRunning || FRunning->Job.get() != &job)
        return; // abandoned: cancelled, or overtaken by another request
    TListedEntries entries;
    {
        std::lock_guard lock(job.Mutex);
        entries = std::move(job.Entries);
    }
    List(FRunning->Request, std::move(entries));
    FRunning->Shown = true;
    FWaitedShown = std::chrono::seconds{-1};
}

void TPasteSession::List(const TRequest& request, TListedEntries entries)
{
    if (request.Drop)
        FCore.DropListed(std::move(entries));
    else if (request.Follow)
        FCore.FollowPaste(std::move(entries));
    else
        FCore.Paste(std::move(entries), request.Origin);
}

void TPasteSession::ShowArrivals(TJob& job)
{
    std::vector<std::size_t> arrivals;
    IDataObject* listed = nullptr;
    {
        std::lock_guard lock(job.Mutex);
        arrivals.swap(job.Arrivals);
        job.ArrivalsPosted = false;
        listed = job.Listed.Get();
    }
    // Also after the read was abandoned: rows still listed from it learn
    // why their bytes never came; the core ignores a list replaced since.
    // The listed object holds its names throughout.
    const TRegisteredNamesScope names;
    for (std::size_t entry : arrivals)
        FCore.EntryArrived(listed, entry);
}

void TPasteSession::RefreshWaiting()
{
    if (!FRunning || !FRunning->Shown)
        return;
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(Elapsed());
    if (waited == FWaitedShown)
        return;
    FWaitedShown = waited;
    FCore.RefreshWaiting(waited);
}

void TPasteSession::Abandon()
{
    if (!FRunning)
        return;
    FRunning->Job->Control.Cancelled = true;
    std::function<void(HRESULT)> ended = std::move(FRunning->Request.Ended);
    FRunning.reset();
    if (ended)
        ended(E_ABORT);
}

void TPasteSession::Finished(const std::shared_ptr<TJob>& job)
{
    if (!FRunning || FRunning->Job != job)
        return; // abandoned: cancelled, or overtaken by another request
    TRequest applyAs = FRunning->Request;
    bool changed = FRunning->Changed;
    const bool shown = FRunning->Shown;
    FRunning.reset();
    std::optional<TRequest> next;
    if (FWaiting) {
        // A repeat asked for while this read ran: it is answered by this
        // read unless the selection has changed since it began.
        if (changed)
            next = FWaiting;
        else
            applyAs = *FWaiting;
        FWaiting.reset();
    }
    if (!next && FFollowDue && FFollowing)
        next = TRequest{TSelection::Clipboard, TPasteOrigin::Action, true};
    if (next)
        Start(*next);
    else
        FHost.BusyChanged(false);

    ShowArrivals(*job);
    std::lock_guard lock(job->Mutex);
    if (applyAs.Drop) {
        // The error travels on as a paste's does, once the source is told,
        // and in a task of its own: a drop may be waiting in a loop of its
        // own for Ended, and a message box would hold it and its source.
        try {
            if (job->Failure)
                std::rethrow_exception(job->Failure);
            if (applyAs.Later)
                FHost.ShowOwner(kDropReadLaterText);
            if (!shown)
                List(applyAs, job->Read.Data.Get());
            if (job->Read.Data)
                FCore.KeepSnapshot(kDropOwner);
        } catch (...) {
            applyAs.Ended(E_FAIL);
            FHost.Post([failure = std::current_exception()] { std::rethrow_exception(failure); });
            return;
        }
        applyAs.Ended(job->Read.Data ? S_OK : E_FAIL);
        return;
    }
    if (job->Failure && applyAs.Follow) {
        // Nobody asked for this read: a box at every change (or at every
        // start with Follow on) would be in the way; the list says why.
        try {
            std::rethrow_exception(job->Failure);
        } catch (const std::exception& error) {
            FHost.ShowOwner(error.what());
            return;
        }
    }
    if (job->Failure)
        std::rethrow_exception(job->Failure);
    Apply(applyAs, job->Read, shown);
}

void TPasteSession::Apply(const TRequest& request, TSelectionRead& read, bool shown)
{
    const std::string owner =
        read.Holder.empty() ? ClipboardOwnerText(read.Owner) : ClipboardHolderText(read.Holder);
    FHost.ShowOwner(owner);
    // Rows listed as the read began were each refreshed as their entries came.
    if (!shown)
        List(request, read.Data.Get());
    if (read.Data)
        FCore.KeepSnapshot(owner);
    if (FCore.Inspection().DropFormats().empty())
        FHost.ShowOwner(TooltipWithNote(owner, EmptySelectionText(request.Which == TSelection::Primary)));
}
