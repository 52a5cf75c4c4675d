// The caret and the selection: the mouse, the line keys with Shift, how the
// selection is drawn and repainted, find and go-to.
#include "BcHexViewerTestFixture.h"
#include "bc/BcHexCopy.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

using Selection = BcHexViewerTest;

// The fixture's grid: the hex column starts at 81 with a cell every 24
// pixels, the character column at 464 with 7 pixels a byte.
constexpr int kHexLeft = 81;
constexpr int kTab = 24;
constexpr int kCharLeft = 464;
constexpr int kCharWidth = 7;
constexpr TBcTextColors kHighlight{clHighlightText, clHighlight};

// Three pixels into the cell, away from its edge: column 3 spans 153 to 176 and gives 156.
int HexX(int column) { return kHexLeft + column * kTab + 3; }
// Two pixels into the byte's 7: column 4 starts at 492 and gives 494.
int CharX(int column) { return kCharLeft + column * kCharWidth + 2; }
// Counts from the top of the view, so it names a line of the block only while the view is scrolled
// to the top.
int RowY(int row) { return row * 15 + 4; }  // rows 15 high

struct TPoint {
    int X;
    int Y;
};

// Both ends of a drag are included: from byte 2 to row 1, column 3 (byte 19) is 18 bytes, and from
// byte 32 back to 5 is 28. The caret follows the mouse while the start is the lower end. Dragging
// away and back leaves the pressed byte selected, whereas a click or a move inside that byte
// selects nothing.
TEST_F(Selection, MouseTable)
{
    const struct {
        const char* name;
        TPoint press;
        std::vector<TPoint> moves;
        std::int64_t caret;
        std::int64_t start;
        std::int64_t length;
    } cases[] = {
        {"a click selects nothing", {HexX(3), RowY(0)}, {}, 3, 3, 0},
        {"a move inside the pressed byte neither", {HexX(3), RowY(0)}, {{HexX(3) + 5, RowY(0) + 2}}, 3, 3, 0},
        {"dragged forward", {HexX(2), RowY(0)}, {{HexX(3), RowY(1)}}, 19, 2, 18},
        {"dragged back past the start", {HexX(0), RowY(2)}, {{HexX(5), RowY(0)}}, 5, 5, 28},
        {"dragged back onto the pressed byte", {HexX(2), RowY(0)}, {{HexX(4), RowY(0)}, {HexX(2), RowY(0)}}, 2, 2,
         1},
        {"in the character column", {CharX(4), RowY(0)}, {{CharX(6), RowY(0)}}, 6, 4, 3},
        {"the address column is the line's first byte", {5, RowY(1)}, {}, 16, 16, 0},
        {"right of the characters, the line's last byte", {590, RowY(0)}, {}, 15, 15, 0},
        {"below the block, its last byte", {HexX(10), RowY(9)}, {}, 39, 39, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the block anew, which drops the previous case's selection.
        Show(40);
        view.MouseDown(c.press.X, c.press.Y, false);
        for (const TPoint move : c.moves)
            view.MouseMove(move.X, move.Y);
        view.MouseUp();
        EXPECT_EQ(view.CaretOffset(), c.caret);
        EXPECT_EQ(view.SelectionStart(), c.start);
        EXPECT_EQ(view.SelectionLength(), c.length);
        EXPECT_EQ(view.CurrentLine(), c.caret / kBytesPerLine);
    }
}

// The caret left by the first click is the fixed end: byte 1 to byte 19 gives 19 bytes.
TEST_F(Selection, ShiftClickSelectsFromTheCaretAndMovesAfterReleaseDoNothing)
{
    Show(64);
    view.MouseDown(HexX(1), RowY(0), false);
    view.MouseUp();
    // The button is up, so this move must not extend anything.
    view.MouseMove(HexX(9), RowY(2));
    EXPECT_EQ(view.SelectionLength(), 0);
    view.MouseDown(HexX(3), RowY(1), true);
    view.MouseUp();
    EXPECT_EQ(view.SelectionStart(), 1);
    EXPECT_EQ(view.SelectionLength(), 19);
    EXPECT_EQ(std::vector<std::uint8_t>(view.SelectedBytes().begin(), view.SelectedBytes().end()),
              std::vector<std::uint8_t>(block.begin() + 1, block.begin() + 20));
}

TEST_F(Selection, LineKeysMoveTheLineAsBeforeWithOrWithoutShift)
{
    const struct {
        const char* name;
        int key;
        int line;
        int top;
    } cases[] = {
        {"Page Down", kVkNext, 50 + kRows, 50 + 2},
        {"Page Up", kVkPrior, 50 - kRows, 50 - kRows},
        {"End", kVkEnd, 99, 99 - kRows + 2},
        {"Home", kVkHome, 0, 0},
        {"Up", kVkUp, 49, 41},
        {"Down", kVkDown, 51, 42},
        {"Left", kVkLeft, 50, 41},
        {"Right", kVkRight, 50, 41},
    };
    for (const bool shift : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shift ? " with Shift" : ""));
            ShowLines(100);
            view.KeyDown(kVkHome);
            view.SetCurrentLine(50);
            view.KeyDown(c.key, shift);
            EXPECT_EQ(view.CurrentLine(), c.line);
            EXPECT_EQ(view.TopLine(), c.top);
        }
    }
}

// The pressed byte is 3 * 16 + 5 = 53. Shift+Down moves the caret to 69 and selects 53 to 69, 17
// bytes, as both ends count. Going up, the caret is the lower end and the start moves with it.
// Shift+Home covers 0 to 53, which is 54 bytes.
TEST_F(Selection, ShiftKeyTable)
{
    const struct {
        const char* name;
        int key;
        bool shift;
        std::int64_t caret;
        std::int64_t start;
        std::int64_t length;
    } cases[] = {
        {"Shift+Down keeps the column", kVkDown, true, 16 * 4 + 5, 16 * 3 + 5, 17},
        {"Shift+Up", kVkUp, true, 16 * 2 + 5, 16 * 2 + 5, 17},
        {"Shift+Page Down", kVkNext, true, 16 * (3 + kRows) + 5, 16 * 3 + 5, 16 * kRows + 1},
        {"Shift+End to the last byte", kVkEnd, true, 1599, 16 * 3 + 5, 1599 - (16 * 3 + 5) + 1},
        {"Shift+Home to the first", kVkHome, true, 0, 0, 16 * 3 + 6},
        {"Shift+Left has no effect", kVkLeft, true, 16 * 3 + 5, 16 * 3 + 5, 0},
        {"Shift+Right neither", kVkRight, true, 16 * 3 + 5, 16 * 3 + 5, 0},
        {"Down without Shift moves the caret alone", kVkDown, false, 16 * 4 + 5, 16 * 4 + 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowLines(100);
        view.KeyDown(kVkHome);
        view.MouseDown(HexX(5), RowY(3), false);
        view.MouseUp();
        view.KeyDown(c.key, c.shift);
        EXPECT_EQ(view.CaretOffset(), c.caret);
        EXPECT_EQ(view.SelectionStart(), c.start);
        EXPECT_EQ(view.SelectionLength(), c.length);
    }
}

TEST_F(Selection, AKeyWithoutShiftEndsTheSelection)
{
    ShowLines(100);
    // Selects 20 to 59 and leaves the caret on the last byte. Down therefore goes to 75, not to a
    // line below the start.
    view.Select(20, 40);
    view.KeyDown(kVkDown, false);
    EXPECT_EQ(view.SelectionLength(), 0);
    EXPECT_EQ(view.CaretOffset(), 59 + 16);
}

// Bytes 18 to 20 are columns 2 to 4 of row 1. They are drawn once as hex and once as characters,
// at the places the plain row uses, so the highlight covers exactly their cells.
TEST_F(Selection, TheSelectedCellsAreDrawnInTheHighlightOverTheRow)
{
    Show(40);
    view.Select(18, 3);
    std::vector<THexOutput> highlighted;
    for (const THexOutput& output : PaintFrame())
        if (output.Colors == kHighlight)
            highlighted.push_back(output);
    ASSERT_EQ(highlighted.size(), 2u);
    EXPECT_EQ(highlighted[0].Kind, THexOutputKind::Tabbed);
    EXPECT_EQ(highlighted[0].X, kHexLeft + 2 * kTab);
    EXPECT_EQ(highlighted[0].Y, kH);
    EXPECT_EQ(highlighted[0].Text, u"12\t13\t14");
    // The tabs count from the first selected cell, which keeps the next cells on the 24-pixel
    // grid.
    EXPECT_EQ(highlighted[0].TabOrigin, kHexLeft + 2 * kTab);
    EXPECT_EQ(highlighted[1].Kind, THexOutputKind::Bytes);
    EXPECT_EQ(highlighted[1].X, kCharLeft + 2 * kCharWidth);
    EXPECT_EQ(highlighted[1].Clip, (TBcHexRect{478, kH, 478 + 3 * kCharWidth, 2 * kH}));
    // The viewer must draw from the block itself, not from a copy.
    EXPECT_EQ(highlighted[1].Bytes, block.data() + 18);
    EXPECT_EQ(highlighted[1].ByteCount, 3u);
}

TEST_F(Selection, ASelectionAcrossLinesHighlightsEachLinesPart)
{
    Show(40);
    view.Select(14, 20);  // 14..15, 16..31, 32..33
    std::vector<std::u16string> hex;
    for (const THexOutput& output : PaintFrame())
        if (output.Colors == kHighlight && output.Kind == THexOutputKind::Tabbed)
            hex.push_back(output.Text);
    ASSERT_EQ(hex.size(), 3u);
    EXPECT_EQ(hex[0], u"0E\t0F");
    // A full line is 16 cells of two digits with 15 tabs between them, 47 characters.
    EXPECT_EQ(hex[1].size(), 16u * 3 - 1);
    EXPECT_EQ(hex[2], u"20\t21");
}

// The old selection lies in row 1, the new one (50 to 69) in rows 3 and 4. Row 2 must not be
// repainted. The two rectangles one pixel wide are the left edge of the old and the new current
// line. The lists are compared whole, so the order of the requests counts as well.
TEST_F(Selection, AChangeRepaintsOnlyTheRowsItTouches)
{
    ShowLines(100);
    view.Select(18, 3);
    // Drops what the first selection asked for.
    surface.ClearRecords();
    view.Select(50, 20);  // from row 1 to rows 3 and 4, the caret on 4
    EXPECT_EQ(surface.Invalidations, (std::vector<THexInvalidation>{{false, {1, kH, 592, 2 * kH}, false},
                                                                   {false, {1, 3 * kH, 592, 5 * kH}, false},
                                                                   {false, {0, kH, 1, 2 * kH}, false},
                                                                   {false, {0, 4 * kH, 1, 5 * kH}, false}}));
}

// The second block has the same size as the first, so the reset cannot depend on a change of
// length.
TEST_F(Selection, ANewBlockStartsUnselectedAtItsFirstByte)
{
    Show(40);
    view.Select(5, 10);
    Show(40);
    EXPECT_EQ(view.CaretOffset(), 0);
    EXPECT_EQ(view.SelectionLength(), 0);
    EXPECT_TRUE(view.SelectedBytes().empty());
}

// The matches are at 1, 5 and 8. Each search goes on from the match found before: after 8 it wraps
// forward to 1, and from there backward to 8 again. A search that finds nothing leaves the last
// selection, at 5, as it was.
TEST_F(Selection, FindSelectsEachMatchNextAndPrevious)
{
    // Gives the viewer a size of 0 while the block is replaced, so it has no bytes to read until
    // the new address and size are set.
    Show(0);
    block = {'x', 'a', 'b', 'x', 'x', 'a', 'b', 'x', 'a', 'b'};
    view.SetAddress(block.data());
    view.SetDataSize(static_cast<std::int64_t>(block.size()));
    const std::vector<std::uint8_t> pattern = {'a', 'b'};
    const struct {
        bool forward;
        std::uint64_t offset;
        bool wrapped;
    } steps[] = {{true, 1, false}, {true, 5, false}, {true, 8, false}, {true, 1, true}, {false, 8, true},
                 {false, 5, false}};
    for (const auto& step : steps) {
        const auto found = view.Find(pattern, step.forward);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->Offset, step.offset);
        EXPECT_EQ(found->Wrapped, step.wrapped);
        EXPECT_EQ(view.SelectionStart(), static_cast<std::int64_t>(step.offset));
        EXPECT_EQ(view.SelectionLength(), 2);
    }
    EXPECT_FALSE(view.Find(std::vector<std::uint8_t>{'z'}, true));
    EXPECT_EQ(view.SelectionStart(), 5);
}

TEST_F(Selection, GoToPutsTheCaretThereAndItsLineInView)
{
    ShowLines(100);
    view.Select(3, 4);
    view.GoToOffset(0x500);
    EXPECT_EQ(view.CaretOffset(), 0x500);
    EXPECT_EQ(view.SelectionLength(), 0);
    EXPECT_EQ(view.CurrentLine(), 0x50);
    EXPECT_LE(view.TopLine(), 0x50);
    EXPECT_GT(view.TopLine() + kRows - 1, 0x50);
}

TEST_F(Selection, PositionTextTable)
{
    ShowLines(100);
    EXPECT_EQ(view.PositionText(), "Offset 0x0 (0)");
    view.GoToOffset(31);
    EXPECT_EQ(view.PositionText(), "Offset 0x1F (31)");
    view.Select(31, 1);
    EXPECT_EQ(view.PositionText(), "Offset 0x1F (31); 1 byte selected");
    // Selects 16 to 31, so the caret and with it the offset stay at 31 while the count changes.
    view.Select(16, 16);
    EXPECT_EQ(view.PositionText(), "Offset 0x1F (31); 16 bytes selected");
    // Without a block there is no position, not even offset 0.
    view.SetAddress(nullptr);
    EXPECT_EQ(view.PositionText(), "");
}

} // namespace

namespace {

// The last line ends after its four bytes, with no padding where hex cells are absent. The caret
// is an index into the returned text, at the first hex digit of its byte, and -1 when there is no
// text.
TEST_F(Selection, TheVisibleTextReadsTheRowsInViewAndPointsAtTheCaret)
{
    Show(20);
    view.GoToOffset(17);
    const std::u16string text = view.VisibleText();
    EXPECT_EQ(text, u"00000000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ................\n"
                    u"00000010: 10 11 12 13 ....\n");
    ASSERT_GE(view.VisibleTextCaret(), 0);
    EXPECT_EQ(text.substr(static_cast<std::size_t>(view.VisibleTextCaret()), 2), u"11");
    view.SetAddress(nullptr);
    EXPECT_EQ(view.VisibleText(), u"");
    EXPECT_EQ(view.VisibleTextCaret(), -1);
}

// Going on "from the start" or "from the end" depends on the direction passed along with a wrapped
// result. When nothing was found the direction has no effect.
TEST(BcHexTexts, WhatEachActionDid)
{
    EXPECT_EQ(HexCopiedText(1, TBcHexCopyForm::Hex), "Copied 1 byte as hex.");
    EXPECT_EQ(HexCopiedText(12, TBcHexCopyForm::CArray), "Copied 12 bytes as a C array.");
    EXPECT_EQ(HexFindOutcomeText(std::nullopt, true), "Not found.");
    EXPECT_EQ(HexFindOutcomeText(TBcHexFindResult{0x1F, false}, true), "Found at offset 0x1F.");
    EXPECT_EQ(HexFindOutcomeText(TBcHexFindResult{2, true}, true), "Found at offset 0x2, going on from the start.");
    EXPECT_EQ(HexFindOutcomeText(TBcHexFindResult{2, true}, false), "Found at offset 0x2, going on from the end.");
}

} // namespace

namespace {

// The length is cut at the block's end: 30 and 100 leave 10 bytes. The limit case would overflow
// if start and length were simply added. A negative start moves to 0 and keeps its length of 5,
// and an empty selection reports the caret as its start.
TEST_F(Selection, SelectAndGoToAreClampedToTheBlock)
{
    Show(40);
    const struct {
        const char* name;
        std::int64_t start;
        std::int64_t length;
        std::int64_t selectedStart;
        std::int64_t selectedLength;
    } cases[] = {
        {"past the end", 30, 100, 30, 10},
        {"a length at the type's limit", 5, std::numeric_limits<std::int64_t>::max(), 5, 35},
        {"before the start", -10, 5, 0, 5},
        {"nothing", 3, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the caret at 0, the start that the empty case expects back.
        view.GoToOffset(0);
        view.Select(c.start, c.length);
        EXPECT_EQ(view.SelectionStart(), c.selectedStart);
        EXPECT_EQ(view.SelectionLength(), c.selectedLength);
    }
    // The last byte is the furthest the caret can go, so 40 bytes give 39.
    view.GoToOffset(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(view.CaretOffset(), 39);
    view.GoToOffset(-1);
    EXPECT_EQ(view.CaretOffset(), 0);
}

} // namespace
