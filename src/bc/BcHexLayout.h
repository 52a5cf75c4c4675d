// The hex view's geometry and line texts: plain functions of the font
// measure, the client size, the show flags and the block, with no window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TBcHexLayout {
    int ItemWidth = 0;     // character cell width; the unit of every column
    int ItemHeight = 0;    // row height
    int BytesPerLine = 0;  // 1 .. 32 once computed
    int VisibleLines = 0;  // rows drawn, the partly visible bottom row included
    int LineCount = 0;
};

// Row height from the height of "A", cell width from the width of "D"; no
// other glyph is measured, so a proportional font is laid out on this grid.
void MeasureHexCell(TBcHexLayout& layout, int heightOfA, int widthOfD);

// Does nothing until a font has been measured.
void CalcLayout(TBcHexLayout& layout, int clientWidth, int clientHeight, bool showAddress,
                bool showCharacters, std::int64_t dataSize);

// Bytes on `line`: a full line, except a shorter last line.
int LineByteCount(const TBcHexLayout& layout, std::int64_t dataSize, int line);

// Column geometry. Rows begin one pixel in; the character column does not.
int AddressColumnWidth(const TBcHexLayout& layout, bool showAddress);
int HexColumnLeft(const TBcHexLayout& layout, bool showAddress);
int HexTabStop(const TBcHexLayout& layout);
int CharColumnLeft(const TBcHexLayout& layout, bool showAddress);

inline constexpr int kAddressTextLength = 9;

const std::uint8_t* GetLineData(const void* address, const TBcHexLayout& layout, int line);

// Eight upper-case hex digits and a colon: the line's offset, or the low
// 32 bits of its memory address, so the column keeps one width everywhere.
// Built into `buffer`, which is reused row after row.
std::u16string_view GetLineAddress(std::u16string& buffer, const void* address,
                                   const TBcHexLayout& layout, int line, bool displayOffset);

// Two digits and a TAB per byte; only 3 * count - 1 characters are drawn.
std::u16string_view GetLineHex(std::u16string& buffer, const std::uint8_t* bytes, int count);
