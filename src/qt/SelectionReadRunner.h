// Runs one selection read at a time on a worker thread, so the window keeps
// painting and answering (the owner may be this very program), and hands
// the result back on the window's thread.
#pragma once

#include "transfer/SelectionSource.h"

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

class TSelectionReadRunner : public QObject {
public:
    // Told on the window's thread once a read ends; cancelled: the read was
    // cancelled and object is null.
    using TDone = std::function<void(TComRef<IDataObject> object, bool cancelled)>;

    explicit TSelectionReadRunner(std::shared_ptr<ISelectionSource> source, QObject* parent = nullptr);
    // Cancels a read under way and waits for its thread, which ends once
    // the transfers it started are read to their end or the owner stalls.
    ~TSelectionReadRunner() override;

    // False when a read is under way already.
    bool Start(TSelection which, TDone done);
    void Cancel();
    bool Running() const { return FJob != nullptr; }
    // How far the read under way has come.
    TTransferProgress Progress() const;

    // For tests: the stall deadline of the reads started from now on.
    void SetStallDeadline(std::chrono::milliseconds deadline) { FStallDeadline = deadline; }

private:
    struct TJob;
    void Finish(TComRef<IDataObject> object);

    std::shared_ptr<ISelectionSource> FSource;
    std::shared_ptr<TJob> FJob;
    std::thread FThread;
    TDone FDone;
    std::chrono::milliseconds FStallDeadline = kTransferStallDeadline;
};
