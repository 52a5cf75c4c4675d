// What one frame draws: outputs per row, their positions, texts, clipping
// and colours, and that no byte outside the block is read.
#include "BcHexViewerTestFixture.h"

#include "core/Assertion.h"

#include <string>

namespace {

using Paint = BcHexViewerTest;

constexpr TBcTextColors kDefaultText{clWindowText, clWindow};
constexpr TBcTextColors kDefaultChars{clHighlight, clWindow};

// A blank row is one empty opaque text output that clears everything right of the mark column.
// Callers pass 592 for the right edge below rows with an address, and 593 when the frame is blank
// from the top.
void ExpectBlankRow(const THexOutput& out, int row, int right)
{
    SCOPED_TRACE("blank row " + std::to_string(row));
    EXPECT_EQ(out.Kind, THexOutputKind::Text);
    EXPECT_EQ(out.X, 1);
    EXPECT_EQ(out.Y, row * 15);
    EXPECT_EQ(out.Clip, (TBcHexRect{1, row * 15, right, row * 15 + 15}));
    EXPECT_TRUE(out.Text.empty());
    // The text colour is left unchecked, as an empty text shows none of it.
    EXPECT_EQ(out.Colors.Back, clWindow);
}

// The mark column is filled whole; the current line's strip follows.
void ExpectMarkerColumn(const THexOutput* out, int clientHeight, int markedRow)
{
    EXPECT_EQ(out[0].Clip, (TBcHexRect{0, 0, 1, clientHeight}));
    EXPECT_EQ(out[0].Colors, (TBcTextColors{clWindow, clWindow}));
    // A negative row means no strip was drawn. The caller's vector may end at out[0], so out[1]
    // must not be touched.
    if (markedRow < 0)
        return;
    EXPECT_EQ(out[1].Clip, (TBcHexRect{0, markedRow * 15, 1, markedRow * 15 + 15}));
    EXPECT_EQ(out[1].Colors, (TBcTextColors{clHighlight, clHighlight}));
}

TEST_F(Paint, FrameOfAShortBlock)
{
    Show(40);  // 16 + 16 + 8 bytes
    const auto& out = PaintFrame();
    // Three rows of three outputs, one extra clearing, eight blank rows and two for the mark
    // column make 20.
    ASSERT_EQ(out.size(), 3u * 3 + 1 + 8 + 2);
    const int counts[] = {16, 16, 8};
    // The extra output comes after the address of row 2, so all three rows still begin at
    // multiples of three.
    const std::size_t firstOutput[] = {0, 3, 6};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const std::size_t first = firstOutput[row];
        const THexOutput& address = out[first];
        // The short last line clears its whole hex column first.
        const THexOutput& hex = out[first + (row == 2 ? 2 : 1)];
        const THexOutput& chars = out[first + (row == 2 ? 3 : 2)];
        const int top = row * kH, n = counts[row];

        EXPECT_EQ(address.Kind, THexOutputKind::Text);
        EXPECT_EQ(address.X, 1);
        EXPECT_EQ(address.Y, top);
        EXPECT_EQ(address.Clip, (TBcHexRect{1, top, 1 + 10 * kW, top + kH}));
        EXPECT_EQ(address.Text, row == 0 ? u"00000000:" : row == 1 ? u"00000010:" : u"00000020:");
        EXPECT_EQ(address.Colors, kDefaultText);

        EXPECT_EQ(hex.Kind, THexOutputKind::Tabbed);
        EXPECT_EQ(hex.X, 1 + 10 * kW);
        EXPECT_EQ(hex.Y, top);
        EXPECT_EQ(hex.TabOrigin, 1 + 10 * kW);
        EXPECT_EQ(hex.TabStop, 3 * kW);
        // Each byte takes two digits and a TAB, less the final TAB: 47 characters for 16 bytes, 23
        // for 8.
        EXPECT_EQ(hex.Text.size(), static_cast<std::size_t>(3 * n - 1));
        EXPECT_EQ(hex.Text.substr(0, 6), row == 0 ? u"00\t01\t" : row == 1 ? u"10\t11\t" : u"20\t21\t");
        EXPECT_EQ(hex.Colors, kDefaultText);

        EXPECT_EQ(chars.Kind, THexOutputKind::Bytes);
        // 80 + 384 = 464. This column does not add the pixel of the mark column, unlike the
        // address and hex columns.
        EXPECT_EQ(chars.X, 10 * kW + 3 * kW * 16);
        EXPECT_EQ(chars.Y, top);
        EXPECT_EQ(chars.Clip, (TBcHexRect{10 * kW + 3 * kW * 16, top, 592, top + kH}));
        // The pointer must lead into the block itself, so the view paints the caller's memory
        // without copying it.
        EXPECT_EQ(chars.Bytes, block.data() + row * 16);
        EXPECT_EQ(chars.ByteCount, static_cast<std::size_t>(n));
        EXPECT_EQ(chars.Colors, kDefaultChars);
    }
    EXPECT_EQ(out[8].Text, u"20\t21\t22\t23\t24\t25\t26\t27");  // the last TAB is not drawn
    EXPECT_EQ(out[7].Kind, THexOutputKind::Text);
    // Runs from the hex column's left edge at 81 to the characters at 464, so nothing old remains
    // beside the short text.
    EXPECT_EQ(out[7].Clip, (TBcHexRect{81, 30, 10 * kW + 3 * kW * 16, 45}));
    EXPECT_TRUE(out[7].Text.empty());
    EXPECT_EQ(out[7].Colors.Back, clWindow);
    // Rows 3 to 10 are outputs 10 to 17, which leaves 18 and 19 for the mark column.
    for (int row = 3; row < kRows; ++row)
        ExpectBlankRow(out[10 + static_cast<std::size_t>(row) - 3], row, 592);
    ExpectMarkerColumn(&out[18], 150, 0);
}

TEST_F(Paint, ColumnsFollowTheShowFlags)
{
    const struct {
        bool address, characters;
        int bytesPerLine, outputsPerRow, hexLeft;
    } cases[] = {
        {true, true, 16, 3, 81},   // 74 cells: (74 - 10) / 4
        {true, false, 21, 2, 81},  // (74 - 10) / 3
        {false, true, 18, 2, 1},   // 74 / 4
        {false, false, 24, 1, 1},  // 74 / 3
    };
    // Large enough for every case: 11 rows of 24 bytes need 264. With no blank or short rows, each
    // row has the same number of outputs.
    Show(1000);
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.address) + std::to_string(c.characters));
        view.SetShowAddress(c.address);
        view.SetShowCharacters(c.characters);
        // The show flags alone keep the old bytes per line, so the new column widths need this
        // call to take effect.
        view.Resized();
        ASSERT_EQ(view.Layout().BytesPerLine, c.bytesPerLine);
        const auto& out = PaintFrame();
        ASSERT_EQ(out.size(), static_cast<std::size_t>(kRows * c.outputsPerRow + 2));
        const THexOutput& hex = out[c.address ? 1 : 0];
        EXPECT_EQ(hex.X, c.hexLeft);
        EXPECT_EQ(hex.TabOrigin, c.hexLeft);
        EXPECT_EQ(hex.Text.size(), static_cast<std::size_t>(3 * c.bytesPerLine - 1));
        if (c.characters) {
            const THexOutput& chars = out[static_cast<std::size_t>(c.outputsPerRow) - 1];
            EXPECT_EQ(chars.X, (c.address ? 10 * kW : 0) + 3 * kW * c.bytesPerLine);
            EXPECT_EQ(chars.Clip.Right, c.address ? 592 : 593);
            EXPECT_EQ(chars.ByteCount, static_cast<std::size_t>(c.bytesPerLine));
        }
    }
}

TEST_F(Paint, ShowFlagsRepaintWithTheOldBytesPerLine)
{
    Show(1000);
    view.SetShowCharacters(false);
    // Erased, as the columns move.
    EXPECT_EQ(surface.Invalidations, (std::vector<THexInvalidation>{{false, {0, 0, 592, 150}, true}}));
    surface.ClearRecords();
    view.SetShowCharacters(false);
    EXPECT_TRUE(surface.Invalidations.empty());
    EXPECT_EQ(view.Layout().BytesPerLine, 16);
    EXPECT_EQ(PaintFrame()[1].Text.size(), 3u * 16 - 1);
    // Setting the same size again still works out the layout anew: without characters (74 - 10) /
    // 3 gives 21.
    view.SetDataSize(1000);
    EXPECT_EQ(view.Layout().BytesPerLine, 21);
}

TEST_F(Paint, AllRowsBlankWithoutReadableBytes)
{
    const auto expectBlankFrame = [this](const char* what) {
        SCOPED_TRACE(what);
        const auto& out = PaintFrame();
        // One output per blank row and one for the column fill. No line is marked, so there is no
        // strip.
        ASSERT_EQ(out.size(), static_cast<std::size_t>(kRows + 1));
        for (int row = 0; row < kRows; ++row)
            ExpectBlankRow(out[static_cast<std::size_t>(row)], row, 593);
        ExpectMarkerColumn(&out[kRows], 150, -1);
    };
    expectBlankFrame("before any block");

    static const std::uint8_t nothing = 0;
    view.SetAddress(&nothing);
    view.SetDataSize(0);
    EXPECT_TRUE(view.Active());
    EXPECT_EQ(view.Layout().LineCount, 0);
    expectBlankFrame("empty block");

    // A size without an address: nothing is read through the null pointer.
    view.SetAddress(nullptr);
    // Set after the address is null. In the other order the view would briefly claim 100 bytes at
    // a one-byte variable.
    view.SetDataSize(100);
    EXPECT_EQ(view.Layout().LineCount, 7);
    expectBlankFrame("null address with a size");
}

TEST_F(Paint, ExactMultipleEndsWithAFullLine)
{
    Show(32);
    const auto& out = PaintFrame();
    // With no short line there is no extra clearing output, so output 5 holds the characters of
    // row 1 and output 6 is already the first blank row.
    EXPECT_EQ(out[5].ByteCount, 16u);
    EXPECT_EQ(out[5].Bytes + 16, block.data() + block.size());
    ExpectBlankRow(out[6], 2, 592);
}

TEST_F(Paint, AddressModeShowsTheBlocksAddress)
{
    Show(40);
    view.SetDisplayOffset(false);
    const auto& out = PaintFrame();
    std::u16string buffer;
    EXPECT_EQ(out[3].Text, GetLineAddress(buffer, block.data(), view.Layout(), 1, false));
    // Guards against both sides of the comparison above falling back to offsets.
    EXPECT_NE(out[3].Text, u"00000010:");
}

TEST_F(Paint, ColoursReachTheirColumns)
{
    Show(40);
    // Three different colours, so two swapped columns would be noticed.
    const TBcColor red = RgbColor(255, 0, 0), green = RgbColor(0, 128, 0), blue = RgbColor(0, 0, 255);
    const TBcColor back = RgbColor(250, 250, 240);
    view.SetAddressColor(red);
    view.SetHexDataColor(green);
    view.SetAnsiCharColor(blue);
    view.SetColor(back);
    EXPECT_EQ(view.GetViewColor(0), red);
    EXPECT_EQ(view.HexDataColor(), green);
    const auto& out = PaintFrame();
    EXPECT_EQ(out[0].Colors, (TBcTextColors{red, back}));
    EXPECT_EQ(out[1].Colors, (TBcTextColors{green, back}));
    EXPECT_EQ(out[2].Colors, (TBcTextColors{blue, back}));
    // Blank rows take the hex data colour, although they have no text to show it.
    EXPECT_EQ(out[10].Colors, (TBcTextColors{green, back}));  // a blank row
}

TEST_F(Paint, ColourWritesRepaintOnlyOnChange)
{
    EXPECT_EQ(view.AddressColor(), clWindowText);
    EXPECT_EQ(view.HexDataColor(), clWindowText);
    EXPECT_EQ(view.AnsiCharColor(), clHighlight);
    EXPECT_EQ(view.Color(), clWindow);
    surface.ClearRecords();
    view.SetAnsiCharColor(clHighlight);
    EXPECT_TRUE(surface.Invalidations.empty());
    view.SetAnsiCharColor(clBtnFace);
    EXPECT_EQ(surface.Invalidations.size(), 1u);
}

// Valid indexes are 0 to 2, and the cases try the nearest value on either side. Reading and
// writing have separate checks, so each has its own message, compared in full.
TEST_F(Paint, ColourIndexOutOfRangeFailsAnAssertion)
{
    const struct {
        int index;
        bool write;
        const char* message;
    } cases[] = {
        {3, false, "Assertion failure (src/BcHexViewer, line 182)"},
        {-1, false, "Assertion failure (src/BcHexViewer, line 182)"},
        {3, true, "Assertion failure (src/BcHexViewer, line 454)"},
        {-1, true, "Assertion failure (src/BcHexViewer, line 454)"},
    };
    for (auto c : cases) {
        try {
            if (c.write)
                view.SetViewColor(c.index, 0);
            else
                view.GetViewColor(c.index);
            // Reached when the call returns normally; without it a missing check would pass
            // unnoticed.
            ADD_FAILURE() << "no assertion failure for " << c.index;
        } catch (const EAssertionFailed& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(Paint, LayoutWaitsForTheFirstFontMeasure)
{
    // The fixture's own view was measured in SetUp, so this test needs a separate pair.
    THexRecordingSurface fresh;
    TBcHexViewer unmeasured(fresh);
    std::vector<std::uint8_t> bytes(100);
    unmeasured.SetAddress(bytes.data());
    unmeasured.SetDataSize(100);
    EXPECT_EQ(unmeasured.Layout().LineCount, 0);
    // No lines gives a maximum of 0 - 1. Once measured, 100 bytes make 7 lines and a maximum of 6.
    EXPECT_EQ(fresh.ScrollMax, -1);
    unmeasured.FontChanged();
    EXPECT_EQ(unmeasured.Layout().LineCount, 7);
    EXPECT_EQ(fresh.ScrollMax, 6);
    EXPECT_EQ(fresh.Invalidations.back(), (THexInvalidation{true, {}, false}));
}

TEST_F(Paint, MarkFollowsTheCurrentLine)
{
    ShowLines(100);
    view.KeyDown(kVkDown);
    // No scroll: both strips, without erasing (the paint fills them).
    EXPECT_EQ(surface.Invalidations, (std::vector<THexInvalidation>{{false, {0, 0, 1, 15}, false},
                                                                   {false, {0, 15, 1, 30}, false}}));
    const auto& out = PaintFrame();
    // The mark column is painted last, so it is found from the end of the list whatever the rows
    // above it contain.
    ExpectMarkerColumn(&out[out.size() - 2], 150, 1);

    view.SetShowLineMarker(false);
    // The fill of the column stays and just the strip goes: 33 row outputs and one more.
    EXPECT_EQ(PaintFrame().size(), static_cast<std::size_t>(kRows * 3 + 1));
}

} // namespace
