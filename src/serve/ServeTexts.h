// How a served request reads, the same in the Requests window, the log's
// lines and its JSON.
#pragma once

#include "serve/ServeLog.h"

#include <array>
#include <string>

// What the Requests windows of both programs write.
inline constexpr char kRequestsCaption[] = "Requests";
inline constexpr std::array<const char*, 5> kRequestColumns = {"Time", "Program", "Format", "Outcome", "Detail"};
// Said in the window while nothing has been asked yet.
inline constexpr char kNoRequestsYet[] =
    "Nothing asked yet. Serve Shown, Offer Saved or a drag out of the list serve entries; what other programs "
    "ask for then is listed here as it happens.";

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

// A request's row: its local time of day, the program, the format, the
// result and what it told.
std::array<std::string, 5> ServeRequestTexts(const TServeRequest& request);

// Everything known of one request, a field a line, for the chosen row.
std::string ServeRequestDetails(const TServeRequest& request);
