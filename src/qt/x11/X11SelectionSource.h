// The X11 clipboard and primary selection as a source the window reads on a
// worker thread: each read opens an X connection of its own, so nothing of
// it is shared with Qt's thread, which stays free to answer when the owner
// is this very program.
#pragma once

#include "transfer/SelectionSource.h"

class TX11SelectionSource final : public ISelectionSource {
public:
    // throughBridge: the display is a Wayland desktop's Xwayland, so only
    // the entries a Wayland program would see are listed.
    explicit TX11SelectionSource(bool throughBridge = false) : FThroughBridge(throughBridge) {}
    TSelectionRead Read(TSelection which, TTransferControl& control) override;

private:
    bool FThroughBridge;
};
