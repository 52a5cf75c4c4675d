// Tells when an X11 selection changes: a new owner, or the owner's window or
// program gone (XFixes selection notification), on an X connection of its
// own, read on the thread that creates the watcher. Every change is told;
// coalescing them is the listener's business.
#pragma once

#include "transfer/SelectionSource.h"

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class TX11SelectionWatcher : public QObject {
public:
    TX11SelectionWatcher(TSelection which, std::function<void()> changed, QObject* parent = nullptr);
    ~TX11SelectionWatcher() override;

    // False when the display cannot be opened or has no XFixes: then no
    // change is ever told.
    bool Watching() const { return FNotifier != nullptr; }

private:
    void ReadEvents();

    struct TConnection;
    std::unique_ptr<TConnection> FConnection;
    std::function<void()> FChanged;
    QSocketNotifier* FNotifier = nullptr;
};
