/*
 * Keeps rows in a queue under one mutex and numbers them by a running count, so readers catch up
 * from a number they hold themselves. Dropping old rows leaves the count alone, which is how a
 * reader's gap shows.
 */
#include "serve/ServeLog.h"

#include <algorithm>
#include <exception>

TServeLog::TServeLog(std::size_t capacity) : FCapacity(std::max<std::size_t>(capacity, 1)) {}

void TServeLog::SetCapacity(std::size_t capacity)
{
    std::lock_guard lock(FMutex);
    FCapacity = std::max<std::size_t>(capacity, 1);
    while (FRows.size() > FCapacity)
        FRows.pop_front();
}

std::size_t TServeLog::Capacity() const
{
    std::lock_guard lock(FMutex);
    return FCapacity;
}

void TServeLog::Record(TServeRequest request) noexcept
{
    try {
        std::function<void(const TServeRequest&)> listener;
        {
            std::lock_guard lock(FMutex);
            while (FRows.size() >= FCapacity)
                FRows.pop_front();
            FRows.push_back(request);
            // Counted only after the push, so a throw there leaves the numbering true to the rows
            // kept.
            ++FRecorded;
            listener = FListener;
        }
        // Runs on a copy with FMutex released, so a listener may call back into the log without
        // deadlock.
        if (listener)
            listener(request);
    } catch (const std::exception&) {
        // Out of memory for one row: serving goes on without it.
    }
}

std::vector<TServeRequest> TServeLog::Since(std::uint64_t& seen) const
{
    std::lock_guard lock(FMutex);
    return SinceLocked(seen);
}

// The caller must hold FMutex, which is not recursive.
std::vector<TServeRequest> TServeLog::SinceLocked(std::uint64_t& seen) const
{
    std::uint64_t oldest = FRecorded - FRows.size(); // the number before the oldest kept
    // With 10 recorded and 3 kept, oldest is 7: seen 8 skips one row, seen 2 starts at row 8.
    std::uint64_t from = std::max(seen, oldest);
    std::vector<TServeRequest> rows;
    if (from < FRecorded)
        rows.assign(FRows.begin() + static_cast<std::ptrdiff_t>(from - oldest), FRows.end());
    seen = FRecorded;
    return rows;
}

TServeLogChange TServeLog::Changes(std::uint64_t& seen, std::size_t listed) const
{
    std::lock_guard lock(FMutex);
    TServeLogChange change;
    change.New = SinceLocked(seen); // no more than the log holds, so no more than its bound
    // Capacity 100, 95 listed and 10 new: 5 fall out.
    if (listed + change.New.size() > FCapacity)
        change.FellOut = std::min(listed, listed + change.New.size() - FCapacity);
    return change;
}

void TServeLog::SetListener(std::function<void(const TServeRequest&)> listener)
{
    std::lock_guard lock(FMutex);
    FListener = std::move(listener);
}
