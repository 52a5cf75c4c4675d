// A drag of entries out of the window through OLE: each entry as global
// memory under its clipboard format (standard ones by number, others
// registered by name), exactly its bytes.
#pragma once

#include "export/SavedIndex.h"
#include "ole/ComRef.h"
#include "serve/ServeLog.h"

#include <windows.h>

#include <vector>

// The entries as a data object, in their order.
TComRef<IDataObject> EntryDataObject(const std::vector<TSavedEntry>& entries);

// Runs DoDragDrop with the copy effect until the entries are dropped or
// the drag is given up, telling log what the target asks and how the drag
// ended. Nothing to drag starts no drag.
void DragEntries(const std::vector<TSavedEntry>& entries, IServeLog& log);
