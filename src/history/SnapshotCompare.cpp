/*
 * Pairs the rows of two snapshots and reports what became of each entry. CompareSnapshots first
 * matches rows by name and by occurrence within that name, filling an index in both directions. It
 * then walks the newer rows, passing matched pairs to Compare and slotting in the older rows that
 * found no partner. Compare relies on the bytes while both snapshots keep them, and otherwise
 * falls back on sizes, failure texts and hashes.
 */
#include "history/SnapshotCompare.h"

#include <algorithm>
#include <map>

namespace {

bool HasBytes(const TSnapshot& snapshot) { return snapshot.State == TSnapshotBytes::Kept; }

TEntryComparison Compare(const TSnapshot& older, const TSnapshotRow& a, const TSnapshot& newer,
                         const TSnapshotRow& b)
{
    TEntryComparison result{b.Name, TEntryChange::Same, a.Size, b.Size, std::nullopt, 0};
    if (HasBytes(older) && HasBytes(newer) && a.Failure.empty() && b.Failure.empty()) {
        auto [at, _] = std::mismatch(a.Bytes.begin(), a.Bytes.end(), b.Bytes.begin(), b.Bytes.end());
        const auto offset = static_cast<std::uint64_t>(at - a.Bytes.begin());
        // The size test catches an older entry that is a prefix of the newer. With 3 bytes against
        // 5 that begin alike, mismatch stops at 3, which equals a.Size, yet the entry changed and
        // 3 is its first difference.
        if (a.Size != b.Size || offset != a.Size) {
            result.Change = TEntryChange::Changed;
            result.FirstDifference = offset;
        }
        return result;
    }
    // Reached when a snapshot no longer keeps its bytes or a row failed. No offset can be given
    // here, so FirstDifference stays empty even for a change.
    if (a.Size != b.Size || a.Failure != b.Failure)
        result.Change = TEntryChange::Changed;
    else if (a.Sha256.empty() || b.Sha256.empty())
        result.Change = a.Sha256 == b.Sha256 && a.Size == 0 ? TEntryChange::Same : TEntryChange::Unknown;
    else if (a.Sha256 != b.Sha256)
        result.Change = TEntryChange::Changed;
    return result;
}

} // namespace

std::vector<TEntryComparison> CompareSnapshots(const TSnapshot& older, const TSnapshot& newer)
{
    // The older rows of each name, in their order, and which are matched.
    std::map<std::string, std::vector<std::size_t>> olderByName;
    for (std::size_t at = 0; at < older.Rows.size(); ++at)
        olderByName[older.Rows[at].Name].push_back(at);
    // The newer row count is no valid index, so it marks an older row without a match.
    std::vector<std::size_t> matchOfOlder(older.Rows.size(), newer.Rows.size());
    std::map<std::string, std::size_t> seen;
    std::vector<std::optional<std::size_t>> olderOfNewer(newer.Rows.size());
    for (std::size_t at = 0; at < newer.Rows.size(); ++at) {
        const std::string& name = newer.Rows[at].Name;
        // The count before the increment is the row's place among its namesakes. With older rows
        // A, B, A and newer rows A, A, A, the newer ones get 0, 1 and 2: the first two match older
        // rows 0 and 2, and the third is added.
        std::size_t occurrence = seen[name]++;
        auto found = olderByName.find(name);
        if (found != olderByName.end() && occurrence < found->second.size()) {
            olderOfNewer[at] = found->second[occurrence];
            matchOfOlder[found->second[occurrence]] = at;
        }
    }

    std::vector<TEntryComparison> result;
    std::vector<std::size_t> olderOccurrence(older.Rows.size());
    for (auto& [name, rows] : olderByName)
        for (std::size_t n = 0; n < rows.size(); ++n)
            olderOccurrence[rows[n]] = n;
    // Reports the unmatched older rows from nextOlder up to olderEnd. Matched ones are passed
    // over, since they are reported at their newer row's place.
    auto addRemovedBefore = [&](std::size_t olderEnd, std::size_t& nextOlder) {
        for (; nextOlder < olderEnd; ++nextOlder) {
            const TSnapshotRow& row = older.Rows[nextOlder];
            if (matchOfOlder[nextOlder] == newer.Rows.size())
                result.push_back({row.Name, TEntryChange::Removed, row.Size, std::nullopt, std::nullopt,
                                  olderOccurrence[nextOlder]});
        }
    };
    std::size_t nextOlder = 0;
    // The second walk counts occurrences afresh, so each newer row gets the same number as in the
    // first.
    seen.clear();
    for (std::size_t at = 0; at < newer.Rows.size(); ++at) {
        const TSnapshotRow& row = newer.Rows[at];
        const std::size_t occurrence = seen[row.Name]++;
        if (!olderOfNewer[at]) {
            result.push_back({row.Name, TEntryChange::Added, std::nullopt, row.Size, std::nullopt, occurrence});
            continue;
        }
        std::size_t olderAt = *olderOfNewer[at];
        addRemovedBefore(olderAt, nextOlder);
        // The cursor must not move back when rows were reordered, or removed rows would be listed
        // twice. For older A, B and newer B, A, it goes to 2 at B and stays there at A.
        nextOlder = std::max(nextOlder, olderAt + 1);
        result.push_back(Compare(older, older.Rows[olderAt], newer, row));
        result.back().Occurrence = occurrence;
    }
    // Removed rows behind the last older row reached so far are still due.
    addRemovedBefore(older.Rows.size(), nextOlder);
    return result;
}

const char* EntryChangeText(TEntryChange change)
{
    switch (change) {
    case TEntryChange::Added: return "added";
    case TEntryChange::Removed: return "removed";
    case TEntryChange::Same: return "same";
    case TEntryChange::Changed: return "changed";
    case TEntryChange::Unknown: return "not known";
    }
    return "";
}
