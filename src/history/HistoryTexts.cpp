/*
 * Turns a snapshot or a comparison row into five ready-made strings, in the order of the titles in
 * kSnapshotColumns and kComparisonColumns, so a change to one order needs the same change in the
 * other.
 */
#include "history/HistoryTexts.h"

#include <cstdio>

namespace {

std::string Optional(const std::optional<std::uint64_t>& value)
{
    return value ? std::to_string(*value) : std::string();
}

std::string OptionalOffset(const std::optional<std::uint64_t>& offset)
{
    if (!offset)
        return {};
    // Sixteen hex digits hold the largest 64-bit offset, plus one for the NUL; shorter ones are
    // padded to eight, so 4096 gives 00001000.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%08llX", static_cast<unsigned long long>(*offset));
    return digits;
}

std::string OwnerColumnText(const std::string& owner)
{
    const std::string prefix = kClipboardOwnerPrefix;
    // An owner without the prefix is shown as it is.
    return owner.starts_with(prefix) ? owner.substr(prefix.size()) : owner;
}

const char* BytesText(TSnapshotBytes state)
{
    switch (state) {
    case TSnapshotBytes::Kept: return "kept";
    case TSnapshotBytes::GivenUp: return "given up";
    case TSnapshotBytes::Secret: return "secret";
    }
    return "";
}

} // namespace

std::array<std::string, 5> SnapshotTexts(const TSnapshot& snapshot)
{
    return {SnapshotTimeText(snapshot.Time), OwnerColumnText(snapshot.Owner), std::to_string(snapshot.Rows.size()),
            std::to_string(snapshot.TotalSize()), BytesText(snapshot.State)};
}

std::array<std::string, 5> ComparisonTexts(const TEntryComparison& row)
{
    return {row.Name, EntryChangeText(row.Change), Optional(row.OlderSize), Optional(row.NewerSize),
            OptionalOffset(row.FirstDifference)};
}
