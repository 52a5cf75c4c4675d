/*
 * Compares two snapshots and keeps both alive, so that each row can be traced back to the snapshot
 * holding its entry.
 */
#include "history/HistoryComparison.h"

void THistoryComparison::Compare(std::shared_ptr<TSnapshot> newer, std::shared_ptr<TSnapshot> older)
{
    // Must run before the moves below, which leave both parameters null.
    FRows = CompareSnapshots(*older, *newer);
    FNewer = std::move(newer);
    FOlder = std::move(older);
}

const TSnapshot* THistoryComparison::SnapshotOf(std::size_t row) const
{
    if (row >= FRows.size())
        return nullptr;
    return FRows[row].Change == TEntryChange::Removed ? FOlder.get() : FNewer.get();
}
