// The main window's format list as the tests read it: row by row, through
// its model.
#pragma once

#include "qt/ui/FormatList.h"

#include <QAbstractItemModel>

inline int ListRowCount(const TFormatList& list) { return list.model()->rowCount(); }

inline QModelIndex ListRowIndex(const TFormatList& list, int row, int column = 0)
{
    return list.model()->index(row, column);
}

inline QString ListRowText(const TFormatList& list, int row, int column = 0)
{
    return ListRowIndex(list, row, column).data().toString();
}

inline QString ListRowTooltip(const TFormatList& list, int row)
{
    return ListRowIndex(list, row).data(Qt::ToolTipRole).toString();
}

inline void SelectListRow(TFormatList& list, int row) { list.setCurrentIndex(ListRowIndex(list, row)); }

// The whole row's place in the viewport, every column's cell.
inline QRect ListRowRect(const TFormatList& list, int row)
{
    return list.visualRect(ListRowIndex(list, row))
        .united(list.visualRect(ListRowIndex(list, row, list.model()->columnCount() - 1)));
}
