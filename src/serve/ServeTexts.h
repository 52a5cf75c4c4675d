// How a served request reads, the same in the Requests window, the log's
// lines and its JSON.
#pragma once

#include "serve/ServeLog.h"

#include <string>

// "sent", "not offered", "refused", "cancelled", "stalled", "told".
std::string ServeOutcomeText(TServeOutcome outcome);

// The asking program, or "unknown" when the platform could not tell.
std::string ServeRequestorText(const TServeRequest& request);

// The outcome with what went out and how long it took: "sent 1024 bytes in
// 3 ms", "stalled after 65536 bytes in 5000 ms", "not offered".
std::string ServeResultText(const TServeRequest& request);

// One JSON object: time, served, requestor, format, medium (when known),
// outcome, bytes, ms, detail (when any).
std::string ServeRequestJson(const TServeRequest& request);
