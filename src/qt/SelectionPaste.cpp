/*
 * Wraps a TSelectionReadRunner with what the user sees of a running paste. Start turns on Esc and
 * a 100 ms timer, whose ticks show the progress window once ShowsTransferStatus agrees; Ended
 * undoes this whether the read finished or was cancelled.
 */
#include "SelectionPaste.h"

#include "TransferProgressWindow.h"
#include "window/TransferStatus.h"

#include <QShortcut>
#include <QWidget>

namespace {

// How often the progress is looked at while a paste runs.
constexpr std::chrono::milliseconds kTick{100};

} // namespace

TSelectionPaste::TSelectionPaste(std::shared_ptr<ISelectionSource> source, QWidget* window)
    : QObject(window), FWindow(window), FRunner(std::move(source)),
      FEscape(new QShortcut(QKeySequence(Qt::Key_Escape), window))
{
    FEscape->setContext(Qt::WindowShortcut);
    // Off while no paste runs, so that Esc still reaches the focused widget.
    FEscape->setEnabled(false);
    connect(FEscape, &QShortcut::activated, this, &TSelectionPaste::Cancel);
    FTicks.setInterval(kTick);
    connect(&FTicks, &QTimer::timeout, this, &TSelectionPaste::ShowProgress);
}

TSelectionPaste::~TSelectionPaste() = default;

bool TSelectionPaste::Start(TSelection which, TSelectionReadRunner::TDone done)
{
    bool started = FRunner.Start(which, [this, done = std::move(done)](TComRef<IDataObject> object, bool cancelled) {
        // Clean up first: done may start the next paste, whose timer and Esc would otherwise be
        // switched off here.
        Ended();
        done(std::move(object), cancelled);
    });
    if (!started)
        return false;
    // Set only after a successful start, so a refused one leaves the running paste's values alone.
    // A finished read cannot get in before this, as its result is queued to this thread.
    FWhich = which;
    FStart = std::chrono::steady_clock::now();
    FEscape->setEnabled(true);
    FTicks.start();
    return true;
}

void TSelectionPaste::Cancel() { FRunner.Cancel(); }

void TSelectionPaste::ShowProgress()
{
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStart);
    if (!FRunner.Running() || !ShowsTransferStatus(elapsed))
        return;
    if (!FProgress) {
        // Made once and then hidden and shown again for later pastes.
        FProgress = new TTransferProgressWindow([this] { Cancel(); }, FWindow);
        FProgress->move(FWindow->geometry().bottomLeft() + QPoint(0, 8));
    }
    FProgress->SetText(QString::fromStdString(TransferStatusText(FWhich, FRunner.Progress())));
    FProgress->show();
}

void TSelectionPaste::Ended()
{
    FTicks.stop();
    FEscape->setEnabled(false);
    if (FProgress)
        FProgress->hide();
}
