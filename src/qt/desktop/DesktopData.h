// Where pasted and dropped data comes from: on X11 the selection owners
// themselves; on Wayland the compositor's data-control protocol where it
// offers one, else the X11 selections of the desktop's Xwayland, which
// GNOME's bridge keeps equal to Wayland's without focus; elsewhere Qt's
// clipboard and drop data.
#pragma once

#include "ole/ComRef.h"
#include "ole/Ole.h"
#include "transfer/SelectionSource.h"
#include "transfer/SelectionWatch.h"

#include <functional>
#include <memory>
#include <thread>

class QDropEvent;
class QObject;
class TXcbSelectionReader;
class TXdndWatcher;

class TDesktopData {
public:
    TDesktopData();
    ~TDesktopData();
    TDesktopData(const TDesktopData&) = delete;
    TDesktopData& operator=(const TDesktopData&) = delete;

    // Where the clipboard and the primary selection are read, off the
    // window's thread where the desktop lets us; never null.
    std::shared_ptr<ISelectionSource> SelectionSource() const { return FSource; }
    // A watch of its own on the selections' owners, where the desktop tells
    // changes without focus (Wayland's data-control, XFixes on Xwayland);
    // null where only Qt's change signal can tell.
    std::unique_ptr<ISelectionWatch> OpenChangeWatch() const;
    // Tells changed, queued to context's thread, whenever a selection gets a
    // new owner, through OpenChangeWatch; false where it gives none.
    bool WatchChanges(QObject* context, std::function<void(TSelection)> changed);
    // An X11 drop from another program, to be read on a worker before the
    // drop event returns (the source may let its data go once told the drop
    // is finished); null for every other drop.
    std::shared_ptr<ISelectionSource> DropSource(const QDropEvent& event) const;
    // The data of any other drop being delivered, fetched whole now through Qt.
    TComRef<IDataObject> Drop(const QDropEvent& event);

private:
    std::shared_ptr<ISelectionSource> FSource;
    std::unique_ptr<TXcbSelectionReader> FReader;
    std::unique_ptr<TXdndWatcher> FWatcher;
    bool FThroughXwayland = false;
    // The change watch: a connection and a thread of its own.
    std::unique_ptr<ISelectionWatch> FChangeWatch;
    TTransferControl FChangeControl;
    std::thread FChangeThread;
};
