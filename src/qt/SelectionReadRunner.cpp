/*
 * Runs one current read at a time, each on a thread of its own. Start creates a TJob shared with
 * the worker, whose result is queued back to Finish. Cancel detaches the job at once, so its
 * thread may still run beside that of a newer read until Finish joins it.
 */
#include "SelectionReadRunner.h"

#include <QMetaObject>

#include <algorithm>
#include <mutex>

// The worker writes progress and the window's thread reads it, both under the mutex.
struct TSelectionReadRunner::TJob {
    TTransferControl control;
    mutable std::mutex mutex;
    TTransferProgress progress;
};

TSelectionReadRunner::TSelectionReadRunner(std::shared_ptr<ISelectionSource> source, QObject* parent)
    : QObject(parent), FSource(std::move(source))
{
}

TSelectionReadRunner::~TSelectionReadRunner()
{
    // Reads cancelled earlier have their flag set already.
    if (FJob)
        FJob->control.Cancelled = true;
    for (auto& [job, thread] : FThreads)
        thread.join();
}

bool TSelectionReadRunner::Start(TSelection which, TDone done)
{
    if (FJob)
        return false;
    auto job = std::make_shared<TJob>();
    job->control.StallDeadline = FStallDeadline;
    // A raw pointer, since a shared one stored inside the job would keep the job alive forever.
    job->control.Progress = [raw = job.get()](const TTransferProgress& progress) {
        std::lock_guard lock(raw->mutex);
        raw->progress = progress;
    };
    FJob = job;
    FDone = std::move(done);
    FThreads.emplace_back(job, std::thread([this, job, source = FSource, which] {
                              TComRef<IDataObject> object = source->Read(which, job->control);
                              // Queued to this object: the destructor waits for this thread first.
                              QMetaObject::invokeMethod(
                                  this,
                                  [this, job, object = std::move(object)]() mutable { Finish(job, std::move(object)); },
                                  Qt::QueuedConnection);
                          }));
    return true;
}

void TSelectionReadRunner::Cancel()
{
    if (!FJob)
        return;
    FJob->control.Cancelled = true;
    FJob.reset();
    // FJob and FDone are emptied before the call, so done may start a new read from within.
    TDone done = std::move(FDone);
    done({}, true);
}

TTransferProgress TSelectionReadRunner::Progress() const
{
    if (!FJob)
        return {};
    std::lock_guard lock(FJob->mutex);
    return FJob->progress;
}

void TSelectionReadRunner::Finish(const std::shared_ptr<TJob>& job, TComRef<IDataObject> object)
{
    auto ended = std::find_if(FThreads.begin(), FThreads.end(), [&](const auto& entry) { return entry.first == job; });
    // The wait is short: queuing this call was the thread's last step.
    ended->second.join();
    FThreads.erase(ended);
    if (job != FJob) // cancelled: its done was told then
        return;
    FJob.reset();
    TDone done = std::move(FDone);
    done(std::move(object), false);
}
