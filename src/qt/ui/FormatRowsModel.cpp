/*
 * Stores the rows of a four-column table and tells Qt's views about them in batches. Append and
 * Replace change FRows at once and post one queued Commit, while rowCount, data and DataAt answer
 * for the first FShown rows alone, so the vector may run ahead of what the views know. Commit
 * announces replaced rows first and then the new ones, and Clear removes everything without
 * waiting for it.
 */
#include "qt/ui/FormatRowsModel.h"

#include "window/MainWindowDesign.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

const std::string& ColumnText(const TFormatRow& row, int column)
{
    // Any column other than 0 to 2 yields the size, so a wrong number gives text rather than an
    // error.
    switch (column) {
    case 0: return row.Name;
    case 1: return row.Tymed;
    case 2: return row.Aspect;
    default: return row.Size;
    }
}

} // namespace

TFormatRowsModel::TFormatRowsModel(QBrush failedText, QObject* parent)
    : QAbstractTableModel(parent), FFailedText(std::move(failedText))
{
}

void TFormatRowsModel::Append(const TFormatRow& row)
{
    FRows.push_back(row);
    PostCommit();
}

void TFormatRowsModel::Replace(std::size_t index, const TFormatRow& row)
{
    if (index >= FRows.size())
        return;
    FRows[index] = row;
    const int at = static_cast<int>(index);
    // A row the views do not know yet needs no change signal: the Commit its Append posted inserts
    // it with the new content.
    if (at >= FShown)
        return;
    // An empty span starts at this row, otherwise it widens: replacing rows 5 and then 2 gives 2
    // to 5, so rows 3 and 4 are announced as changed too.
    FChangedFirst = FChangedFirst > FChangedLast ? at : std::min(FChangedFirst, at);
    FChangedLast = std::max(FChangedLast, at);
    PostCommit();
}

void TFormatRowsModel::Clear()
{
    // Rows removed rather than a reset, which would give the header its
    // default section sizes again.
    if (FShown > 0) {
        beginRemoveRows({}, 0, FShown - 1);
        FRows.clear();
        FShown = 0;
        endRemoveRows();
    }
    // Covers rows appended but never announced, for which no removal was signalled.
    FRows.clear();
    // A Commit may still be queued; with the span emptied it announces no change for rows that are
    // gone.
    FChangedFirst = 0;
    FChangedLast = -1;
}

void TFormatRowsModel::PostCommit()
{
    if (FCommitPosted)
        return;
    FCommitPosted = true;
    QMetaObject::invokeMethod(this, &TFormatRowsModel::Commit, Qt::QueuedConnection);
}

void TFormatRowsModel::Commit()
{
    // Lowered before the signals, so a slot that appends in answer to them gets a Commit of its
    // own.
    FCommitPosted = false;
    if (FChangedFirst <= FChangedLast) {
        const int first = std::exchange(FChangedFirst, 0);
        const int last = std::exchange(FChangedLast, -1);
        emit dataChanged(index(first, 0), index(last, kFormatColumnCount - 1));
    }
    const int rows = static_cast<int>(FRows.size());
    if (rows <= FShown)
        return;
    // Qt takes inclusive row numbers: with 3 rows shown and 5 stored, rows 3 to 4 are inserted.
    beginInsertRows({}, FShown, rows - 1);
    FShown = rows;
    endInsertRows();
    emit RowsCommitted();
}

TDropFormatInfo* TFormatRowsModel::DataAt(int row) const
{
    return row >= 0 && row < FShown ? FRows[static_cast<std::size_t>(row)].Data : nullptr;
}

// A table's cells have no children, so a valid parent has no rows.
int TFormatRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FShown; }

int TFormatRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kFormatColumnCount; }

QVariant TFormatRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FShown)
        return {};
    const TFormatRow& row = FRows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(ColumnText(row, index.column()));
    // The row's own tooltip, in place of the list's (the owner), says what
    // the columns do not; a failed row is greyed, unlike an empty one.
    case Qt::ToolTipRole: return row.Tooltip.empty() ? QVariant() : QVariant(QString::fromStdString(row.Tooltip));
    case Qt::ForegroundRole: return row.Failure.empty() ? QVariant() : QVariant(FFailedText);
    default: return {};
    }
}

QVariant TFormatRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kFormatColumnCount)
        return {};
    return QString::fromUtf8(kFormatColumns[section].Header);
}

Qt::ItemFlags TFormatRowsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
}
