// The comparison a History window shows: the two snapshots it holds on to
// and its rows, so either window only lists them.
#pragma once

#include "history/SnapshotCompare.h"

#include <memory>
#include <vector>

class THistoryComparison {
public:
    void Compare(std::shared_ptr<TSnapshot> newer, std::shared_ptr<TSnapshot> older);
    const std::vector<TEntryComparison>& Rows() const { return FRows; }
    // Where a row's entry is: the older snapshot for a removed one, else the
    // newer; null for a row that is not listed.
    const TSnapshot* SnapshotOf(std::size_t row) const;

private:
    std::shared_ptr<TSnapshot> FNewer, FOlder;
    std::vector<TEntryComparison> FRows;
};
