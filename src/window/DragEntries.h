// What a drag out of the format list offers, decided once for both
// programs: the shells only hand the entries to the desktop's drag.
#pragma once

#include "export/SavedIndex.h"

#include <memory>
#include <vector>

class TDropFormatInfo;

// The selected rows' entries in list order, else the entry on show; each
// name once (the first row of it wins, as a drop target can ask for a name
// only once). Entries without bytes (a failed read, a secret the history
// kept without them, media other than global memory) have nothing to give
// and are left out, so the result may be empty. Each carries its exact
// name (an X11 entry's target as it came), media, aspect, wire type and bytes.
std::vector<TSavedEntry> ChooseDragEntries(const std::vector<std::shared_ptr<TDropFormatInfo>>& listed,
                                           const std::vector<TDropFormatInfo*>& selected, TDropFormatInfo* displayed);
