// Watches the XDND messages that reach Qt, for what Qt's drop event does
// not tell: the drag source's window, its raw type list and the drop's time.
#pragma once

#include "qt/x11/XcbSelectionReader.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <vector>

class TXdndWatcher : public QAbstractNativeEventFilter {
public:
    explicit TXdndWatcher(TXcbSelectionReader& reader);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The types of the drag last entered: XdndTypeList on the source's
    // window when the source says it has more than three, else the ones in
    // its XdndEnter message.
    std::vector<TXAtom> DragTypes();
    TXTime DropTime() const { return FDropTime; }

private:
    TXAtom FEnter;
    TXAtom FDrop;
    TXcbSelectionReader& FReader;
    TXWindow FSource = 0;
    bool FMoreTypes = false;
    std::vector<TXAtom> FEnterTypes;
    TXTime FDropTime = 0;
};
