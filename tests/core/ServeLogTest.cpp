/*
 * Checks a bounded log of served requests and the texts made from its rows. The log keeps the
 * newest rows up to its capacity and tells a listener of each Record. A reader holds its own
 * position, which Since and Changes take and move forward, so readers don't disturb each other.
 * The log tests tell rows apart by Format alone, while the text tests fill a TServeRequest by hand
 * and need no log.
 */
#include "serve/ServeLog.h"
#include "serve/ServeTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TServeRequest Asked(const std::string& format)
{
    TServeRequest request;
    request.Format = format;
    return request;
}

std::vector<std::string> Formats(const std::vector<TServeRequest>& rows)
{
    std::vector<std::string> formats;
    for (const auto& row : rows)
        formats.push_back(row.Format);
    return formats;
}

} // namespace

TEST(ServeLog, KeepsTheNewestRowsAndHandsEachReaderOnlyWhatIsNew)
{
    TServeLog log(3);
    std::vector<std::string> told;
    log.SetListener([&](const TServeRequest& request) { told.push_back(request.Format); });
    // The position belongs to the reader: 0 means nothing read yet, and each call to Since moves
    // it past the rows it returned.
    std::uint64_t seen = 0;
    EXPECT_TRUE(log.Since(seen).empty());
    log.Record(Asked("a"));
    EXPECT_EQ(Formats(log.Since(seen)), std::vector<std::string>{"a"});
    for (const char* format : {"b", "c", "d", "e"})
        log.Record(Asked(format));
    // b fell out before it was read: a looping consumer cannot grow the log.
    EXPECT_EQ(Formats(log.Since(seen)), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_TRUE(log.Since(seen).empty());
    // A reader that starts late gets the three rows still held, not a or b; the first reader's
    // calls removed nothing.
    std::uint64_t fresh = 0;
    EXPECT_EQ(Formats(log.Since(fresh)), (std::vector<std::string>{"c", "d", "e"}));
    // The listener heard of b as well, although no reader ever got it.
    EXPECT_EQ(told, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

// A window lists what it has read; the bound makes room for the new rows
// from the top of what it lists, as the log itself lets them go.
TEST(ServeLog, TellsAWindowWhatIsNewAndWhatFellOut)
{
    struct TCase {
        const char* What;
        std::size_t Capacity;
        std::vector<std::string> ListedBefore; // read and listed by the window
        std::vector<std::string> RecordedAfter;
        // Counts rows the window must drop from its list, not all rows the log lost: with capacity
        // 2, a and b listed and c to f recorded, the log lost four, but the window drops two.
        std::size_t FellOut;
        std::vector<std::string> New;
    };
    const TCase cases[] = {
        {"room for all", 5, {"a", "b"}, {"c"}, 0, {"c"}},
        {"just full", 3, {"a", "b"}, {"c"}, 0, {"c"}},
        {"the oldest listed row goes", 3, {"a", "b", "c"}, {"d"}, 1, {"d"}},
        {"every listed row goes", 2, {"a", "b"}, {"c", "d"}, 2, {"c", "d"}},
        {"more came than the bound: only the newest", 2, {"a", "b"}, {"c", "d", "e", "f"}, 2, {"e", "f"}},
        {"nothing new", 2, {"a", "b"}, {}, 0, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TServeLog log(c.Capacity);
        std::uint64_t seen = 0;
        for (const auto& format : c.ListedBefore)
            log.Record(Asked(format));
        const std::size_t listed = log.Changes(seen, 0).New.size();
        // A case must list no more rows than its capacity, or the count handed to Changes below
        // would not be the one the case describes.
        ASSERT_EQ(listed, c.ListedBefore.size());
        for (const auto& format : c.RecordedAfter)
            log.Record(Asked(format));
        // With capacity 3, three rows listed and one new, 3 + 1 - 3 = 1 row falls out.
        const TServeLogChange change = log.Changes(seen, listed);
        EXPECT_EQ(change.FellOut, c.FellOut);
        EXPECT_EQ(Formats(change.New), c.New);
    }
}

TEST(ServeTexts, SayTheOutcomeWithWhatWentOut)
{
    struct TCase {
        TServeOutcome outcome;
        std::uint64_t bytes;
        std::string text;
    };
    for (const TCase& c : std::vector<TCase>{{TServeOutcome::Sent, 5, "sent 5 bytes in 7 ms"},
                                             {TServeOutcome::Stalled, 65536, "stalled after 65536 bytes in 7 ms"},
                                             {TServeOutcome::Cancelled, 0, "cancelled after 0 bytes in 7 ms"},
                                             {TServeOutcome::NotOffered, 0, "not offered"},
                                             {TServeOutcome::Refused, 0, "refused"},
                                             {TServeOutcome::Told, 0, "told"}}) {
        TServeRequest request;
        request.Outcome = c.outcome;
        request.Bytes = c.bytes;
        // Set for every outcome, so the last three cases also show that their texts leave the time
        // and the bytes out.
        request.Took = std::chrono::milliseconds(7);
        EXPECT_EQ(ServeResultText(request), c.text);
    }
}

TEST(ServeTexts, ARowGivesTheTimeOfDayAndTheDetailsEveryField)
{
    TServeRequest request;
    request.Time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600123));
    request.Served = "drag";
    request.Format = "Shell IDList Array";
    request.Medium = "HGLOBAL, CONTENT, index -1";
    request.Outcome = TServeOutcome::NotOffered;
    // The row shows the time without its date and leaves out Served and Medium; those appear in
    // the details. No program is set, which reads as "unknown" in both.
    EXPECT_EQ(ServeRequestTexts(request),
              (std::array<std::string, 5>{"00:00:00.123Z", "unknown", "Shell IDList Array", "not offered", ""}));
    EXPECT_EQ(ServeRequestDetails(request), "Time: 2026-01-01T00:00:00.123Z\nServed: drag\nProgram: unknown\n"
                                            "Format: Shell IDList Array\nMedium: HGLOBAL, CONTENT, index -1\n"
                                            "Outcome: not offered");
}
