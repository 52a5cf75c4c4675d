// The clipboards seen while this program runs, newest first, within a
// memory budget: past it, the oldest snapshots give up their bytes first
// (rows and hashes stay), and only when that is not enough are the oldest
// forgotten whole. Nothing here touches the disk.
#pragma once

#include "history/Snapshot.h"

#include <cstdint>
#include <deque>
#include <memory>

inline constexpr std::uint64_t kDefaultHistoryBudget = std::uint64_t{256} << 20;

class THistory {
public:
    explicit THistory(std::uint64_t budget = kDefaultHistoryBudget) : FBudget(budget) {}

    void Add(TSnapshot snapshot);
    // Newest first. A snapshot stays valid while its shared reference is held.
    const std::deque<std::shared_ptr<TSnapshot>>& Snapshots() const { return FSnapshots; }

    std::uint64_t Budget() const { return FBudget; }
    void SetBudget(std::uint64_t budget);
    // Sum of the snapshots' footprints; never more than the budget after Add.
    std::uint64_t Footprint() const { return FFootprint; }

private:
    void Trim();

    std::uint64_t FBudget;
    std::uint64_t FFootprint = 0;
    std::deque<std::shared_ptr<TSnapshot>> FSnapshots;
};
