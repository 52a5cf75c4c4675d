// Where pasted and dropped data comes from: on X11 the selection owners
// themselves; on Wayland the compositor's data-control protocol where it
// offers one; elsewhere Qt's clipboard and drop data.
#pragma once

#include "ole/ComRef.h"
#include "ole/Ole.h"
#include "transfer/SelectionSource.h"

#include <memory>
#include <string>

class QDropEvent;
class TXcbSelectionReader;
class TXdndWatcher;

class TDesktopData {
public:
    TDesktopData();
    ~TDesktopData();
    TDesktopData(const TDesktopData&) = delete;
    TDesktopData& operator=(const TDesktopData&) = delete;

    // Where the clipboard and the primary selection are read off the
    // window's thread; null where Qt's clipboard is all there is.
    std::shared_ptr<ISelectionSource> SelectionSource() const { return FSource; }
    // The program that owns a selection, for the user to see: its name, empty
    // when the desktop could tell but did not, or a note that it does not tell.
    std::string SelectionOwner(TSelection which) const;
    // Qt's clipboard, fetched whole now; null when it cannot be read.
    // Throws when the program cannot know what the clipboard holds now
    // (Wayland without data-control, no window of ours focused).
    TComRef<IDataObject> Clipboard();
    // The data of the drop being delivered, fetched whole now.
    TComRef<IDataObject> Drop(const QDropEvent& event);

private:
    std::shared_ptr<ISelectionSource> FSource;
    std::unique_ptr<TXcbSelectionReader> FReader;
    std::unique_ptr<TXdndWatcher> FWatcher;
};
