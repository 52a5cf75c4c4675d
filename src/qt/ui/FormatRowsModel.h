// The rows of the format list, as a model the list's view reads row by row
// when it paints, so that no row costs a widget of its own.
#pragma once

#include "inspect/FormatRow.h"

#include <QAbstractTableModel>
#include <QBrush>

#include <cstddef>
#include <vector>

class TFormatRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // `failedText` paints the texts of the rows whose entries failed.
    TFormatRowsModel(QBrush failedText, QObject* parent);

    // The rows appended within one turn of the event loop reach the views
    // as one insertion at the end of that turn, and the rows replaced as one
    // change over their span (the inspection appends a whole data object's
    // rows at once, and refreshes every waiting row at once; a change per
    // row would cost the view, and a screen reader, one each).
    void Append(const TFormatRow& row);
    void Replace(std::size_t index, const TFormatRow& row);
    void Clear();

    // The descriptor of a row the views know; null for any other.
    TDropFormatInfo* DataAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The views now show every row appended so far.
    void RowsCommitted();

private:
    void PostCommit();
    void Commit();

    QBrush FFailedText;
    std::vector<TFormatRow> FRows;
    // How many of FRows the views were told of; the rest wait for Commit.
    int FShown = 0;
    // The span of shown rows replaced since the last Commit; none when the
    // first is past the last.
    int FChangedFirst = 0;
    int FChangedLast = -1;
    bool FCommitPosted = false;
};
