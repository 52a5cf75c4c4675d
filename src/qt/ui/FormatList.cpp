#include "qt/ui/FormatList.h"

#include "qt/ui/FormatRowsModel.h"
#include "window/MainWindowDesign.h"
#include "window/WindowTexts.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace {

// The character a key press types, as the list receives it: Enter is CR,
// Ctrl+Enter LF, Ctrl+V 22.
char16_t TypedCharacter(const QKeyEvent& event)
{
    bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    if (enter)
        return ctrl ? u'\n' : u'\r';
    if (ctrl && event.key() == Qt::Key_V)
        return 22;
    QString text = event.text();
    return text.size() == 1 ? text.at(0).unicode() : 0;
}

} // namespace

TFormatList::TFormatList(QWidget* parent)
    : QTreeView(parent), FRows(new TFormatRowsModel(palette().brush(QPalette::Disabled, QPalette::Text), this))
{
    setModel(FRows);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    // The item view tells when a pressed row has moved far enough to drag;
    // what is dragged is the window's to decide, and nothing drops here.
    setDragDropMode(QAbstractItemView::DragOnly);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    for (int column = 0; column < kFormatColumnCount; ++column)
        if (kFormatColumns[column].Width != 0)
            header()->resizeSection(column, kFormatColumns[column].Width);
    connect(FRows, &TFormatRowsModel::RowsCommitted, this, &TFormatList::FitTextColumns);

    // The selection stays visible when the list loses the focus.
    QPalette colours = palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

void TFormatList::ClearRows() { FRows->Clear(); }

void TFormatList::AppendRow(const TFormatRow& row) { FRows->Append(row); }

void TFormatList::ReplaceRow(std::size_t index, const TFormatRow& row) { FRows->Replace(index, row); }

// Once for every run of rows appended: the header measures the rows in view
// and at most its resize precision more, however long the list.
void TFormatList::FitTextColumns()
{
    for (int column = 0; column < kFormatColumnCount; ++column)
        if (kFormatColumns[column].Width == 0)
            resizeColumnToContents(column);
}

bool TFormatList::HasSelectedRow() const { return selectionModel()->hasSelection(); }

TDropFormatInfo* TFormatList::SelectedData() const
{
    std::vector<TDropFormatInfo*> selected = SelectedEntries();
    return selected.empty() ? nullptr : selected.front();
}

std::vector<TDropFormatInfo*> TFormatList::SelectedEntries() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    std::vector<TDropFormatInfo*> entries;
    for (const QModelIndex& row : rows)
        entries.push_back(FRows->DataAt(row.row()));
    return entries;
}

std::vector<TDropFormatInfo*> TFormatList::RowsAt(QPoint point) const
{
    QModelIndex index = indexAt(point);
    if (!index.isValid())
        return {};
    if (selectionModel()->isRowSelected(index.row()))
        return SelectedEntries();
    return {FRows->DataAt(index.row())};
}

// The item view starts a drag with any button; only the left one drags
// here, so the middle button stays a paste.
void TFormatList::startDrag(Qt::DropActions)
{
    if (QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        emit DragStarted();
}

void TFormatList::keyPressEvent(QKeyEvent* event)
{
    // The item view would copy the row's text, replacing the very clipboard
    // being inspected: copying is only ever an explicit action.
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        return;
    }
    // The key goes on to the list unchanged either way.
    bool paste = IsPasteCharacter(TypedCharacter(*event));
    QTreeView::keyPressEvent(event);
    if (paste)
        emit PasteCharacterTyped();
}

void TFormatList::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::MiddleButton)
        emit MiddleClicked();
}

void TFormatList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}
