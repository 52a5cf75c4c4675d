// The hex viewer's Qt widget on Xvfb: the font grid, keys and scroll-bar
// actions reach the viewer, and one-row scrolls leave on screen what a full
// repaint draws.
#include "QtTestSupport.h"
#include "qt/ui/BcHexViewerWidget.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

class BcHexViewerWidgetTest : public ::testing::Test {
protected:
    // The font and size are set before the window is shown, so the grid is already settled when a
    // test begins. A fixed-width font keeps the columns equally wide.
    void SetUp() override
    {
        EnsureApplication();
        widget = std::make_unique<TBcHexViewerWidget>();
        widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        widget->resize(600, 300);
        ShowAt(*widget, 0, 0);
    }

    // Fills the block with 0 to 255 over and over, as the 8-bit counter wraps. The viewer gets a
    // bare address, so the bytes live in a member that outlasts this call. Events run only after
    // both address and size are set, so no paint sees the new address with the old size.
    void ShowBlock(std::size_t size)
    {
        block = std::vector<std::uint8_t>(size);
        std::iota(block.begin(), block.end(), std::uint8_t{0});
        Viewer().SetAddress(block.data());
        Viewer().SetDataSize(static_cast<std::int64_t>(size));
        QCoreApplication::processEvents();
    }

    TBcHexViewer& Viewer() { return widget->Viewer(); }
    QScrollBar& Bar() { return *widget->verticalScrollBar(); }

    // The viewport as the screen shows it: painted now, and read back on the
    // connection that drew it, so after the drawing.
    QImage OnScreen()
    {
        // Pending events go first, so that outstanding layout and scroll work is done before the
        // picture is taken.
        QCoreApplication::processEvents();
        QWidget* viewport = widget->viewport();
        viewport->repaint();
        // Window 0 means the whole screen to grabWindow, so the viewport's corner must be given in
        // screen coordinates.
        const QPoint origin = viewport->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, origin.x(), origin.y(), viewport->width(), viewport->height())
            .toImage();
    }

    std::unique_ptr<TBcHexViewerWidget> widget;
    std::vector<std::uint8_t> block;
};

TEST_F(BcHexViewerWidgetTest, FontSetsTheGridAndTheRange)
{
    const QFontMetrics metrics(widget->font());
    // A reference, not a copy: the checks after the font change read the new values through it.
    const TBcHexLayout& layout = Viewer().Layout();
    EXPECT_EQ(layout.ItemHeight, metrics.height() + 2);
    EXPECT_EQ(layout.ItemWidth, metrics.horizontalAdvance(QLatin1Char('D')) + 1);
    // The extra 1 counts the row that may be cut off at the bottom edge, so one row fewer is sure
    // to be fully visible.
    EXPECT_EQ(layout.VisibleLines, widget->viewport()->height() / layout.ItemHeight + 1);

    ShowBlock(4096);
    EXPECT_EQ(Bar().minimum(), 0);
    // The range ends at the last line's index, so that line can be scrolled up to the top of the
    // view.
    EXPECT_EQ(Bar().maximum(), layout.LineCount - 1);

    QFont larger = widget->font();
    larger.setPointSize(larger.pointSize() * 2);
    widget->setFont(larger);
    EXPECT_EQ(layout.ItemHeight, QFontMetrics(larger).height() + 2);
    EXPECT_EQ(Bar().maximum(), layout.LineCount - 1);
}

TEST_F(BcHexViewerWidgetTest, KeysMoveTheCurrentLine)
{
    ShowBlock(64 * 1024);
    const int rows = Viewer().Layout().VisibleLines;
    const int last = Viewer().Layout().LineCount - 1;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int line;
        int top;
    } steps[] = {
        {Qt::Key_PageDown, Qt::NoModifier, rows, 2},
        {Qt::Key_Left, Qt::NoModifier, rows, 2},
        {Qt::Key_Down, Qt::NoModifier, rows + 1, 3},
        {Qt::Key_End, Qt::NoModifier, last, last - rows + 2},
        {Qt::Key_Up, Qt::NoModifier, last - 1, last - rows + 2},
        {Qt::Key_Home, Qt::ControlModifier, 0, 0},
    };
    // Each step starts where the one before ended, so the steps can't be reordered or run alone.
    for (auto step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(widget.get(), step.key, step.modifiers);
        EXPECT_EQ(Viewer().CurrentLine(), step.line);
        EXPECT_EQ(Viewer().TopLine(), step.top);
        EXPECT_EQ(Bar().value(), step.top);
    }
}

TEST_F(BcHexViewerWidgetTest, ScrollBarActionsGoThroughTheViewer)
{
    ShowBlock(16 * 100000);
    const int rows = Viewer().Layout().VisibleLines;
    Bar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Viewer().TopLine(), 1);
    Bar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Viewer().TopLine(), 1 + rows - 1);  // one row less than drawn
    EXPECT_EQ(Bar().value(), rows);
    Bar().triggerAction(QAbstractSlider::SliderToMaximum);  // not a request the viewer acts on
    EXPECT_EQ(Viewer().TopLine(), rows);
    EXPECT_EQ(Bar().value(), rows);
    // Dragging the thumb follows it over the whole range.
    Bar().setSliderPosition(70000);
    // 70000 lies above 65535, so a position squeezed into 16 bits would fail here.
    EXPECT_EQ(Viewer().TopLine(), 70000);
    EXPECT_EQ(Bar().value(), 70000);
    // Scrolling with the bar moves only the view; the current line stays where it was, even off
    // screen.
    EXPECT_EQ(Viewer().CurrentLine(), 0);
}

TEST_F(BcHexViewerWidgetTest, PaintsTheBlockAndScrollsLikeAFullRepaint)
{
    ShowBlock(100);
    const TBcHexLayout& layout = Viewer().Layout();
    const QImage frame = OnScreen();
    const QRgb background = widget->palette().color(QPalette::Base).rgb();
    // Counts pixels that differ from the background. QRect's bottom and right are the last row and
    // column inside it, hence the "<=" in both loops.
    const auto ink = [&](const QImage& image, QRect rect) {
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += image.pixel(x, y) != background;
        return count;
    };
    const int w = layout.ItemWidth, h = layout.ItemHeight;
    // The first row must have something drawn in its first ten cells and also in the three after
    // them, while the area below the last line must stay empty.
    EXPECT_GT(ink(frame, QRect(1, 0, 10 * w, h)), 0);
    EXPECT_GT(ink(frame, QRect(1 + 10 * w, 0, 3 * w, h)), 0);
    EXPECT_EQ(ink(frame, QRect(1, layout.LineCount * h, frame.width() - 1, frame.height() - layout.LineCount * h)), 0);

    ShowBlock(64 * 1024);
    // The last row that is sure to be whole while the view is at the top, so the very first Down
    // has to scroll. The closing Up moves only the current line.
    Viewer().SetCurrentLine(layout.VisibleLines - 2);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up}) {
        QTest::keyClick(widget.get(), key);
        const QImage scrolled = OnScreen();
        widget->viewport()->update();
        EXPECT_TRUE(scrolled == OnScreen()) << key;
    }
    for (auto action : {QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepAdd}) {
        Bar().triggerAction(action);
        const QImage scrolled = OnScreen();
        widget->viewport()->update();
        EXPECT_TRUE(scrolled == OnScreen()) << action;
    }
}

} // namespace
