// The entries of one read as its reader moves them on, whatever the
// desktop: each waits to be asked, runs from its request (its clock and its
// stall deadline start there) and settles once, having arrived or failed,
// with the time from its request to its last byte. The platform readers
// only turn requests into bytes. Deadlines are kept in order, so the next
// to pass is found at once however many entries run.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <set>
#include <utility>
#include <vector>

enum class TEntryState { Waiting, Arrived, Failed };

class TEntryStates {
public:
    using TClock = std::chrono::steady_clock;
    using TDeadline = std::pair<TClock::time_point, std::size_t>; // when, which entry

    TEntryStates(std::size_t count, std::chrono::milliseconds stallDeadline);

    std::size_t Count() const { return FEntries.size(); }
    // Its request goes out now: its clock starts again, and its deadline.
    void Asked(std::size_t entry);
    // Its owner sent something: its deadline starts again.
    void Moved(std::size_t entry);
    // Its deadline comes at until at the latest.
    void Cut(std::size_t entry, TClock::time_point until);
    // It has no deadline: answered, or left for a later request.
    void Stop(std::size_t entry);
    bool Running(std::size_t entry) const { return FEntries[entry].Running; }
    bool AnyRunning() const { return !FDeadlines.empty(); }
    // The running entry whose deadline comes first; none when none runs.
    std::optional<TDeadline> Next() const;

    // It has ended, once: the time from its last request to now, none when
    // it was never asked. It may still run (a failed transfer drained).
    std::optional<std::chrono::milliseconds> Settle(std::size_t entry, TEntryState how);
    TEntryState State(std::size_t entry) const { return FEntries[entry].State; }
    std::size_t SettledCount() const { return FSettled; }

private:
    struct TEntry {
        TEntryState State = TEntryState::Waiting;
        std::optional<TClock::time_point> Asked;
        TClock::time_point Deadline;
        bool Running = false;
    };
    void Run(std::size_t entry, TClock::time_point until);

    std::vector<TEntry> FEntries;
    std::set<TDeadline> FDeadlines;
    std::chrono::milliseconds FStallDeadline;
    std::size_t FSettled = 0;
};
