// Runs a selection read on a worker thread, so the window keeps painting
// and answering (the owner may be this very program), and hands the result
// back on the window's thread.
#pragma once

#include "transfer/SelectionSource.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TSelectionReadRunner : public QObject {
public:
    // Told on the window's thread once a read ends; cancelled: the read was
    // cancelled and object is null.
    using TDone = std::function<void(TComRef<IDataObject> object, bool cancelled)>;

    explicit TSelectionReadRunner(std::shared_ptr<ISelectionSource> source, QObject* parent = nullptr);
    // Waits for the reads' threads: a cancelled read still finishes the
    // transfers it started (or waits for the owner's stall deadline).
    ~TSelectionReadRunner() override;

    // False when a read is under way already.
    bool Start(TSelection which, TDone done);
    // Ends the read under way for the window at once (its done is told
    // now); its thread drains what it started in the background.
    void Cancel();
    bool Running() const { return FJob != nullptr; }
    // How far the read under way has come.
    TTransferProgress Progress() const;

    // The stall deadline of the reads started from now on.
    void SetStallDeadline(std::chrono::milliseconds deadline) { FStallDeadline = deadline; }

private:
    struct TJob;
    void Finish(const std::shared_ptr<TJob>& job, TComRef<IDataObject> object);

    std::shared_ptr<ISelectionSource> FSource;
    std::shared_ptr<TJob> FJob;
    std::vector<std::pair<std::shared_ptr<TJob>, std::thread>> FThreads;
    TDone FDone;
    std::chrono::milliseconds FStallDeadline = kTransferStallDeadline;
};
