/*
 * Computes the grid of a hex view from the font and client size, and builds the texts of one row.
 * MeasureHexCell has to run before CalcLayout, and CalcLayout before the line functions, since
 * LineByteCount divides by BytesPerLine. The text functions return views into the caller's buffer,
 * valid only until that buffer changes.
 */
#include "bc/BcHexLayout.h"

#include <algorithm>

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr int kAddressColumns = 10;
constexpr int kMaxBytesPerLine = 32;

// A byte takes three cells in the hex column, and one more when the
// character column is shown.
int ColumnDivisor(bool showCharacters) { return showCharacters ? 4 : 3; }

} // namespace

void MeasureHexCell(TBcHexLayout& layout, int heightOfA, int widthOfD)
{
    layout.ItemHeight = heightOfA + 2;
    layout.ItemWidth = widthOfD + 1;
}

void CalcLayout(TBcHexLayout& layout, int clientWidth, int clientHeight, bool showAddress,
                bool showCharacters, std::int64_t dataSize)
{
    if (layout.ItemHeight < 1 || layout.ItemWidth < 1)
        return;
    // The extra row covers a partly visible one: 600 pixels at 15 per row give 41.
    layout.VisibleLines = clientHeight / layout.ItemHeight + 1;
    int columns = clientWidth / layout.ItemWidth;
    if (showAddress)
        columns -= kAddressColumns;
    // With cells of 8 pixels, a 592 pixel client has 74 columns, 64 after the address, so 16 bytes
    // with characters shown. The lower bound of 1 keeps the divisions below valid in a very narrow
    // window.
    layout.BytesPerLine = std::clamp(columns / ColumnDivisor(showCharacters), 1, kMaxBytesPerLine);
    std::int64_t lines = dataSize / layout.BytesPerLine;
    if (dataSize % layout.BytesPerLine != 0)
        ++lines;
    layout.LineCount = static_cast<int>(lines);
}

int LineByteCount(const TBcHexLayout& layout, std::int64_t dataSize, int line)
{
    int remainder = static_cast<int>(dataSize % layout.BytesPerLine);
    // A remainder of 0 means the last line is full, not empty.
    return line == layout.LineCount - 1 && remainder > 0 ? remainder : layout.BytesPerLine;
}

int AddressColumnWidth(const TBcHexLayout& layout, bool showAddress)
{
    return showAddress ? kAddressColumns * layout.ItemWidth : 0;
}

int HexColumnLeft(const TBcHexLayout& layout, bool showAddress)
{
    return 1 + AddressColumnWidth(layout, showAddress);
}

int HexTabStop(const TBcHexLayout& layout) { return 3 * layout.ItemWidth; }

int CharColumnLeft(const TBcHexLayout& layout, bool showAddress)
{
    return AddressColumnWidth(layout, showAddress) + HexTabStop(layout) * layout.BytesPerLine;
}

const std::uint8_t* GetLineData(const void* address, const TBcHexLayout& layout, int line)
{
    // Widened before multiplying, as the offset of a late line can exceed an int.
    return static_cast<const std::uint8_t*>(address) +
           static_cast<std::int64_t>(line) * layout.BytesPerLine;
}

std::u16string_view GetLineAddress(std::u16string& buffer, const void* address,
                                   const TBcHexLayout& layout, int line, bool displayOffset)
{
    // Offsets wrap at 32 bits, as the column has room for eight digits.
    std::uint32_t value = static_cast<std::uint32_t>(line) * static_cast<std::uint32_t>(layout.BytesPerLine);
    if (!displayOffset)
        value += static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
    buffer.assign(kAddressTextLength, u':');
    for (int i = 7; i >= 0; --i, value >>= 4)
        buffer[static_cast<std::size_t>(i)] = kHexDigits[value & 0xF];
    return buffer;
}

std::u16string_view GetLineHex(std::u16string& buffer, const std::uint8_t* bytes, int count)
{
    buffer.clear();
    for (int i = 0; i < count; ++i) {
        buffer += kHexDigits[bytes[i] >> 4];
        buffer += kHexDigits[bytes[i] & 0xF];
        // The TAB puts each byte on the grid of HexTabStop, whatever the width of its digits.
        buffer += u'\t';
    }
    return buffer;
}
