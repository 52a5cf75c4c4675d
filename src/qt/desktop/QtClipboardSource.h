// Qt's own clipboard as a selection source, where the desktop gives us no
// way of our own (Wayland without data-control): Qt reads it on the
// window's thread, so a read from a worker thread is handed over there.
#pragma once

#include "transfer/SelectionSource.h"

class TQtClipboardSource final : public ISelectionSource {
public:
    // Throws when the program cannot know what the selection holds now
    // (on Wayland, while no window of ours has the keyboard focus).
    TSelectionRead Read(TSelection which, TTransferControl& control) override;
};
