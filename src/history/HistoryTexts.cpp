/*
 * Turns snapshots and comparison rows into five texts each, in the order of the column captions in
 * the header.
 */
#include "history/HistoryTexts.h"

namespace {

// An absent value gives empty text, which keeps it distinct from a real 0.
std::string Optional(const std::optional<std::uint64_t>& value)
{
    return value ? std::to_string(*value) : std::string();
}

const char* BytesText(TSnapshotBytes state)
{
    switch (state) {
    case TSnapshotBytes::Kept: return "kept";
    case TSnapshotBytes::GivenUp: return "given up";
    case TSnapshotBytes::Secret: return "secret";
    }
    // Reached only for a value outside the enumeration; the cases above all return.
    return "";
}

} // namespace

std::array<std::string, 5> SnapshotTexts(const TSnapshot& snapshot)
{
    // The order must follow kSnapshotColumns, as nothing but the position ties a text to its
    // caption.
    return {SnapshotTimeText(snapshot.Time), snapshot.Owner, std::to_string(snapshot.Rows.size()),
            std::to_string(snapshot.TotalSize()), BytesText(snapshot.State)};
}

std::array<std::string, 5> ComparisonTexts(const TEntryComparison& row)
{
    return {row.Name, EntryChangeText(row.Change), Optional(row.OlderSize), Optional(row.NewerSize),
            Optional(row.FirstDifference)};
}
