/*
 * Shows decoded text and pictures that TDecodedViewCore delivers through the painter methods, and
 * sends the core the window's visibility and the lines the user chooses. Results are announced by
 * a callback that queues TakeResults on this object's thread, so widgets are touched only there.
 * ShowText starts a new text and hides the picture, AppendText extends the text, and both feed
 * AppendTextPart, which moves it into the widget in slices.
 */
#include "qt/ui/DecodedView.h"

#include "decode/DecodedEntryText.h"
#include "qt/ui/ErrorMessages.h"
#include "qt/ui/SideWindow.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr qsizetype kTextPart = 32 * 1024; // characters the widget lays out in one pass

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

} // namespace

TDecodedView::TDecodedView(QWidget* owner) : QWidget(owner, SideWindowFlags())
{
    setObjectName("DecodedView");
    resize(kDecodedViewDesign.Width, kDecodedViewDesign.Height);

    Text = new QPlainTextEdit(this);
    Text->setReadOnly(true);
    Text->setLineWrapMode(QPlainTextEdit::NoWrap); // long lines cost nothing to lay out
    Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    Picture = new QLabel;
    Picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FPictureArea = new QScrollArea;
    FPictureArea->setWidget(Picture);
    FPictureArea->setWidgetResizable(false);
    FPictureArea->hide();

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Text);
    split->addWidget(FPictureArea);
    WrapLines = new QCheckBox(FromUtf8(WrapLinesCaption()), this);
    connect(WrapLines, &QCheckBox::toggled, this, [this](bool wrap) {
        Text->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    // Key presses arrive at the edit itself but mouse events at its viewport, so both are watched.
    Text->installEventFilter(this);
    Text->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    layout->addWidget(WrapLines);

    FCore = std::make_unique<TDecodedViewCore>(static_cast<IDecodedViewPainter&>(*this), FReader, [this] {
        // Passing this as the context drops a call still queued when the window is destroyed.
        QMetaObject::invokeMethod(
            this, [this] { RunGuarded(this, [this] { FCore->TakeResults(); }); }, Qt::QueuedConnection);
    });
}

TDecodedView::~TDecodedView() = default;

void TDecodedView::ShowBeside(const QWidget& mainWindow)
{
    // Placed only when opening, so a window the user has moved stays where it is.
    if (!isVisible())
        PlaceBeside(*this, kDecodedViewDesign, mainWindow);
    show();
    raise();
    activateWindow();
}

void TDecodedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FCore->SetVisible(true);
}

void TDecodedView::hideEvent(QHideEvent* event)
{
    // Closing the window hides it too, so the core also hears of a close here.
    QWidget::hideEvent(event);
    FCore->SetVisible(false);
}

bool TDecodedView::eventFilter(QObject* watched, QEvent* event)
{
    int line = -1;
    // The block number counts lines of the text, not rows on screen, so wrapping does not change
    // it. A click below the last line yields the nearest one.
    if (watched == Text->viewport() && event->type() == QEvent::MouseButtonDblClick)
        line = Text->cursorForPosition(static_cast<QMouseEvent*>(event)->position().toPoint()).blockNumber();
    else if (watched == Text && event->type() == QEvent::KeyPress &&
             (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter))
        line = Text->textCursor().blockNumber();
    if (line >= 0)
        RunGuarded(this, [this, line] { FCore->ChooseLine(static_cast<std::size_t>(line)); });
    // The event is not consumed, so a double-click still selects a word.
    return QWidget::eventFilter(watched, event);
}

void TDecodedView::ShowCaption(const std::string& caption) { setWindowTitle(FromUtf8(caption)); }

void TDecodedView::ShowText(const std::string& text)
{
    FPictureArea->hide();
    Picture->clear();
    Text->clear();
    // The text and its offset are replaced together; an old offset would skip the start of the new
    // text.
    FTextToAdd = FromUtf8(text);
    FTextAdded = 0;
    AppendTextPart();
}

void TDecodedView::AppendText(const std::string& text)
{
    // The offset stays, so the new text follows whatever is still waiting and the order is kept.
    FTextToAdd += FromUtf8(text);
    AppendTextPart();
}

void TDecodedView::ShowPixels(std::unique_ptr<TDecodedPixels> pixels)
{
    // The cast is unchecked: the pixels must be TQtPixels.
    Picture->setPixmap(QPixmap::fromImage(static_cast<TQtPixels&>(*pixels).Image));
    // The scroll area does not resize its widget, so the label has to take the picture's size
    // itself.
    Picture->adjustSize();
    FPictureArea->show();
}

void TDecodedView::AppendTextPart()
{
    // A text of 70,000 characters goes in as 32,768, 32,768 and 4,464.
    qsizetype part = std::min(kTextPart, FTextToAdd.size() - FTextAdded);
    // Several passes can be queued at once, and those left over find nothing to add.
    if (part <= 0)
        return;
    // Checked only when more text follows, where the part is a full 32,768, so shortening it never
    // leaves it empty.
    if (FTextAdded + part < FTextToAdd.size() && FTextToAdd.at(FTextAdded + part - 1).isHighSurrogate())
        --part; // never split a surrogate pair between two parts
    // Read-only stops the user's editing, not a cursor working on the document.
    QTextCursor end(Text->document());
    end.movePosition(QTextCursor::End);
    end.insertText(FTextToAdd.mid(FTextAdded, part));
    FTextAdded += part;
    // A pass still queued for an older text just adds the next part of the newer one.
    if (FTextAdded < FTextToAdd.size())
        QTimer::singleShot(0, this, [this] { AppendTextPart(); });
}
