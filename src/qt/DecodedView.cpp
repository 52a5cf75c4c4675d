/*
 * Shows the decoded text and picture of one clipboard entry in a window of its own. Follow stores
 * the entry, and decoding waits until the window is visible. DecodeIfNeeded then puts up a
 * placeholder text and passes the entry to the worker, whose callback queues TakeResults on the
 * window's thread. Text from either step goes through ShowText, which feeds it to the widget in
 * parts so that long texts don't block the event loop.
 */
#include "DecodedView.h"

#include "decode/DecodedEntryText.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 520;
constexpr qsizetype kTextPart = 32 * 1024; // characters the widget lays out in one pass
constexpr int kHeight = 432;

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// The queued call makes TakeResults run from this object's event loop, whichever thread the worker
// calls from, because widgets may be touched only on the GUI thread.
TDecodedView::TDecodedView(QWidget* owner)
    : QWidget(owner, Qt::Window),
      FWorker(FReader, [this] { QMetaObject::invokeMethod(this, [this] { TakeResults(); }, Qt::QueuedConnection); })
{
    setObjectName("DecodedView");
    setWindowTitle(FromUtf8(DecodedViewCaption("")));
    resize(kWidth, kHeight);

    Text = new QPlainTextEdit(this);
    Text->setReadOnly(true);
    Text->setLineWrapMode(QPlainTextEdit::NoWrap); // long lines cost nothing to lay out
    Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Text->setPlainText(FromUtf8(NothingDisplayedText()));

    Picture = new QLabel;
    Picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FPictureArea = new QScrollArea;
    FPictureArea->setWidget(Picture);
    FPictureArea->setWidgetResizable(false);
    FPictureArea->hide();

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Text);
    split->addWidget(FPictureArea);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
}

TDecodedView::~TDecodedView() = default;

// Replaces the entry and marks it undecoded. A null owner means that nothing is displayed. While
// hidden, only the latest entry is kept, so several calls lead to one decode at the next show.
void TDecodedView::Follow(std::shared_ptr<const void> owner, const std::string& formatName, TByteSpan bytes,
                          const std::string& failure)
{
    FOwner = std::move(owner);
    FFormatName = formatName;
    FFailure = failure;
    FBytes = bytes;
    FDecoded = false;
    if (isVisible())
        DecodeIfNeeded();
}

void TDecodedView::ShowBeside(const QWidget& mainWindow)
{
    if (!isVisible()) {
        // To the right, unless the view would leave the screen there and fits on the left.
        QRect main = mainWindow.frameGeometry();
        QRect screen = mainWindow.screen()->availableGeometry();
        int left = main.right() + 1;
        // With a screen spanning 0 to 1919, a main window from 1000 to 1799 and a view 520 wide,
        // 1800 + 520 passes the edge and 1000 - 520 fits, so the view goes to 480.
        if (left + frameGeometry().width() > screen.right() && main.left() - frameGeometry().width() >= screen.left())
            left = main.left() - frameGeometry().width();
        move(left, mainWindow.geometry().top());
    }
    show();
    raise();
    activateWindow();
}

void TDecodedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    DecodeIfNeeded();
}

// A hidden window decodes nothing; it catches up when shown.
void TDecodedView::DecodeIfNeeded()
{
    if (FDecoded)
        return;
    // Set before the work starts, so further show events for the same entry don't queue it again.
    FDecoded = true;
    FPictureArea->hide();
    Picture->clear();
    if (!FOwner) {
        setWindowTitle(FromUtf8(DecodedViewCaption("")));
        ShowText(NothingDisplayedText());
        return;
    }
    setWindowTitle(FromUtf8(DecodedViewCaption(FFormatName)));
    ShowText(DecodingText(FFormatName));
    FWorker.Decode(FOwner, FFormatName, FBytes, FFailure);
}

void TDecodedView::TakeResults()
{
    for (TDecodeResult& result : FWorker.Take()) {
        if (result.Entry)
            ShowText(DecodedEntryText(*result.Entry));
        if (result.Pixels) {
            Picture->setPixmap(QPixmap::fromImage(static_cast<TQtPixels&>(*result.Pixels).Image));
            // The scroll area doesn't resize its widget, so the label must take the pixmap's size
            // itself.
            Picture->adjustSize();
            FPictureArea->show();
        } else if (!result.PixelError.empty()) {
            // Extends the pending text instead of replacing it. If all the earlier text is already
            // in, the call below starts the passes again.
            FTextToAdd += FromUtf8("\n\nThe image readers could not decode the pixels: " + result.PixelError);
            AppendTextPart();
        }
        emit Shown();
    }
}

void TDecodedView::ShowText(const std::string& text)
{
    Text->clear();
    FTextToAdd = FromUtf8(text);
    FTextAdded = 0;
    AppendTextPart();
}

// Adds one part and queues the next through a zero timer, letting other events run in between. A
// text of 70,000 characters goes in as 32,768, 32,768 and 4,464.
void TDecodedView::AppendTextPart()
{
    qsizetype part = std::min(kTextPart, FTextToAdd.size() - FTextAdded);
    if (part <= 0)
        return;
    if (FTextAdded + part < FTextToAdd.size() && FTextToAdd.at(FTextAdded + part - 1).isHighSurrogate())
        --part; // never split a surrogate pair between two parts
    // A cursor of its own leaves the user's selection in the widget alone.
    QTextCursor end(Text->document());
    end.movePosition(QTextCursor::End);
    end.insertText(FTextToAdd.mid(FTextAdded, part));
    FTextAdded += part;
    // A pass still queued for an older text just adds the next part of the newer one.
    if (FTextAdded < FTextToAdd.size())
        QTimer::singleShot(0, this, [this] { AppendTextPart(); });
}
