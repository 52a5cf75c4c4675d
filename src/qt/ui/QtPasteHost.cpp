#include "qt/ui/QtPasteHost.h"

#include "qt/ui/ErrorMessages.h"
#include "qt/ui/TransferProgressWindow.h"
#include "window/TransferStatus.h"

#include <QMetaObject>
#include <QShortcut>
#include <QWidget>

namespace {

// How often the progress is looked at while a paste runs.
constexpr std::chrono::milliseconds kTick{100};

} // namespace

TQtPasteHost::TQtPasteHost(QWidget* window, std::function<void(const QString&)> tooltip)
    : QObject(window), FWindow(window), FTooltip(std::move(tooltip)),
      FEscape(new QShortcut(QKeySequence(Qt::Key_Escape), window))
{
    FEscape->setContext(Qt::WindowShortcut);
    FEscape->setEnabled(false);
    // The session is attached after construction, so it may still be null when the key is pressed.
    connect(FEscape, &QShortcut::activated, this, [this] {
        if (FSession)
            FSession->Cancel();
    });
    FTicks.setInterval(kTick);
    connect(&FTicks, &QTimer::timeout, this, [this] { RunGuarded(FWindow, [this] { ShowProgress(); }); });
}

TQtPasteHost::~TQtPasteHost() = default;

// Queued to this object: a task for a window that is gone is dropped.
void TQtPasteHost::Post(std::function<void()> task)
{
    QMetaObject::invokeMethod(
        this, [this, task = std::move(task)] { RunGuarded(FWindow, task); }, Qt::QueuedConnection);
}

void TQtPasteHost::BusyChanged(bool busy)
{
    FEscape->setEnabled(busy);
    if (busy) {
        FTicks.start();
        return;
    }
    FTicks.stop();
    // hide() does not go through reject(), so the end of a paste is not taken for a cancel.
    if (FProgress)
        FProgress->hide();
}

void TQtPasteHost::ShowOwner(const std::string& text) { FTooltip(QString::fromStdString(text)); }

void TQtPasteHost::ShowProgress()
{
    if (!FSession || !FSession->Busy())
        return;
    FSession->RefreshWaiting();
    if (!ShowsTransferStatus(FSession->Elapsed()))
        return;
    if (!FProgress) {
        FProgress = new TTransferProgressWindow(
            [this] {
                if (FSession)
                    FSession->Cancel();
            },
            FWindow);
        FProgress->move(FWindow->geometry().bottomLeft() + QPoint(0, 8));
    }
    FProgress->SetText(QString::fromStdString(TransferStatusText(FSession->Reading(), FSession->Progress(), FSession->ReadingDrop())));
    FProgress->show();
}
