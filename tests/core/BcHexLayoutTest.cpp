// The hex view's geometry and line texts, with no window at all.
#include "bc/BcHexLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

constexpr int kW = 8;   // cell width
constexpr int kH = 15;  // row height

// A layout whose cell is exactly kW by kH. MeasureHexCell adds two pixels to the glyph height and
// one to the width, so the arguments are that much smaller.
TBcHexLayout Measured()
{
    TBcHexLayout layout;
    MeasureHexCell(layout, kH - 2, kW - 1);
    return layout;
}

// Takes the width in cells to keep the expected values free of pixels. The height of 100 and the
// size of 0 have no part in the result.
int BytesPerLine(int widthInCells, bool showAddress, bool showCharacters)
{
    TBcHexLayout layout = Measured();
    CalcLayout(layout, widthInCells * kW, 100, showAddress, showCharacters, 0);
    return layout.BytesPerLine;
}

TEST(BcHexLayout, MeasuresCellFromTwoGlyphs)
{
    TBcHexLayout layout;
    MeasureHexCell(layout, 13, 7);
    EXPECT_EQ(layout.ItemHeight, 15);
    EXPECT_EQ(layout.ItemWidth, 8);
}

TEST(BcHexLayout, BytesPerLineFollowWidthAndColumns)
{
    // The address takes 10 cells and each byte 3 for its hex and 1 for its character: 16 bytes
    // with both columns need 10 + 4 * 16 = 74 cells. Three cells more are still one short of
    // another byte.
    for (int k = 1; k <= 32; ++k) {
        EXPECT_EQ(BytesPerLine(10 + 4 * k, true, true), k) << k;
        EXPECT_EQ(BytesPerLine(10 + 4 * k + 3, true, true), k) << k;  // a partial byte does not count
        EXPECT_EQ(BytesPerLine(10 + 3 * k, true, false), k) << k;
        EXPECT_EQ(BytesPerLine(4 * k, false, true), k) << k;
        EXPECT_EQ(BytesPerLine(3 * k, false, false), k) << k;
    }
    // Narrower than the address column plus one byte: still one byte.
    EXPECT_EQ(BytesPerLine(0, true, true), 1);
    EXPECT_EQ(BytesPerLine(5, true, true), 1);
    // Very wide: at most 32.
    EXPECT_EQ(BytesPerLine(1000, true, true), 32);
}

TEST(BcHexLayout, VisibleLinesCountThePartialBottomRow)
{
    const struct {
        int height;
        int rows;
    } cases[] = {{0, 1}, {14, 1}, {15, 2}, {16, 2}, {150, 11}, {151, 11}};
    for (auto c : cases) {
        TBcHexLayout layout = Measured();
        CalcLayout(layout, 600, c.height, true, true, 0);
        EXPECT_EQ(layout.VisibleLines, c.rows) << c.height;
    }
}

TEST(BcHexLayout, LineCountRoundsUpAndLastLineHoldsTheRest)
{
    const struct {
        std::int64_t size;
        int lines;
        int lastLineBytes;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {5, 1, 5}, {16, 1, 16}, {17, 2, 1}, {48, 3, 16}, {50, 4, 2}};
    for (auto c : cases) {
        TBcHexLayout layout = Measured();
        // A width that fits exactly 16 bytes a line, so 50 bytes make three full lines and one of
        // 2.
        CalcLayout(layout, (10 + 4 * 16) * kW, 100, true, true, c.size);
        ASSERT_EQ(layout.BytesPerLine, 16);
        EXPECT_EQ(layout.LineCount, c.lines) << c.size;
        // An empty block has no last line to ask about.
        if (c.lines > 0) {
            EXPECT_EQ(LineByteCount(layout, c.size, c.lines - 1), c.lastLineBytes) << c.size;
            EXPECT_EQ(LineByteCount(layout, c.size, 0), c.lines == 1 ? c.lastLineBytes : 16) << c.size;
        }
    }
    // Large blocks: a 64-bit size, a 32-bit line count.
    TBcHexLayout layout = Measured();
    // At 32 bytes a line, 2^35 bytes fill 2^30 lines and the extra byte starts one more, which
    // still fits an int.
    CalcLayout(layout, (10 + 4 * 32) * kW, 100, true, true, (std::int64_t{1} << 35) + 1);
    EXPECT_EQ(layout.LineCount, (1 << 30) + 1);
}

TEST(BcHexLayout, NothingIsComputedBeforeTheFontIsMeasured)
{
    TBcHexLayout layout;
    // MeasureHexCell has to run first; until then CalcLayout leaves the counts at zero instead of
    // dividing by an unknown cell size.
    CalcLayout(layout, 600, 150, true, true, 1000);
    EXPECT_EQ(layout.BytesPerLine, 0);
    EXPECT_EQ(layout.VisibleLines, 0);
    EXPECT_EQ(layout.LineCount, 0);
}

TEST(BcHexLayout, ColumnGeometry)
{
    TBcHexLayout layout = Measured();
    CalcLayout(layout, (10 + 4 * 16) * kW, 150, true, true, 0);
    EXPECT_EQ(AddressColumnWidth(layout, true), 10 * kW);
    EXPECT_EQ(AddressColumnWidth(layout, false), 0);
    EXPECT_EQ(HexColumnLeft(layout, true), 1 + 10 * kW);
    EXPECT_EQ(HexColumnLeft(layout, false), 1);
    EXPECT_EQ(HexTabStop(layout), 3 * kW);
    // The character column has no one-pixel margin.
    EXPECT_EQ(CharColumnLeft(layout, true), 10 * kW + 3 * kW * 16);
    EXPECT_EQ(CharColumnLeft(layout, false), 3 * kW * 16);
}

TEST(BcHexLayout, AddressTextIsNineCharacters)
{
    TBcHexLayout layout = Measured();
    layout.BytesPerLine = 16;
    std::u16string buffer;
    // With the last argument true the text is an offset from the block's start, so no block is
    // needed; with false it is the line's address in memory.
    EXPECT_EQ(GetLineAddress(buffer, nullptr, layout, 0, true), u"00000000:");
    EXPECT_EQ(GetLineAddress(buffer, nullptr, layout, 2, true), u"00000020:");
    EXPECT_EQ(GetLineAddress(buffer, nullptr, layout, 0x0ABCDEF1, true), u"ABCDEF10:");
    // Offsets wrap at 32 bits.
    EXPECT_EQ(GetLineAddress(buffer, nullptr, layout, 0x10000001, true), u"00000010:");

    alignas(16) static std::array<std::uint8_t, 64> block{};
    // Cut to 32 bits because the text has room for eight digits only, also where pointers are
    // wider.
    const auto base = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(block.data()));
    for (int line : {0, 1, 3}) {
        // Filled with nine colons; the loop overwrites the first eight from the right with hex
        // digits and leaves the last as the separator.
        std::u16string expected(9, u':');
        std::uint32_t value = base + static_cast<std::uint32_t>(line) * 16;
        for (int i = 7; i >= 0; --i, value >>= 4)
            expected[static_cast<std::size_t>(i)] = u"0123456789ABCDEF"[value & 0xF];
        EXPECT_EQ(GetLineAddress(buffer, block.data(), layout, line, false), expected) << line;
    }
}

TEST(BcHexLayout, HexTextHasTwoUpperCaseDigitsAndATabPerByte)
{
    const std::uint8_t bytes[] = {0x00, 0x0F, 0xAB, 0xFF, 0x7E};
    // Old content shows that each call replaces the buffer instead of adding to it.
    std::u16string buffer = u"left over from an earlier, longer line";
    EXPECT_EQ(GetLineHex(buffer, bytes, 5), u"00\t0F\tAB\tFF\t7E\t");
    EXPECT_EQ(GetLineHex(buffer, bytes + 2, 1), u"AB\t");
    EXPECT_EQ(GetLineHex(buffer, bytes, 0), u"");
}

TEST(BcHexLayout, LineDataStartsAtTheLinesOffset)
{
    TBcHexLayout layout = Measured();
    layout.BytesPerLine = 7;
    static const std::uint8_t block[30] = {};
    EXPECT_EQ(GetLineData(block, layout, 0), block);
    EXPECT_EQ(GetLineData(block, layout, 3), block + 21);
}

} // namespace
