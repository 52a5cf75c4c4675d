#include "window/PasteSession.h"

#include "window/WindowTexts.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

// A read's state, shared by its worker thread and the window's thread.
struct TPasteSession::TJob {
    TTransferControl Control;
    std::mutex Mutex;
    TTransferProgress Progress;
    TSelectionRead Read;
    std::exception_ptr Failure;
};

// What the worker threads may still reach once the session is gone.
struct TPasteSession::TShared {
    std::mutex Mutex;
    std::condition_variable Ended;
    TPasteSession* Session = nullptr; // null once the session is destroyed
    int Live = 0;                     // worker threads not yet ended
};

TPasteSession::TPasteSession(std::shared_ptr<ISelectionSource> source, TMainWindowCore& core, IPasteHost& host)
    : FSource(std::move(source)), FCore(core), FHost(host), FShared(std::make_shared<TShared>())
{
    FShared->Session = this;
}

TPasteSession::~TPasteSession()
{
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
    Abandon();
    FWaiting.reset();
    Start({TSelection::Clipboard, TPasteOrigin::Action, false, std::move(source), std::move(ended)});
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
            {
                std::lock_guard lock(shared->Mutex);
                if (shared->Session) {
                    try {
                        shared->Session->FHost.Post([shared, job] {
                            if (shared->Session)
                                shared->Session->Finished(job);
                        });
                    } catch (...) {
                        // Without memory to post the result the read is lost, not the program.
                    }
                }
            }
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

    std::lock_guard lock(job->Mutex);
    if (applyAs.Drop) {
        // The error travels on as a paste's does, once the source is told.
        try {
            if (job->Failure)
                std::rethrow_exception(job->Failure);
            FHost.ShowOwner(kDropReadLaterText);
            FCore.Drop(job->Read.Data.Get());
        } catch (...) {
            applyAs.Ended(E_FAIL);
            throw;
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
    Apply(applyAs, job->Read);
}

void TPasteSession::Apply(const TRequest& request, TSelectionRead& read)
{
    const std::string owner =
        read.Holder.empty() ? ClipboardOwnerText(read.Owner) : ClipboardHolderText(read.Holder);
    FHost.ShowOwner(owner);
    if (request.Follow)
        FCore.FollowPaste(read.Data.Get());
    else
        FCore.Paste(read.Data.Get(), request.Origin);
    if (read.Data)
        FCore.KeepSnapshot(owner);
    if (FCore.Inspection().DropFormats().empty())
        FHost.ShowOwner(TooltipWithNote(owner, EmptySelectionText(request.Which == TSelection::Primary)));
}
