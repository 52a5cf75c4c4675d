// A paste read on a worker thread: the window stays free while it runs, and
// once it is slow a small window tells what is being read and offers
// Cancel; Esc in the main window cancels too.
#pragma once

#include "SelectionReadRunner.h"

#include <QObject>
#include <QTimer>

#include <chrono>

class QShortcut;
class QWidget;
class TTransferProgressWindow;

class TSelectionPaste : public QObject {
public:
    TSelectionPaste(std::shared_ptr<ISelectionSource> source, QWidget* window);
    ~TSelectionPaste() override;

    // False when a paste is under way already.
    bool Start(TSelection which, TSelectionReadRunner::TDone done);
    void Cancel();
    bool Running() const { return FRunner.Running(); }
    TSelectionReadRunner& Runner() { return FRunner; }
    // The progress window, once shown; null before.
    TTransferProgressWindow* ProgressWindow() const { return FProgress; }

private:
    void ShowProgress();
    void Ended();

    QWidget* FWindow;
    TSelectionReadRunner FRunner;
    QTimer FTicks;
    QShortcut* FEscape;
    TTransferProgressWindow* FProgress = nullptr;
    TSelection FWhich = TSelection::Clipboard;
    std::chrono::steady_clock::time_point FStart;
};
