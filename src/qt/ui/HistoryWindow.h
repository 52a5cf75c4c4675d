// The History window: the clipboards the main window has seen, newest
// first; one chosen is listed again in the main window, two selected are
// compared entry by entry. What it lists and compares is the shared core's.
#pragma once

#include "history/History.h"
#include "history/HistoryComparison.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QTreeWidget;

class THistoryWindow : public QWidget {
    Q_OBJECT

public:
    using TShowSnapshot = std::function<void(const TSnapshot&)>;
    using TShowEntry = std::function<void(const TSnapshot&, const TEntryComparison&)>;

    THistoryWindow(const THistory& history, TShowSnapshot show, TShowEntry showEntry, QWidget* owner);

    // The history changed: the list follows while the window is open.
    void Refresh();
    // Opens the window beside `mainWindow`, or raises it when it is open.
    void ShowBeside(const QWidget& mainWindow);

    QTreeWidget* Snapshots = nullptr;
    QTreeWidget* Comparison = nullptr;
    QPushButton* ShowButton = nullptr;
    QPushButton* CompareButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<std::shared_ptr<TSnapshot>> Selected() const;
    void ShowChosen();
    void CompareSelected();
    void ShowComparedEntry();

    const THistory& FHistory;
    TShowSnapshot FShow;
    TShowEntry FShowEntry;
    std::vector<std::shared_ptr<TSnapshot>> FListed; // by row
    THistoryComparison FCompared;
};
