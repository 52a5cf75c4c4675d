#include "serve/ServeTexts.h"

#include "export/Json.h"
#include "history/Snapshot.h"

std::string ServeOutcomeText(TServeOutcome outcome)
{
    switch (outcome) {
    case TServeOutcome::Sent: return "sent";
    case TServeOutcome::NotOffered: return "not offered";
    case TServeOutcome::Refused: return "refused";
    case TServeOutcome::Cancelled: return "cancelled";
    case TServeOutcome::Stalled: return "stalled";
    case TServeOutcome::Told: return "told";
    }
    return "unknown";
}

std::string ServeRequestorText(const TServeRequest& request)
{
    return request.Requestor.empty() ? "unknown" : request.Requestor;
}

std::string ServeResultText(const TServeRequest& request)
{
    std::string text = ServeOutcomeText(request.Outcome);
    switch (request.Outcome) {
    case TServeOutcome::Sent:
        return text + " " + std::to_string(request.Bytes) + " bytes in " + std::to_string(request.Took.count()) +
               " ms";
    case TServeOutcome::Cancelled:
    case TServeOutcome::Stalled:
        return text + " after " + std::to_string(request.Bytes) + " bytes in " +
               std::to_string(request.Took.count()) + " ms";
    default:
        return text;
    }
}

std::string ServeRequestJson(const TServeRequest& request)
{
    std::string json = "{\"time\":" + JsonString(SnapshotTimeText(request.Time)) +
                       ",\"served\":" + JsonString(request.Served) +
                       ",\"requestor\":" + JsonString(ServeRequestorText(request)) +
                       ",\"format\":" + JsonString(request.Format);
    if (!request.Medium.empty())
        json += ",\"medium\":" + JsonString(request.Medium);
    json += ",\"outcome\":" + JsonString(ServeOutcomeText(request.Outcome)) +
            ",\"bytes\":" + std::to_string(request.Bytes) + ",\"ms\":" + std::to_string(request.Took.count());
    if (!request.Detail.empty())
        json += ",\"detail\":" + JsonString(request.Detail);
    return json + "}";
}

std::array<std::string, 5> ServeRequestTexts(const TServeRequest& request)
{
    std::string time = SnapshotTimeText(request.Time);
    // The time of day to the millisecond: rows of one session share the date.
    std::size_t clock = time.find('T');
    return {clock == std::string::npos ? time : time.substr(clock + 1), ServeRequestorText(request), request.Format,
            ServeResultText(request), request.Detail};
}

std::string ServeRequestDetails(const TServeRequest& request)
{
    std::string details = "Time: " + SnapshotTimeText(request.Time) + "\nServed: " + request.Served +
                          "\nProgram: " + ServeRequestorText(request) + "\nFormat: " + request.Format;
    if (!request.Medium.empty())
        details += "\nMedium: " + request.Medium;
    details += "\nOutcome: " + ServeResultText(request);
    if (!request.Detail.empty())
        details += "\nDetail: " + request.Detail;
    return details;
}
