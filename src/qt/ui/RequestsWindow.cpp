#include "qt/ui/RequestsWindow.h"

#include "qt/ui/SideWindow.h"
#include "serve/ServeTexts.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Requests are served on other threads; the window looks at the log this often.
constexpr int kPollMilliseconds = 200;
// Columns fit their texts while the list is short; past this, fitting
// would read every row on every look at the log.
constexpr std::size_t kFittedRows = 500;

} // namespace

TRequestsWindow::TRequestsWindow(const TServeLog& log, QWidget* owner)
    : QWidget(owner, SideWindowFlags()), FLog(log), FPoll(new QTimer(this))
{
    setObjectName("RequestsWindow");
    setWindowTitle(QString::fromUtf8(kRequestsCaption));
    resize(kRequestsDesign.Width, kRequestsDesign.Height);

    Requests = new QTreeWidget(this);
    Requests->setObjectName("Requests");
    Requests->setAccessibleName(QString::fromUtf8(kRequestsCaption));
    Requests->setRootIsDecorated(false);
    Requests->setUniformRowHeights(true);
    Requests->setAllColumnsShowFocus(true);
    QStringList headers;
    for (const char* column : kRequestColumns)
        headers << QString::fromUtf8(column);
    Requests->setHeaderLabels(headers);
    Details = new QLabel(QString::fromUtf8(kNoRequestsYet), this);
    Details->setObjectName("RequestDetails");
    Details->setWordWrap(true);
    Details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Details->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    connect(Requests, &QTreeWidget::currentItemChanged, this, [this] { ShowChosen(); });
    connect(FPoll, &QTimer::timeout, this, [this] { Refresh(); });

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Requests);
    split->addWidget(Details);
    split->setStretchFactor(0, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
}

void TRequestsWindow::Refresh()
{
    const TServeLogChange change = FLog.Changes(FSeen, FListed.size());
    if (change.New.empty())
        return;
    // Rows beyond the log's bound go from the top, as the log lets them go.
    for (std::size_t i = 0; i < change.FellOut; ++i)
        delete Requests->takeTopLevelItem(0);
    FListed.erase(FListed.begin(), FListed.begin() + static_cast<std::ptrdiff_t>(change.FellOut));
    const bool atEnd = Requests->topLevelItemCount() == 0 ||
                       Requests->currentItem() == Requests->topLevelItem(Requests->topLevelItemCount() - 1);
    QList<QTreeWidgetItem*> items;
    for (const TServeRequest& request : change.New) {
        auto* item = new QTreeWidgetItem;
        const auto texts = ServeRequestTexts(request);
        for (std::size_t column = 0; column < texts.size(); ++column)
            item->setText(static_cast<int>(column), QString::fromStdString(texts[column]));
        items.append(item);
        FListed.push_back(request);
    }
    Requests->addTopLevelItems(items);
    if (FListed.size() <= kFittedRows)
        for (int column = 0; column + 1 < Requests->columnCount(); ++column)
            Requests->resizeColumnToContents(column);
    // Newest last, followed while the user has not chosen an older row.
    if (atEnd)
        Requests->setCurrentItem(items.back());
}

void TRequestsWindow::ShowChosen()
{
    const int row = Requests->indexOfTopLevelItem(Requests->currentItem());
    if (row >= 0 && static_cast<std::size_t>(row) < FListed.size())
        Details->setText(QString::fromStdString(ServeRequestDetails(FListed[static_cast<std::size_t>(row)])));
}

void TRequestsWindow::ShowBeside(const QWidget& mainWindow)
{
    if (!isVisible()) {
        PlaceBeside(*this, kRequestsDesign, mainWindow);
        show();
    }
    raise();
    activateWindow();
}

void TRequestsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Refresh();
    FPoll->start(kPollMilliseconds);
}

void TRequestsWindow::hideEvent(QHideEvent* event)
{
    FPoll->stop();
    QWidget::hideEvent(event);
}
