// A data object over Qt's view of a clipboard or drop: one entry per MIME
// type. Used where the X11 and Wayland readers are not (drops on Wayland,
// Wayland without a data-control protocol, other platforms), where the
// MIME types are what the desktop offers.
#pragma once

#include "ole/ComRef.h"
#include "ole/Ole.h"

class QMimeData;

// An empty object for a null mimeData. fromDesktop: the data came from the
// platform (another program), not from a QMimeData of this process.
TComRef<IDataObject> ReadMimeData(const QMimeData* mimeData, bool fromDesktop);
