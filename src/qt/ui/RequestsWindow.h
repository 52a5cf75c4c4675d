// The Requests window: what other programs asked of us while we served
// them, newest last, listed live; the chosen row's details below. Its rows
// and texts are the shared core's.
#pragma once

#include "serve/ServeLog.h"

#include <QWidget>

#include <vector>

class QLabel;
class QTimer;
class QTreeWidget;

class TRequestsWindow : public QWidget {
    Q_OBJECT

public:
    TRequestsWindow(const TServeLog& log, QWidget* owner);

    // Opens the window beside `mainWindow`, or raises it when it is open.
    void ShowBeside(const QWidget& mainWindow);
    // Lists the requests recorded since the last look.
    void Refresh();

    QTreeWidget* Requests = nullptr;
    QLabel* Details = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowChosen();

    const TServeLog& FLog;
    std::uint64_t FSeen = 0;
    std::vector<TServeRequest> FListed; // by row, bounded as the log is
    QTimer* FPoll = nullptr;
};
