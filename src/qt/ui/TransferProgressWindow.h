// A small window beside the main one while a slow paste runs: what is being
// read, the bytes so far, and Cancel (Esc does the same). Not modal: the
// main window stays usable.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;

class TTransferProgressWindow : public QDialog {
public:
    TTransferProgressWindow(std::function<void()> cancel, QWidget* parent);

    void SetText(const QString& text);

protected:
    // Esc and closing the window cancel, as the button does.
    void reject() override;

private:
    std::function<void()> FCancel;
    QLabel* FText;
};
