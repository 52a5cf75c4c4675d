// An entry as it is offered again (a drag out, Serve Shown, --serve):
// exactly as it came, with its name, media, aspect, wire type and bytes.
#pragma once

#include "export/SavedIndex.h"

#include <memory>
#include <vector>

class TDropFormatInfo;

// The entry with its exact name (an X11 entry's target as it came) and its
// bytes; one without bytes carries why, so it is offered as refused.
TSavedEntry ReplayEntry(TDropFormatInfo& entry);

// Every entry in list order, each name once (the first wins, as a consumer
// can ask for a name only once).
std::vector<TSavedEntry> ReplayEntries(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries);
