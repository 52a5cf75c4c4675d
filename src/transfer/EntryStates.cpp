#include "EntryStates.h"

TEntryStates::TEntryStates(std::size_t count, std::chrono::milliseconds stallDeadline)
    : FEntries(count), FStallDeadline(stallDeadline)
{
}

void TEntryStates::Run(std::size_t entry, TClock::time_point until)
{
    Stop(entry);
    FEntries[entry].Running = true;
    FEntries[entry].Deadline = until;
    FDeadlines.emplace(until, entry);
}

void TEntryStates::Asked(std::size_t entry)
{
    TClock::time_point now = TClock::now();
    FEntries[entry].Asked = now;
    Run(entry, now + FStallDeadline);
}

void TEntryStates::Moved(std::size_t entry) { Run(entry, TClock::now() + FStallDeadline); }

void TEntryStates::Cut(std::size_t entry, TClock::time_point until)
{
    if (FEntries[entry].Running && until < FEntries[entry].Deadline)
        Run(entry, until);
}

void TEntryStates::Stop(std::size_t entry)
{
    TEntry& state = FEntries[entry];
    if (state.Running)
        FDeadlines.erase({state.Deadline, entry});
    state.Running = false;
}

std::optional<TEntryStates::TDeadline> TEntryStates::Next() const
{
    if (FDeadlines.empty())
        return std::nullopt;
    return *FDeadlines.begin();
}

std::optional<std::chrono::milliseconds> TEntryStates::Settle(std::size_t entry, TEntryState how)
{
    TEntry& state = FEntries[entry];
    if (state.State == TEntryState::Waiting && how != TEntryState::Waiting) {
        state.State = how;
        ++FSettled;
    }
    if (!state.Asked)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - *state.Asked);
}
