// A data object over Qt's view of a clipboard or drop: one entry per MIME
// type. Used where the X11 reader is not (Wayland and other platforms),
// where the MIME types are what the desktop offers.
#pragma once

#include "ole/ComRef.h"
#include "ole/Ole.h"

class QMimeData;

// An empty object for a null mimeData.
TComRef<IDataObject> ReadMimeData(const QMimeData* mimeData);
