#include "qt/ui/FormatList.h"

#include "window/WindowTexts.h"
#include "window/MainWindowDesign.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>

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

TFormatList::TFormatList(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(kFormatColumnCount);
    QStringList headers;
    for (const TFormatColumn& column : kFormatColumns)
        headers << column.Header;
    setHeaderLabels(headers);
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

    // The selection stays visible when the list loses the focus.
    QPalette colours = palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

void TFormatList::ClearRows() { clear(); }

void TFormatList::Fill(QTreeWidgetItem& item, const TFormatRow& row) const
{
    const std::string* cells[kFormatColumnCount] = {&row.Name, &row.Tymed, &row.Aspect, &row.Size};
    item.setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(row.Data)));
    // The row's own tooltip, in place of the list's (the owner), says what
    // the columns do not; a failed row is greyed, unlike an empty one.
    for (int column = 0; column < kFormatColumnCount; ++column) {
        item.setText(column, QString::fromStdString(*cells[column]));
        item.setToolTip(column, QString::fromStdString(row.Tooltip));
        item.setData(column, Qt::ForegroundRole,
                     row.Failure.empty() ? QVariant() : QVariant(palette().brush(QPalette::Disabled, QPalette::Text)));
    }
}

void TFormatList::AppendRow(const TFormatRow& row)
{
    auto* item = new QTreeWidgetItem;
    Fill(*item, row);
    addTopLevelItem(item);
    for (int column = 0; column < kFormatColumnCount; ++column)
        if (kFormatColumns[column].Width == 0)
            resizeColumnToContents(column);
}

void TFormatList::ReplaceRow(std::size_t index, const TFormatRow& row)
{
    if (QTreeWidgetItem* item = index < static_cast<std::size_t>(topLevelItemCount())
                                    ? topLevelItem(static_cast<int>(index))
                                    : nullptr)
        Fill(*item, row);
}

bool TFormatList::HasSelectedRow() const { return !selectedItems().isEmpty(); }

TDropFormatInfo* TFormatList::SelectedData() const
{
    QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return reinterpret_cast<TDropFormatInfo*>(selected.first()->data(0, Qt::UserRole).value<quintptr>());
}

std::vector<TDropFormatInfo*> TFormatList::SelectedEntries() const
{
    std::vector<TDropFormatInfo*> entries;
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (QTreeWidgetItem* item = topLevelItem(row); item->isSelected())
            entries.push_back(reinterpret_cast<TDropFormatInfo*>(item->data(0, Qt::UserRole).value<quintptr>()));
    return entries;
}

std::vector<TDropFormatInfo*> TFormatList::RowsAt(QPoint point) const
{
    QTreeWidgetItem* item = itemAt(point);
    if (!item)
        return {};
    if (item->isSelected())
        return SelectedEntries();
    return {reinterpret_cast<TDropFormatInfo*>(item->data(0, Qt::UserRole).value<quintptr>())};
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
    QTreeWidget::keyPressEvent(event);
    if (paste)
        emit PasteCharacterTyped();
}

void TFormatList::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::MiddleButton)
        emit MiddleClicked();
}

void TFormatList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}
