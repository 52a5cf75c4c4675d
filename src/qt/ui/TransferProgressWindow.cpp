/*
 * Shows a text above a Cancel button; the button, like Escape, ends in reject(), which calls the
 * callback given at construction.
 */
#include "qt/ui/TransferProgressWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TTransferProgressWindow::TTransferProgressWindow(std::function<void()> cancel, QWidget* parent)
    : QDialog(parent), FCancel(std::move(cancel)), FText(new QLabel(this))
{
    setWindowTitle(parent ? parent->windowTitle() : QString());
    setModal(false);
    // Keeps text with angle brackets from being read as markup.
    FText->setTextFormat(Qt::PlainText);
    FText->setMinimumWidth(360);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &TTransferProgressWindow::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(FText);
    column->addWidget(buttons);
}

void TTransferProgressWindow::SetText(const QString& text) { FText->setText(text); }

void TTransferProgressWindow::reject()
{
    // Hides the dialog first, so it is already closed when the callback runs.
    QDialog::reject();
    if (FCancel)
        FCancel();
}
