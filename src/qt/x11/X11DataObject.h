// Data objects over what an X11 selection owner offers: one entry per
// target, named by the target, in the owner's order, with its bytes as the
// owner sent them.
#pragma once

#include "qt/x11/XcbSelectionReader.h"
#include "ole/ComRef.h"

#include <vector>

// Which targets become entries.
enum class TX11Targets {
    All,
    // Not TARGETS, TIMESTAMP or MULTIPLE: the selection protocol's own, which
    // a Wayland desktop's Xwayland bridge adds to the types a Wayland owner
    // offers (and lists while refusing them).
    DataOnly,
};

// A selection (CLIPBOARD, PRIMARY); null when its owner does not answer
// TARGETS or the read was cancelled. With no owner at all the object is
// empty, as an empty clipboard is.
TComRef<IDataObject> ReadX11Selection(TXcbSelectionReader& reader, TXAtom selection, TTransferControl& control,
                                      TX11Targets listed = TX11Targets::All);

// A drop: the types of the drag source, read from XdndSelection at the
// drop's time; null when the read was cancelled.
TComRef<IDataObject> ReadX11Drop(TXcbSelectionReader& reader, const std::vector<TXAtom>& types, TXTime dropTime,
                                 TTransferControl& control);
