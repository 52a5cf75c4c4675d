// Two snapshots side by side, entry by entry, matched by name (the n-th
// entry of a name with the n-th of the same name in the other).
#pragma once

#include "history/Snapshot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TEntryChange {
    Added,   // only in the newer
    Removed, // only in the older
    Same,
    Changed, // in size or in bytes
    Unknown, // same size, and neither bytes nor hashes kept to tell
};

struct TEntryComparison {
    std::string Name;
    TEntryChange Change = TEntryChange::Same;
    std::optional<std::uint64_t> OlderSize; // none when the older lacks it
    std::optional<std::uint64_t> NewerSize;
    // The first offset whose byte differs (or where the shorter ends), when
    // both sides still hold their bytes.
    std::optional<std::uint64_t> FirstDifference;
    // Which entry of its name it is (0 for the first), in the newer
    // snapshot, or in the older for a removed one.
    std::size_t Occurrence = 0;
};

// Rows in the newer snapshot's order, each removed row after the row that
// preceded it in the older one.
std::vector<TEntryComparison> CompareSnapshots(const TSnapshot& older, const TSnapshot& newer);

// "added", "removed", "same", "changed", "not known".
const char* EntryChangeText(TEntryChange change);
