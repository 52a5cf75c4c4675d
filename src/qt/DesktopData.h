// Where pasted and dropped data comes from: on X11 the selection owners
// themselves, elsewhere Qt's clipboard and drop data.
#pragma once

#include "ole/ComRef.h"
#include "ole/Ole.h"

#include <memory>

class QDropEvent;
class TXcbSelectionReader;
class TXdndWatcher;

class TDesktopData {
public:
    TDesktopData();
    ~TDesktopData();
    TDesktopData(const TDesktopData&) = delete;
    TDesktopData& operator=(const TDesktopData&) = delete;

    // The clipboard's data object, fetched whole now; null when the
    // clipboard cannot be read.
    TComRef<IDataObject> Clipboard();
    // The data of the drop being delivered, fetched whole now.
    TComRef<IDataObject> Drop(const QDropEvent& event);

private:
    std::unique_ptr<TXcbSelectionReader> FReader;
    std::unique_ptr<TXdndWatcher> FWatcher;
};
