// The decoded view: a window beside the main one that interprets the entry
// the main window displays and follows it as it changes. Decoding runs on a
// worker thread; the window only shows what comes back.
#pragma once

#include "QtPixelReader.h"
#include "decode/DecodeWorker.h"

#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;
class QScrollArea;

class TDecodedView : public QWidget {
    Q_OBJECT

public:
    explicit TDecodedView(QWidget* owner);
    ~TDecodedView() override;

    // The entry displayed now; `owner` keeps its bytes valid. A null owner:
    // nothing is displayed.
    // failure: why the entry has no bytes; empty when it has them.
    void Follow(std::shared_ptr<const void> owner, const std::string& formatName, TByteSpan bytes,
                const std::string& failure = {});
    // Opens the window beside `mainWindow`, or raises it when it is open.
    void ShowBeside(const QWidget& mainWindow);

    QPlainTextEdit* Text = nullptr;
    QLabel* Picture = nullptr;

signals:
    // Each time a result of the newest entry is shown (for the tests).
    void Shown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DecodeIfNeeded();
    void TakeResults();
    void ShowText(const std::string& text);
    void AppendTextPart();

    std::shared_ptr<const void> FOwner;
    std::string FFormatName;
    std::string FFailure;
    TByteSpan FBytes;
    bool FDecoded = true; // the shown text is the current entry's
    QScrollArea* FPictureArea = nullptr;
    // A long text goes into the widget a part at a time, each in an event
    // loop pass of its own, so the window keeps answering meanwhile.
    QString FTextToAdd;
    qsizetype FTextAdded = 0;
    TQtPixelReader FReader;
    TDecodeWorker FWorker; // last: its thread stops before the rest goes
};
