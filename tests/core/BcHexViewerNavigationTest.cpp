// Keyboard, scroll bar and the one-row scroll.
#include "BcHexViewerTestFixture.h"

#include <string>

namespace {

using Navigation = BcHexViewerTest;

// Equal to what the recording surface stores for InvalidateAll.
constexpr THexInvalidation kAll{true, {}, false};

TEST_F(Navigation, DownFromTheLastWholeRowScrollsOneRow)
{
    ShowLines(100);
    view.SetCurrentLine(kRows - 2);  // the last row wholly inside the client area
    EXPECT_EQ(view.TopLine(), 0);
    surface.ClearRecords();

    view.KeyDown(kVkDown);
    EXPECT_EQ(view.CurrentLine(), kRows - 1);
    EXPECT_EQ(view.TopLine(), 1);
    EXPECT_EQ(surface.ScrollPositions, std::vector<int>{1});
    ASSERT_EQ(surface.Scrolls.size(), 1u);
    EXPECT_EQ(surface.Scrolls[0].Area, (TBcHexRect{0, 0, 592, 150 - kH}));
    EXPECT_EQ(surface.Scrolls[0].Dy, -kH);
    // The entering band, then the mark strips of the old and the new line
    // where they stand after the move.
    EXPECT_EQ(surface.Invalidations, (std::vector<THexInvalidation>{{false, {0, 135, 592, 150}, false},
                                                                   {false, {0, 120, 1, 135}, false},
                                                                   {false, {0, 135, 1, 150}, false}}));
}

TEST_F(Navigation, UpFromTheTopRowScrollsBackOneRow)
{
    ShowLines(100);
    view.VScroll(kSbLineDown);
    view.SetCurrentLine(1);
    surface.ClearRecords();

    view.KeyDown(kVkUp);
    EXPECT_EQ(view.TopLine(), 0);
    ASSERT_EQ(surface.Scrolls.size(), 1u);
    // The mirror of scrolling down: here the entering band is the top row, so the area starts
    // below it.
    EXPECT_EQ(surface.Scrolls[0].Area, (TBcHexRect{0, kH, 592, 150}));
    EXPECT_EQ(surface.Scrolls[0].Dy, kH);
    EXPECT_EQ(surface.Invalidations.front(), (THexInvalidation{false, {0, 0, 592, kH}, false}));
}

TEST_F(Navigation, KeyTable)
{
    const struct {
        const char* name;
        int startLine;
        int key;
        int line;
        int top;
    } cases[] = {
        {"Page Down", 0, kVkNext, kRows, 2},  // the rows drawn, partial one included
        {"Page Down at the end", 95, kVkNext, 99, 90},
        {"Page Up", 50, kVkPrior, 50 - kRows, 50 - kRows},
        {"Page Up at the start", 5, kVkPrior, 0, 0},
        {"End", 0, kVkEnd, 99, 99 - kRows + 2},
        {"Home", 50, kVkHome, 0, 0},
        {"Up at the start", 0, kVkUp, 0, 0},
        {"Down at the end", 99, kVkDown, 99, 90},
        {"Left", 50, kVkLeft, 50, 41},
        {"Right", 50, kVkRight, 50, 41},
        {"Enter", 50, 13, 50, 41},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        ShowLines(100);
        view.KeyDown(kVkHome);
        view.SetCurrentLine(c.startLine);
        view.KeyDown(c.key);
        EXPECT_EQ(view.CurrentLine(), c.line);
        EXPECT_EQ(view.TopLine(), c.top);
    }
}

TEST_F(Navigation, LongMovesRepaintEverything)
{
    ShowLines(100);
    // The top line goes from 0 to 2. Moves of more than one row reuse no pixels and invalidate the
    // whole client area.
    view.KeyDown(kVkNext);
    EXPECT_TRUE(surface.Scrolls.empty());
    EXPECT_EQ(surface.Invalidations.front(), kAll);
    surface.ClearRecords();
    view.KeyDown(kVkHome);
    EXPECT_TRUE(surface.Scrolls.empty());
    EXPECT_EQ(surface.ScrollPositions, std::vector<int>{0});
    EXPECT_EQ(surface.Invalidations.front(), kAll);
}

TEST_F(Navigation, KeysDoNothingWithoutABlock)
{
    // SetUp has measured the font but set no address, so these keys meet an inactive view.
    surface.ClearRecords();
    for (int key : {kVkPrior, kVkNext, kVkEnd, kVkHome, kVkUp, kVkDown}) {
        view.KeyDown(key);
        EXPECT_EQ(view.CurrentLine(), 0);
        EXPECT_EQ(view.TopLine(), 0);
    }
    EXPECT_TRUE(surface.Invalidations.empty());
    EXPECT_TRUE(surface.ScrollPositions.empty());

    // An empty block at a real address: active, but there are no lines.
    static const std::uint8_t nothing = 0;
    // With no lines the last line would be -1, so Page Down, End and Down must be held at 0.
    view.SetAddress(&nothing);
    view.SetDataSize(0);
    surface.ClearRecords();
    for (int key : {kVkNext, kVkEnd, kVkDown}) {
        view.KeyDown(key);
        EXPECT_EQ(view.CurrentLine(), 0);
        EXPECT_EQ(view.TopLine(), 0);
    }
    EXPECT_TRUE(surface.Invalidations.empty());
}

// A page on the scroll bar is 10 rows, one less than the 11 of the Page keys, so from 20 it goes
// to 10 or 30. Top, bottom and end-scroll requests leave the view where it is.
TEST_F(Navigation, ScrollBarRequests)
{
    const struct {
        int code;
        int top;
    } cases[] = {
        {kSbLineUp, 19},     {kSbLineDown, 21},   {kSbPageUp, 20 - (kRows - 1)},
        {kSbPageDown, 20 + (kRows - 1)},          {kSbTop, 20},
        {kSbBottom, 20},     {kSbEndScroll, 20},
    };
    ShowLines(100);
    for (auto c : cases) {
        SCOPED_TRACE(c.code);
        view.VScroll(kSbThumbPosition);  // back to line 0 from whatever
        surface.TrackPos = 20;
        view.VScroll(kSbThumbTrack);
        ASSERT_EQ(view.TopLine(), 20);
        view.VScroll(c.code);
        EXPECT_EQ(view.TopLine(), c.top);
        EXPECT_EQ(view.CurrentLine(), 0);  // the scroll bar never moves it
        surface.TrackPos = 0;
    }
}

// VScroll receives just the request code and asks the surface for the position, so no 16-bit value
// is involved. Cut to 16 bits, 65536 would become 0 and 70000 would become 4464.
TEST_F(Navigation, ThumbFollowsPastSixteenBits)
{
    ShowLines(80000);
    EXPECT_EQ(surface.ScrollMax, 79999);
    for (int pos : {32768, 65535, 65536, 70000, 79999}) {
        surface.TrackPos = pos;
        view.VScroll(kSbThumbTrack);
        EXPECT_EQ(view.TopLine(), pos);
        EXPECT_EQ(surface.ScrollPositions.back(), pos);
    }
    surface.TrackPos = 12345;
    view.VScroll(kSbThumbPosition);
    EXPECT_EQ(view.TopLine(), 12345);
}

TEST_F(Navigation, ScrollBarActsWithoutAnAddress)
{
    ShowLines(100);
    // The size, and with it the line count, survives a null address. Scrolling therefore still
    // works, while keys need an address and do nothing.
    view.SetAddress(nullptr);
    view.VScroll(kSbLineDown);
    EXPECT_EQ(view.TopLine(), 1);
    view.KeyDown(kVkDown);
    EXPECT_EQ(view.CurrentLine(), 0);
}

TEST_F(Navigation, SmallerBlockKeepsTheTopLineUntilTheNextScroll)
{
    ShowLines(100);
    view.KeyDown(kVkEnd);
    ASSERT_EQ(view.TopLine(), 90);
    // Five lines replace a hundred, and both indexes now lie past the end. Painting has to cope
    // with that, because the layout change does not correct them.
    Show(5 * kBytesPerLine);
    EXPECT_EQ(view.TopLine(), 90);
    EXPECT_EQ(view.CurrentLine(), 99);
    for (const THexOutput& out : PaintFrame())
        EXPECT_EQ(out.Kind, THexOutputKind::Text);  // blank rows only
    view.VScroll(kSbLineUp);
    // One up from 90 is 89, which is then limited to the last line, 4.
    EXPECT_EQ(view.TopLine(), 4);  // the new block's last line in the top row
}

TEST_F(Navigation, OneRowHighControl)
{
    surface.Client.Height = 10;
    ShowLines(100);
    view.Resized();
    ASSERT_EQ(view.Layout().VisibleLines, 1);
    view.KeyDown(kVkDown);
    EXPECT_EQ(view.CurrentLine(), 1);
    // The usual rule, line - rows + 2, gives 1 - 1 + 2 = 2 with a single row, so the current line
    // lies above the view. For End it gives 100, which is limited to 99.
    EXPECT_EQ(view.TopLine(), 2);  // one past it
    view.KeyDown(kVkEnd);
    EXPECT_EQ(view.TopLine(), 99);  // or on the last line
}

TEST_F(Navigation, ResizeKeepsTheTopLineIndex)
{
    ShowLines(100);
    surface.TrackPos = 20;
    view.VScroll(kSbThumbTrack);
    // 42 cells less 10 for the address leave 32, and at 4 cells per byte that is 8 bytes per line.
    surface.Client.Width = (10 + 4 * 8) * kW;
    view.Resized();
    EXPECT_EQ(view.Layout().BytesPerLine, 8);
    EXPECT_EQ(view.Layout().LineCount, 200);
    EXPECT_EQ(surface.ScrollMax, 199);
    EXPECT_EQ(view.TopLine(), 20);
    // The line index is kept and not the byte shown, so the first row moves from offset 20 * 16 =
    // 0x140 to 20 * 8 = 0xA0.
    EXPECT_EQ(PaintFrame()[0].Text, u"000000A0:");
}

// 1 is DLGC_WANTARROWS in the Windows API. Without it a dialog would use the arrow keys to move
// between its controls.
TEST_F(Navigation, WantsTheArrowKeys) { EXPECT_EQ(view.GetDlgCode(), 1); }

} // namespace
