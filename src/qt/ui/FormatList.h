// The format list (CFormats): one row per offered entry, in report view.
#pragma once

#include "inspect/FormatInspection.h"

#include <QTreeView>

#include <cstddef>
#include <vector>

class TFormatRowsModel;

class TFormatList : public QTreeView, public IFormatRows {
    Q_OBJECT

public:
    explicit TFormatList(QWidget* parent = nullptr);

    void ClearRows() override;
    void AppendRow(const TFormatRow& row) override;
    void ReplaceRow(std::size_t index, const TFormatRow& row) override;

    bool HasSelectedRow() const;
    // The selected row's descriptor; null when no row is selected.
    TDropFormatInfo* SelectedData() const;
    // Every selected row's descriptor, in list order.
    std::vector<TDropFormatInfo*> SelectedEntries() const;
    // The rows a context menu opened at `point` (the viewport's) acts on:
    // the selected ones when the row there is one of them, else that row;
    // none off the rows.
    std::vector<TDropFormatInfo*> RowsAt(QPoint point) const;

signals:
    // A double-click anywhere in the list, on a row or not.
    void DoubleClicked();
    // Enter, Ctrl+Enter or Ctrl+V typed in the list (CInfoKeyPress).
    void PasteCharacterTyped();
    // The middle button, X11's paste of the primary selection.
    void MiddleClicked();
    // A row pressed and moved past the desktop's drag distance: the window
    // drags the entries out.
    void DragStarted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void FitTextColumns();

    TFormatRowsModel* FRows;
};
