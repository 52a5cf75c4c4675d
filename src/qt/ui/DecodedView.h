// The decoded view: a window beside the main one that interprets the entry
// the main window displays and follows it as it changes. Decoding runs on a
// worker thread; the window only shows what comes back.
#pragma once

#include "qt/ui/QtPixelReader.h"
#include "decode/DecodedViewCore.h"

#include <QWidget>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;

class TDecodedView : public QWidget, private IDecodedViewPainter {
    Q_OBJECT

public:
    explicit TDecodedView(QWidget* owner);
    ~TDecodedView() override;

    // What follows the entry on display and decodes it.
    TDecodedViewCore& Core() { return *FCore; }
    // Opens the window beside `mainWindow`, or raises it when it is open.
    void ShowBeside(const QWidget& mainWindow);

    QPlainTextEdit* Text = nullptr;
    QLabel* Picture = nullptr;
    QCheckBox* WrapLines = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A double-click or Enter on a line of the text chooses it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCaption(const std::string& caption) override;
    void ShowText(const std::string& text) override;
    void AppendText(const std::string& text) override;
    void ShowPixels(std::unique_ptr<TDecodedPixels> pixels) override;
    void AppendTextPart();

    QScrollArea* FPictureArea = nullptr;
    // A long text goes into the widget a part at a time, each in an event
    // loop pass of its own, so the window keeps answering meanwhile.
    QString FTextToAdd;
    qsizetype FTextAdded = 0;
    TQtPixelReader FReader;
    std::unique_ptr<TDecodedViewCore> FCore; // made last, once the widgets exist; stops its worker first
};
