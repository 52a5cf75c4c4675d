// A drag of entries out of the window through Qt's drag: each entry under
// its own name with exactly its bytes. On X11 Qt alone would rename and
// convert some of them, so the names go out as they are (TXdndDragTypes)
// and an owner of ours serves XdndSelection, on until the next drag, until
// another program takes the selection, or until the window goes.
#pragma once

#include "export/SavedIndex.h"
#include "qt/desktop/SavedOffer.h"

#include <vector>

class QWidget;

class TEntryDrag {
public:
    // log, when not null, is told of each request of the drop target and of
    // how the drag ended; it must outlive the drag.
    explicit TEntryDrag(IServeLog* log = nullptr) : FLog(log), FServer("XdndSelection", log) {}

    // Runs the drag from source, with the copy effect, until it is dropped
    // or given up. Nothing to drag starts no drag.
    void Run(QWidget& source, const std::vector<TSavedEntry>& entries);

private:
    IServeLog* FLog;
    TQtSavedOffer FServer;
};
