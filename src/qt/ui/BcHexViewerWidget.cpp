/*
 * Lets the portable hex viewer live in a Qt scroll area: Qt events go into FViewer, and FViewer
 * measures, draws and scrolls through the surface methods implemented here. Key, mouse and slider
 * input is translated to the codes and pixel positions the viewer expects. The viewer holds the
 * caret, selection and top line, while the scroll bar only mirrors them. Drawing calls need
 * FPainter, which is set only while paintEvent runs, so the text output methods may be called only
 * from within FViewer.Paint(). Handlers that can move the caret read it before and after, and
 * NotifyPosition reports a difference.
 */
#include "qt/ui/BcHexViewerWidget.h"

#include "bc/BcHexCharacters.h"
#include "qt/ui/HexViewAccessible.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>

#include <array>
#include <vector>

namespace {

// Makes exactly one QChar per byte, so a character's index in the string is its byte's index in
// the span.
QString FromWindows1252(std::span<const std::uint8_t> bytes)
{
    // Left uninitialized because the loop below writes every position.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[static_cast<qsizetype>(i)] = QChar(HexViewCharacter(bytes[i]));
    return text;
}

QString ToQString(std::u16string_view text)
{
    // A string view need not end in a null, so the length is passed explicitly.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// TBcHexRect's Right and Bottom lie just outside the area, and QRect is built from a size: Left 10
// and Right 30 give a width of 20.
QRect ToQRect(const TBcHexRect& rect) { return {rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top}; }

// Windows virtual-key codes of the keys the viewer navigates by.
int VirtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp: return kVkPrior;
    case Qt::Key_PageDown: return kVkNext;
    case Qt::Key_End: return kVkEnd;
    case Qt::Key_Home: return kVkHome;
    case Qt::Key_Left: return kVkLeft;
    case Qt::Key_Up: return kVkUp;
    case Qt::Key_Right: return kVkRight;
    case Qt::Key_Down: return kVkDown;
    // Zero marks a key the viewer does not navigate by; keyPressEvent hands such keys on.
    default: return 0;
    }
}

// Scroll-bar request codes of the slider's actions.
int ScrollRequest(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return kSbLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return kSbLineDown;
    case QAbstractSlider::SliderPageStepSub: return kSbPageUp;
    case QAbstractSlider::SliderPageStepAdd: return kSbPageDown;
    case QAbstractSlider::SliderMove: return kSbThumbTrack;
    case QAbstractSlider::SliderToMinimum: return kSbTop;
    case QAbstractSlider::SliderToMaximum: return kSbBottom;
    default: return kSbEndScroll;
    }
}

} // namespace

TBcHexViewerWidget::TBcHexViewerWidget(QWidget* parent, TBcBorderStyle border)
    : QAbstractScrollArea(parent), FViewer(*this)
{
    FViewer.SetBorder(border);
    setFrameStyle(border == TBcBorderStyle::bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    // Always shown: a bar that came and went with the range would change
    // the width, and with it the bytes per line and the range again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the viewport before a paint, so paintEvent must fill the whole exposed
    // rectangle itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // actionTriggered comes before the bar takes on its new value, which lets OnScrollAction still
    // correct the position.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TBcHexViewerWidget::OnScrollAction);
    InstallHexViewAccessible();
    setAccessibleName(QStringLiteral("Bytes"));
    FViewer.FontChanged();
}

void TBcHexViewerWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    // Qt has no unerased repaint worth keeping: its back buffer already
    // spares the flicker, so every paint starts from the background.
    painter.fillRect(event->rect(), Resolve(FViewer.Color()));
    // The viewer's calls to the text output methods during Paint() draw with this painter; the
    // pointer is cleared again because the painter dies with this function.
    FPainter = &painter;
    FViewer.Paint();
    FPainter = nullptr;
}

void TBcHexViewerWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    FViewer.Resized();
}

void TBcHexViewerWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = VirtualKey(event->key());
    if (!key) {
        // An ignored key travels on to the parent widget, so keys such as Tab or Escape keep their
        // meaning in the window.
        event->ignore();
        return;
    }
    const std::int64_t caret = FViewer.CaretOffset();
    const std::int64_t length = FViewer.SelectionLength();
    FViewer.KeyDown(key, event->modifiers().testFlag(Qt::ShiftModifier));
    NotifyPosition(caret, length);
}

void TBcHexViewerWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Other buttons take the focus but leave the caret and selection as they are.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const std::int64_t caret = FViewer.CaretOffset();
    const std::int64_t length = FViewer.SelectionLength();
    const QPoint at = event->position().toPoint();
    FViewer.MouseDown(at.x(), at.y(), event->modifiers().testFlag(Qt::ShiftModifier));
    NotifyPosition(caret, length);
}

void TBcHexViewerWidget::mouseMoveEvent(QMouseEvent* event)
{
    const std::int64_t caret = FViewer.CaretOffset();
    const std::int64_t length = FViewer.SelectionLength();
    const QPoint at = event->position().toPoint();
    FViewer.MouseMove(at.x(), at.y());
    NotifyPosition(caret, length);
}

void TBcHexViewerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left press reaches MouseDown, so only a left release may end it; letting go of
    // another button during a drag changes nothing.
    if (event->button() == Qt::LeftButton)
        FViewer.MouseUp();
}

// The caret's offset and the selection's length under the pointer, after
// whatever tooltip the window gave the view.
bool TBcHexViewerWidget::viewportEvent(QEvent* event)
{
    // The base class routes paint, resize and mouse events to their handlers from here, so
    // everything but the tooltip must go through it.
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const QString position = QString::fromStdString(FViewer.PositionText());
    QString text = toolTip();
    // The line break is put in only when the view has a tooltip of its own, so a position alone
    // does not start with an empty line.
    if (!position.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + position;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this);
    return true;
}

// Takes the caret and selection length from before the input and stays silent when both are
// unchanged, as for a drag within one cell.
void TBcHexViewerWidget::NotifyPosition(std::int64_t caret, std::int64_t length)
{
    if (caret == FViewer.CaretOffset() && length == FViewer.SelectionLength())
        return;
    if (QAccessible::isActive()) {
        // The cursor position is raised to 0 if the viewer reports a negative one.
        QAccessibleTextCursorEvent moved(this, std::max(FViewer.VisibleTextCaret(), 0));
        QAccessible::updateAccessibility(&moved);
    }
    emit PositionChanged();
}

void TBcHexViewerWidget::changeEvent(QEvent* event)
{
    // A new font alters the measurements, so the viewer must be told; colours are looked up in the
    // palette at each paint, so a repaint is enough for them.
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FViewer.FontChanged();
    else if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

// The slider has moved itself by then; the viewer decides where it stays.
void TBcHexViewerWidget::OnScrollAction(int action)
{
    FViewer.VScroll(ScrollRequest(action));
    // Once this handler returns, the bar copies its slider position into its value; setting it to
    // the top line makes the bar rest where the viewer really scrolled.
    verticalScrollBar()->setSliderPosition(FViewer.TopLine());
}

QColor TBcHexViewerWidget::Resolve(TBcColor color) const
{
    // Plain colours hold red in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    if (!IsSystemColor(color))
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    switch (SystemColorIndex(color)) {
    case kSysColorWindow: return palette().color(QPalette::Base);
    case kSysColorWindowText: return palette().color(QPalette::Text);
    case kSysColorHighlight: return palette().color(QPalette::Highlight);
    case kSysColorHighlightText: return palette().color(QPalette::HighlightedText);
    case kSysColorBtnFace: return palette().color(QPalette::Button);
    default: return palette().color(QPalette::WindowText);
    }
}

TBcHexSize TBcHexViewerWidget::TextExtent(std::u16string_view text)
{
    // Measured with the same font paintEvent sets on the painter; otherwise the cells and the
    // drawn text would drift apart.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

int TBcHexViewerWidget::BytesWidth(std::span<const std::uint8_t> bytes)
{
    return QFontMetrics(font()).horizontalAdvance(FromWindows1252(bytes));
}

TBcHexSize TBcHexViewerWidget::ClientSize() { return {viewport()->width(), viewport()->height()}; }

void TBcHexViewerWidget::DrawClipped(int x, int y, const TBcHexRect& clip, const QString& text, TBcTextColors colors)
{
    const QRect rect = ToQRect(clip);
    // The whole clip rectangle is filled before the text is looked at, so an empty text still
    // wipes what was there.
    FPainter->fillRect(rect, Resolve(colors.Back));
    if (text.isEmpty())
        return;
    // Saved and restored so that this clip does not limit the next drawing call.
    FPainter->save();
    FPainter->setClipRect(rect, Qt::IntersectClip);
    FPainter->setPen(Resolve(colors.Text));
    // y is the top of the line while drawText wants the baseline: y 40 with an ascent of 12 draws
    // at 52.
    FPainter->drawText(x, y + FPainter->fontMetrics().ascent(), text);
    FPainter->restore();
}

void TBcHexViewerWidget::TextOutOpaque(int x, int y, const TBcHexRect& clip, std::u16string_view text,
                                       TBcTextColors colors)
{
    DrawClipped(x, y, clip, ToQString(text), colors);
}

void TBcHexViewerWidget::TextOutOpaqueBytes(int x, int y, const TBcHexRect& clip, std::span<const std::uint8_t> bytes,
                                            TBcTextColors colors)
{
    DrawClipped(x, y, clip, FromWindows1252(bytes), colors);
}

// Each TAB moves to the next stop of the grid; the cells and the tab gaps
// are filled, as an opaque tabbed output fills them.
void TBcHexViewerWidget::TextOutTabbed(int x, int y, std::u16string_view text, int tabStop, int tabOrigin,
                                       TBcTextColors colors)
{
    const QFontMetrics metrics = FPainter->fontMetrics();
    struct TRun {
        int X;
        QString Text;
    };
    // The pieces are placed first and drawn last, since the background needs the final position
    // for its width and would cover text drawn earlier.
    std::vector<TRun> runs;
    int position = x;
    const QStringList pieces = ToQString(text).split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        runs.push_back({position, pieces[i]});
        position += metrics.horizontalAdvance(pieces[i]);
        // With origin 4 and stops every 50, position 60 moves to 104, and so does 54, which is
        // already on a stop. A tabStop of 0 skips the step and the division.
        if (i + 1 < pieces.size() && tabStop > 0)
            position = tabOrigin + ((position - tabOrigin) / tabStop + 1) * tabStop;
    }
    FPainter->fillRect(x, y, position - x, metrics.height(), Resolve(colors.Back));
    FPainter->setPen(Resolve(colors.Text));
    for (const TRun& run : runs)
        FPainter->drawText(run.X, y + metrics.ascent(), run.Text);
}

// A positive dy moves the pixels down; Qt queues a repaint of the strip this uncovers.
void TBcHexViewerWidget::ScrollPixels(const TBcHexRect& area, int dy) { viewport()->scroll(0, dy, ToQRect(area)); }

// Every paint starts from the background, so erasing needs nothing more.
void TBcHexViewerWidget::Invalidate(const TBcHexRect& rect, bool) { viewport()->update(ToQRect(rect)); }

// update() only queues a paint, so several changes in one handler end in a single one.
void TBcHexViewerWidget::InvalidateAll() { viewport()->update(); }

// Blocked: the viewer, not the bar's signals, decides what is shown.
void TBcHexViewerWidget::SetScrollRange(int max)
{
    const QSignalBlocker blocker(verticalScrollBar());
    verticalScrollBar()->setRange(0, max);
}

void TBcHexViewerWidget::SetScrollPos(int pos)
{
    // The bar still redraws itself, as that does not depend on its signals.
    const QSignalBlocker blocker(verticalScrollBar());
    verticalScrollBar()->setValue(pos);
}

// The slider position, not the value, because during a scroll action the value is still the old
// one.
int TBcHexViewerWidget::ScrollTrackPos() { return verticalScrollBar()->sliderPosition(); }
