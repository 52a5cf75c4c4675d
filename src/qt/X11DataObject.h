// Data objects over what an X11 selection owner offers: one entry per
// target, named by the target, in the owner's order, with its bytes as the
// owner sent them.
#pragma once

#include "XcbSelectionReader.h"
#include "ole/ComRef.h"

#include <vector>

// The CLIPBOARD selection; null when an owner does not answer TARGETS. With
// no owner at all the object is empty, as an empty clipboard is.
TComRef<IDataObject> ReadX11Clipboard(TXcbSelectionReader& reader);

// A drop: the types of the drag source, read from XdndSelection at the
// drop's time.
TComRef<IDataObject> ReadX11Drop(TXcbSelectionReader& reader, const std::vector<TXAtom>& types, TXTime dropTime);
