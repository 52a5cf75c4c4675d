/*
 * Lists the snapshots of a history in one tree and the comparison of two of them in another.
 * Refresh copies the history into FListed and rebuilds the upper tree from it, so a row number
 * serves as an index into both; the lower tree pairs with the rows of FCompared in the same way.
 * Neither tree may therefore be sorted or changed on its own. Showing a snapshot or an entry is
 * left to the two callbacks given to the constructor.
 */
#include "qt/ui/HistoryWindow.h"

#include "qt/ui/ErrorMessages.h"
#include "qt/ui/SideWindow.h"
#include "history/HistoryTexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// The number of columns comes from the array's type, here and in NewItem.
template <std::size_t N>
QTreeWidget* NewTree(const std::array<const char*, N>& columns, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setRootIsDecorated(false);
    // Equal row heights spare the view from measuring each row of a long list.
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    QStringList headers;
    for (const char* column : columns)
        headers << QString::fromUtf8(column);
    tree->setHeaderLabels(headers);
    return tree;
}

template <std::size_t N>
QTreeWidgetItem* NewItem(const std::array<std::string, N>& texts)
{
    // Created without a tree; the tree it is added to becomes its owner.
    auto* item = new QTreeWidgetItem;
    for (std::size_t column = 0; column < N; ++column)
        item->setText(static_cast<int>(column), QString::fromStdString(texts[column]));
    return item;
}

// Times, owners and entry names are read whole, not cut.
void FitColumns(QTreeWidget& tree)
{
    for (int column = 0; column < tree.columnCount(); ++column)
        tree.resizeColumnToContents(column);
}

} // namespace

THistoryWindow::THistoryWindow(const THistory& history, TShowSnapshot show, TShowEntry showEntry, QWidget* owner)
    : QWidget(owner, SideWindowFlags()), FHistory(history), FShow(std::move(show)), FShowEntry(std::move(showEntry))
{
    setObjectName("HistoryWindow");
    setWindowTitle(kHistoryCaption);
    resize(kHistoryDesign.Width, kHistoryDesign.Height);

    Snapshots = NewTree(kSnapshotColumns, this);
    Snapshots->setObjectName("Snapshots");
    Snapshots->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Comparison = NewTree(kComparisonColumns, this);
    Comparison->setObjectName("Comparison");
    ShowButton = new QPushButton(QString::fromUtf8(kShowSnapshotCaption), this);
    CompareButton = new QPushButton(QString::fromUtf8(kCompareCaption), this);
    CompareButton->setToolTip(QString::fromUtf8(kCompareHint));

    connect(Snapshots, &QTreeWidget::itemActivated, this, [this] { RunGuarded(this, [this] { ShowChosen(); }); });
    connect(ShowButton, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { ShowChosen(); }); });
    connect(CompareButton, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { CompareSelected(); }); });
    connect(Comparison, &QTreeWidget::itemActivated, this,
            [this] { RunGuarded(this, [this] { ShowComparedEntry(); }); });
    // A comparison needs exactly two snapshots, so the button follows the selection.
    connect(Snapshots, &QTreeWidget::itemSelectionChanged, this,
            [this] { CompareButton->setEnabled(Snapshots->selectedItems().size() == 2); });
    CompareButton->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ShowButton);
    buttons->addWidget(CompareButton);
    buttons->addStretch();
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Snapshots);
    split->addWidget(Comparison);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
}

void THistoryWindow::Refresh()
{
    // A hidden window does no work; showEvent catches up when it opens.
    if (!isVisible())
        return;
    // Selection and current row are remembered by snapshot, not by row number. If rows 0 and 1 are
    // selected and a new snapshot arrives on top, rows 1 and 2 are selected afterwards.
    std::set<const TSnapshot*> selected;
    for (const auto& snapshot : Selected())
        selected.insert(snapshot.get());
    const TSnapshot* current = nullptr;
    // This must precede the new FListed below, as the tree's rows still match the old one.
    if (QTreeWidgetItem* item = Snapshots->currentItem())
        current = FListed[static_cast<std::size_t>(Snapshots->indexOfTopLevelItem(item))].get();

    // The shared pointers keep the listed snapshots alive even if the history drops them. The
    // plain pointers remembered above are compared but not dereferenced, so one that has gone
    // simply matches no row.
    FListed.assign(FHistory.Snapshots().begin(), FHistory.Snapshots().end());
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(FListed.size()));
    for (const auto& snapshot : FListed)
        items.append(NewItem(SnapshotTexts(*snapshot)));
    Snapshots->clear();
    Snapshots->addTopLevelItems(items);
    FitColumns(*Snapshots);
    for (std::size_t row = 0; row < FListed.size(); ++row) {
        // NoUpdate moves the current row without selecting it; the selection is restored
        // separately, row by row.
        if (FListed[row].get() == current)
            Snapshots->setCurrentItem(items[static_cast<qsizetype>(row)], 0, QItemSelectionModel::NoUpdate);
        if (selected.count(FListed[row].get()))
            items[static_cast<qsizetype>(row)]->setSelected(true);
    }
}

void THistoryWindow::ShowBeside(const QWidget& mainWindow)
{
    // Showing the window raises showEvent, which fills the list; one that is already open is kept
    // current by Refresh.
    if (!isVisible()) {
        PlaceBeside(*this, kHistoryDesign, mainWindow);
        show();
    }
    raise();
    activateWindow();
}

void THistoryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt already counts the window as visible here, so Refresh does not return early.
    Refresh();
}

std::vector<std::shared_ptr<TSnapshot>> THistoryWindow::Selected() const
{
    // Collected from the top row down, so the result is in list order whatever order the rows were
    // clicked in.
    std::vector<std::shared_ptr<TSnapshot>> result;
    for (int row = 0; row < Snapshots->topLevelItemCount(); ++row)
        if (Snapshots->topLevelItem(row)->isSelected() && static_cast<std::size_t>(row) < FListed.size())
            result.push_back(FListed[static_cast<std::size_t>(row)]);
    return result;
}

void THistoryWindow::ShowChosen()
{
    // The current row counts, not the selection: with several rows selected, the one last moved to
    // is shown.
    QTreeWidgetItem* item = Snapshots->currentItem();
    if (!item)
        return;
    const int row = Snapshots->indexOfTopLevelItem(item);
    if (row >= 0 && static_cast<std::size_t>(row) < FListed.size())
        FShow(*FListed[static_cast<std::size_t>(row)]);
}

void THistoryWindow::CompareSelected()
{
    std::vector<std::shared_ptr<TSnapshot>> pair = Selected();
    // Checked here as well as by the button's state, since pair[0] and pair[1] are read next.
    if (pair.size() != 2)
        return;
    // Listed newest first: the lower row is the older.
    FCompared.Compare(pair[0], pair[1]);
    // The rows are added in the order of FCompared.Rows(), which ShowComparedEntry relies on to
    // find the entry behind a row.
    Comparison->clear();
    for (const TEntryComparison& row : FCompared.Rows())
        Comparison->addTopLevelItem(NewItem(ComparisonTexts(row)));
    FitColumns(*Comparison);
}

void THistoryWindow::ShowComparedEntry()
{
    // Without a current item the index is -1, and nothing is shown.
    const int row = Comparison->indexOfTopLevelItem(Comparison->currentItem());
    if (row < 0)
        return;
    // A null snapshot means that there is nothing to show for this row.
    if (const TSnapshot* snapshot = FCompared.SnapshotOf(static_cast<std::size_t>(row)))
        FShowEntry(*snapshot, FCompared.Rows()[static_cast<std::size_t>(row)]);
}
