#include "SelectionReadRunner.h"

#include <QMetaObject>

#include <mutex>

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
    Cancel();
    if (FThread.joinable())
        FThread.join();
}

bool TSelectionReadRunner::Start(TSelection which, TDone done)
{
    if (FJob)
        return false;
    if (FThread.joinable()) // the last read's thread, ended already
        FThread.join();
    auto job = std::make_shared<TJob>();
    job->control.StallDeadline = FStallDeadline;
    job->control.Progress = [raw = job.get()](const TTransferProgress& progress) {
        std::lock_guard lock(raw->mutex);
        raw->progress = progress;
    };
    FJob = job;
    FDone = std::move(done);
    FThread = std::thread([this, job, source = FSource, which] {
        TComRef<IDataObject> object = source->Read(which, job->control);
        // Queued to this object: dropped with it if the window goes first.
        QMetaObject::invokeMethod(
            this, [this, object = std::move(object)]() mutable { Finish(std::move(object)); }, Qt::QueuedConnection);
    });
    return true;
}

void TSelectionReadRunner::Cancel()
{
    if (FJob)
        FJob->control.Cancelled = true;
}

TTransferProgress TSelectionReadRunner::Progress() const
{
    if (!FJob)
        return {};
    std::lock_guard lock(FJob->mutex);
    return FJob->progress;
}

void TSelectionReadRunner::Finish(TComRef<IDataObject> object)
{
    bool cancelled = FJob->control.Cancelled;
    FJob.reset();
    FThread.join();
    TDone done = std::move(FDone);
    done(cancelled ? TComRef<IDataObject>() : std::move(object), cancelled);
}
