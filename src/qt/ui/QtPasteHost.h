// What the paste session needs of a Qt window: results handed to the
// window's thread, the owner in the list's tooltip, and once a read is slow
// a small window that tells what is being read and offers Cancel; Esc in
// the main window cancels too.
#pragma once

#include "window/PasteSession.h"

#include <QObject>
#include <QTimer>

class QShortcut;
class QWidget;
class TTransferProgressWindow;

class TQtPasteHost : public QObject, public IPasteHost {
public:
    // tooltip: where the owner's text goes.
    TQtPasteHost(QWidget* window, std::function<void(const QString&)> tooltip);
    ~TQtPasteHost() override;

    // The session reads through source; the host must outlive it.
    void Attach(TPasteSession& session) { FSession = &session; }

    void Post(std::function<void()> task) override;
    void BusyChanged(bool busy) override;
    void ShowOwner(const std::string& text) override;

    // The progress window, once shown; null before.
    TTransferProgressWindow* ProgressWindow() const { return FProgress; }

private:
    void ShowProgress();

    QWidget* FWindow;
    std::function<void(const QString&)> FTooltip;
    TPasteSession* FSession = nullptr;
    QTimer FTicks;
    QShortcut* FEscape;
    TTransferProgressWindow* FProgress = nullptr; // a child of the window
};
