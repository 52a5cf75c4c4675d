// The hex viewer's Qt widget on Xvfb: the font grid, keys and scroll-bar
// actions reach the viewer, and one-row scrolls leave on screen what a full
// repaint draws. Its selection, copy forms, find and go-to: bytes dragged
// over with the mouse, copied onto the real X clipboard (read back by
// xclip), found and gone to; and what assistive technology reads of it.
#include "QtTestSupport.h"
#include "qt/ui/BcHexViewerWidget.h"
#include "qt/ui/HexViewCommands.h"

#include <QAccessible>
#include <QAction>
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
#include <string>
#include <vector>

namespace {

// Each test gets a new fixture and so a new widget, already shown, with a fixed size and font; no
// scroll position or selection carries over from another test.
class BcHexViewerWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made, so this call comes
        // first.
        EnsureApplication();
        widget = std::make_unique<TBcHexViewerWidget>();
        widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        widget->resize(600, 300);
        ShowAt(*widget, 0, 0);
    }

    // Fills the block with 0, 1, 2 and so on, starting again at 0 after 255, and hands it to the
    // viewer.
    void ShowBlock(std::size_t size)
    {
        block = std::vector<std::uint8_t>(size);
        std::iota(block.begin(), block.end(), std::uint8_t{0});
        // The viewer gets a bare pointer, so the bytes live in a member and not in a local. A new
        // vector means new storage: address and size must both be set again whenever the block
        // changes.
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
        QCoreApplication::processEvents();
        QWidget* viewport = widget->viewport();
        viewport->repaint();
        // Window 0 stands for the whole screen in grabWindow, so the viewport's corner must be
        // given in screen coordinates. Anything lying over the widget would be in the picture too.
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
    // A reference, not a copy: the checks after ShowBlock and after the font change read the
    // values the viewer has worked out anew.
    const TBcHexLayout& layout = Viewer().Layout();
    EXPECT_EQ(layout.ItemHeight, metrics.height() + 2);
    EXPECT_EQ(layout.ItemWidth, metrics.horizontalAdvance(QLatin1Char('D')) + 1);
    // The 1 added stands for the row cut off at the bottom. A viewport 300 pixels high with rows
    // of 18 gives 300 / 18 = 16 whole rows, so 17 visible lines.
    EXPECT_EQ(layout.VisibleLines, widget->viewport()->height() / layout.ItemHeight + 1);

    ShowBlock(4096);
    EXPECT_EQ(Bar().minimum(), 0);
    // The range runs to the last line and not to the last full page, so the last line can stand at
    // the top.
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
    // The steps run in order on one widget, each from where the one before left it. VisibleLines
    // counts the cut-off row, so rows - 1 fit whole: with line number rows as the last whole one,
    // the top line is 2. End gives last - rows + 2 in the same way, and Up then moves within the
    // page without scrolling.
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
    // QAbstractSlider moves itself to the maximum on this action, so the bar must be set back to
    // the viewer's top line, or the two would disagree.
    EXPECT_EQ(Bar().value(), rows);
    // Dragging the thumb follows it over the whole range.
    Bar().setSliderPosition(70000);
    // 70000 is more than 65,535, so a position cut to 16 bits anywhere on the way would fail here.
    EXPECT_EQ(Viewer().TopLine(), 70000);
    EXPECT_EQ(Bar().value(), 70000);
    // The bar scrolls the view and leaves the current line alone, even when that line is far out
    // of sight.
    EXPECT_EQ(Viewer().CurrentLine(), 0);
}

TEST_F(BcHexViewerWidgetTest, PaintsTheBlockAndScrollsLikeAFullRepaint)
{
    // A short block, so that empty space remains below its last line for the check of the
    // background.
    ShowBlock(100);
    const TBcHexLayout& layout = Viewer().Layout();
    const QImage frame = OnScreen();
    const QRgb background = widget->palette().color(QPalette::Base).rgb();
    // Counts the pixels in a rectangle that differ from the background, which tells drawn from
    // empty without depending on the glyphs.
    const auto ink = [&](const QImage& image, QRect rect) {
        int count = 0;
        // QRect's bottom and right are the last pixels inside it, hence <= in both loops.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += image.pixel(x, y) != background;
        return count;
    };
    const int w = layout.ItemWidth, h = layout.ItemHeight;
    // The first ten cells hold the offset, eight digits with a colon and a space; the next three
    // hold the first byte's hex digits and a gap.
    EXPECT_GT(ink(frame, QRect(1, 0, 10 * w, h)), 0);
    EXPECT_GT(ink(frame, QRect(1 + 10 * w, 0, 3 * w, h)), 0);
    EXPECT_EQ(ink(frame, QRect(1, layout.LineCount * h, frame.width() - 1, frame.height() - layout.LineCount * h)), 0);

    ShowBlock(64 * 1024);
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

// The same view with its commands, as the window gives it them.
class HexViewCommandsTest : public BcHexViewerWidgetTest {
protected:
    void SetUp() override
    {
        // The base goes first because it makes the widget the commands are attached to.
        BcHexViewerWidgetTest::SetUp();
        commands = new THexViewCommands(*widget);
    }

    // Takes a std::string so that a test can pass zero bytes inside the data, given an explicit
    // length.
    void ShowBytes(const std::string& bytes)
    {
        block.assign(bytes.begin(), bytes.end());
        Viewer().SetAddress(block.data());
        Viewer().SetDataSize(static_cast<std::int64_t>(block.size()));
        QCoreApplication::processEvents();
    }

    // The middle of a byte's hex cell.
    QPoint HexCell(int offset)
    {
        const TBcHexLayout& layout = Viewer().Layout();
        const int line = offset / layout.BytesPerLine - Viewer().TopLine();
        return {HexColumnLeft(layout, true) + offset % layout.BytesPerLine * HexTabStop(layout) + layout.ItemWidth,
                line * layout.ItemHeight + layout.ItemHeight / 2};
    }

    void Drag(int from, int to)
    {
        // A scroll area takes its mouse events on the viewport, not on the widget itself.
        QWidget* viewport = widget->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, HexCell(from));
        QTest::mouseMove(viewport, HexCell(to));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, HexCell(to));
    }

    THexViewCommands* commands = nullptr;  // the widget's child
};

TEST_F(HexViewCommandsTest, ADraggedSelectionIsCopiedInEachForm)
{
    // The length is needed: without it the string would end at the zero byte, after "xxHi".
    ShowBytes(std::string("xxHi\0\xFFyy", 8));
    Drag(2, 5);
    ASSERT_EQ(Viewer().SelectionStart(), 2);
    // Both ends of a drag are included: bytes 2 to 5 are four bytes.
    ASSERT_EQ(Viewer().SelectionLength(), 4);
    // The text form is UTF-8 and keeps every byte visible: 00 becomes the symbol U+2400, bytes E2
    // 90 80, and FF becomes U+00FF, bytes C3 BF.
    const struct {
        TBcHexCopyForm form;
        QByteArray text;
        QString told;
    } cases[] = {
        {TBcHexCopyForm::Hex, "48 69 00 FF", "Copied 4 bytes as hex."},
        {TBcHexCopyForm::Text, "Hi\xE2\x90\x80\xC3\xBF", "Copied 4 bytes as text."},
        {TBcHexCopyForm::Base64, "SGkA/w==", "Copied 4 bytes as Base64."},
        {TBcHexCopyForm::CArray, "const unsigned char bytes[4] = {\n    0x48, 0x69, 0x00, 0xFF\n};\n",
         "Copied 4 bytes as a C array."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(HexCopyCaption(c.form));
        commands->CopyAction(c.form)->trigger();
        EXPECT_EQ(XclipReadServed("UTF8_STRING"), c.text);
        EXPECT_EQ(commands->LastMessage(), c.told);
    }
}

TEST_F(HexViewCommandsTest, CtrlCCopiesAsHexAndShiftDownExtendsTheSelection)
{
    std::string bytes(64, 'a');
    ShowBytes(bytes);
    const int perLine = Viewer().Layout().BytesPerLine;
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, HexCell(1));
    QTest::keyClick(widget.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Viewer().SelectionStart(), 1);
    // One line down from byte 1 is byte 1 + perLine, and both ends count: at 16 bytes a line,
    // bytes 1 to 17 are 17 bytes.
    EXPECT_EQ(Viewer().SelectionLength(), perLine + 1);
    QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);
    QByteArray expected = "61";
    for (int i = 0; i < perLine; ++i)
        expected += " 61";
    EXPECT_EQ(XclipReadServed("UTF8_STRING"), expected);
}

TEST_F(HexViewCommandsTest, CopyWithNothingSelectedSaysSo)
{
    ShowBytes("abc");
    commands->CopyAction(TBcHexCopyForm::Hex)->trigger();
    EXPECT_EQ(commands->LastMessage(), "Nothing selected: drag over the bytes, or hold Shift with the line keys.");
}

TEST_F(HexViewCommandsTest, FindAndGoToTable)
{
    // The offsets the table relies on: MZ at 0 and 12, "hi" as UTF-16 at 4 to 7, "hi" as single
    // bytes at 9 and 10. The length keeps the zero bytes in.
    ShowBytes(std::string("MZ\x90\0h\0i\0 hi MZ", 14));
    // The order matters, since each step searches from the selection the one before it left. The
    // FindAgain steps return true themselves, so the selection and the message do the checking
    // there.
    const struct {
        const char* name;
        std::function<bool()> act;
        // Whether the input could be used, not whether something was found: "zz" is accepted and
        // not found, while "4D5" is turned down for its odd digit. Both leave the selection at 9.
        bool accepted;
        std::int64_t start;
        std::int64_t length;
        QString told;
    } steps[] = {
        {"hex", [&] { return commands->Find("4D 5A", TBcHexFindKind::Hex); }, true, 0, 2, "Found at offset 0x0."},
        {"next", [&] { commands->FindAgain(true); return true; }, true, 12, 2, "Found at offset 0xC."},
        {"next wraps", [&] { commands->FindAgain(true); return true; }, true, 0, 2,
         "Found at offset 0x0, going on from the start."},
        {"previous wraps", [&] { commands->FindAgain(false); return true; }, true, 12, 2,
         "Found at offset 0xC, going on from the end."},
        {"UTF-16, a new query from the selection on", [&] { return commands->Find("hi", TBcHexFindKind::Utf16); },
         true, 4, 4, "Found at offset 0x4, going on from the start."},
        {"UTF-8", [&] { return commands->Find("hi", TBcHexFindKind::Utf8); }, true, 9, 2, "Found at offset 0x9."},
        {"not there", [&] { return commands->Find("zz", TBcHexFindKind::Utf8); }, true, 9, 2, "Not found."},
        {"not hex", [&] { return commands->Find("4D5", TBcHexFindKind::Hex); }, false, 9, 2,
         "Not hex bytes: \"4D5\"; write each byte as two hex digits, as in \"4D 5A\"."},
        {"go to", [&] { return commands->GoTo("0xC"); }, true, 12, 0, "Offset 0xC (12)"},
        {"go past the end", [&] { return commands->GoTo("14"); }, false, 12, 0,
         "Offset 14 is past the last byte (the entry holds 14 bytes)."},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.act(), step.accepted);
        EXPECT_EQ(Viewer().SelectionStart(), step.start);
        EXPECT_EQ(Viewer().SelectionLength(), step.length);
        EXPECT_EQ(commands->LastMessage(), step.told);
    }
}

TEST_F(HexViewCommandsTest, AssistiveTechnologyReadsTheRowsInViewAndTheCaret)
{
    ShowBytes("Hello");
    commands->GoTo("1");
    // Qt owns the interface it returns, so the test must not delete it.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(widget.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(QAccessible::Name), "Bytes");
    EXPECT_EQ(view->role(), QAccessible::EditableText);
    EXPECT_TRUE(view->state().readOnly);
    EXPECT_EQ(view->text(QAccessible::Description), "Offset 0x1 (1)");
    QAccessibleTextInterface* text = view->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), "00000000: 48 65 6C 6C 6F Hello\n");
    // The caret stands on the first hex digit of its byte: for byte 1 that is character 10 + 3 =
    // 13 of the row, where "65" begins.
    EXPECT_EQ(text->text(text->cursorPosition(), text->cursorPosition() + 2), "65");
}

} // namespace
