/*
 * Shows a block of memory as rows of address, hex digits and characters, drawing through the
 * surface it is given. The block is either the caller's memory, set by address and size, or a copy
 * loaded into FBuffer, and both ways end in SetAddress and SetDataSize. The data size, the client
 * size and the font cell feed FLayout, from which painting, scrolling and keyboard steps take
 * their numbers, so a layout must be calculated before rows appear. Keys move FCurrentLine and
 * pull FTopLine along, while the scroll bar moves FTopLine alone.
 */
#include "bc/BcHexViewer.h"

#include "core/Assertion.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace {

const std::string kUnit = "src/BcHexViewer";
constexpr int kGetViewColorLine = 182;
constexpr int kSetViewColorLine = 454;
// Must equal the length of FViewColors, since both index checks below rely on it.
constexpr int kViewColorCount = 3;

// The stream from its beginning, whatever its position was.
void ReadWholeStream(std::istream& stream, std::vector<std::uint8_t>& buffer)
{
    // A stream already read to its end carries failure flags that would make the seeks fail, so
    // they are cleared first.
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff length = stream.tellg();
    stream.seekg(0, std::ios::beg);
    // tellg returns -1 on failure, and a failed seek shows in the stream state; both are caught
    // before the length sizes the buffer.
    if (!stream || length < 0)
        throw std::runtime_error("Stream read error");
    // A 32-bit process cannot hold every file in memory.
    if (static_cast<std::uintmax_t>(length) > buffer.max_size())
        throw std::length_error("Stream too large to load: " + std::to_string(length) + " bytes");
    buffer.resize(static_cast<std::size_t>(length));
    // A source that ends early sets the fail state and throws. An empty source asks for zero bytes
    // and succeeds.
    if (!stream.read(reinterpret_cast<char*>(buffer.data()), length))
        throw std::runtime_error("Stream read error");
}

} // namespace

TBcHexViewer::TBcHexViewer(IBcHexViewSurface& surface) : FSurface(surface) {}

// Compares before writing, so setting a property to the value it already has costs no repaint. The
// field comes by reference, which lets flags and colours share the one path.
template <typename T> void TBcHexViewer::RepaintIfChanged(T& field, T value)
{
    if (value == field)
        return;
    field = value;
    FSurface.InvalidateAll();
}

void TBcHexViewer::SetAddress(const void* address)
{
    // A null address is the only thing that makes the viewer inactive; a size of zero does not.
    FActive = address != nullptr;
    FAddress = address;
    FSurface.InvalidateAll();
}

void TBcHexViewer::SetDataSize(std::int64_t size)
{
    if (size < 0)
        throw std::invalid_argument("Negative data size: " + std::to_string(size));
    FDataSize = size;
    // The layout takes its line count from FDataSize and the scroll range takes its maximum from
    // the layout, so the three steps must keep this order.
    CalcLayout();
    FSurface.InvalidateAll();
    UpdateScrollRange();
}

// A failed load leaves nothing shown: the block shown before may have lived
// in the buffer that is now gone.
template <typename Fill> void TBcHexViewer::LoadIntoBuffer(Fill fill)
{
    // The old block is freed before the new one is read, so the two are not held in memory
    // together. Until ShowBuffer or the handler below runs, FAddress may still point at the freed
    // block.
    ReleaseBuffer();
    try {
        fill(FBuffer);
    } catch (...) {
        // The fill may have grown the buffer before it failed, so it is emptied again before the
        // address and size are reset.
        ReleaseBuffer();
        SetAddress(nullptr);
        SetDataSize(0);
        throw;
    }
    ShowBuffer();
}

void TBcHexViewer::ShowBuffer()
{
    // An empty load counts as no block at all: the null address makes the viewer inactive,
    // whatever pointer an empty vector would return.
    SetAddress(FBuffer.empty() ? nullptr : FBuffer.data());
    SetDataSize(static_cast<std::int64_t>(FBuffer.size()));
}

// Swapping with a temporary gives the memory back at once, whereas clear() would keep the
// capacity.
void TBcHexViewer::ReleaseBuffer() { std::vector<std::uint8_t>().swap(FBuffer); }

void TBcHexViewer::LoadFromBytes(const void* bytes, std::size_t size)
{
    LoadIntoBuffer([bytes, size](std::vector<std::uint8_t>& buffer) {
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        // A null source leaves the buffer empty whatever the size says, and so shows nothing.
        if (first)
            buffer.assign(first, first + size);
    });
}

void TBcHexViewer::LoadFromStream(std::istream* stream)
{
    // Without a stream the block shown now stays, unlike a failed load, which clears it.
    if (!stream)
        return;
    LoadIntoBuffer([stream](std::vector<std::uint8_t>& buffer) { ReadWholeStream(*stream, buffer); });
}

void TBcHexViewer::LoadFromFile(const std::string& fileName)
{
    if (fileName == FFileName)
        return;
    // Building the path from char8_t makes the library take the name as UTF-8 and not in the
    // system's narrow encoding.
    const std::filesystem::path path(std::u8string(fileName.begin(), fileName.end()));
    std::error_code error;
    // The overload with an error code returns false where the other would throw, so an unreachable
    // name is ignored like a missing one.
    if (!std::filesystem::is_regular_file(path, error))
        return;
    FFileName = fileName;
    try {
        LoadIntoBuffer([&](std::vector<std::uint8_t>& buffer) {
            std::ifstream file(path, std::ios::binary);
            if (!file)
                throw std::runtime_error("Cannot open file \"" + fileName + "\"");
            ReadWholeStream(file, buffer);
        });
    } catch (...) {
        // Forgetting the name lets the same file be tried again; otherwise the comparison at the
        // top would ignore the next attempt.
        FFileName.clear();
        throw;
    }
}

void TBcHexViewer::ShowOffset(std::uint64_t offset)
{
    if (FLayout.BytesPerLine > 0)
        SetCurrentLine(static_cast<int>(std::min<std::uint64_t>(offset / static_cast<std::uint64_t>(FLayout.BytesPerLine),
                                                                std::numeric_limits<int>::max())));
}

void TBcHexViewer::SetCurrentLine(int line)
{
    // The comparison uses the clamped value, so pressing Down on the last line neither scrolls nor
    // repaints.
    const int clamped = ClampLine(line);
    if (clamped == FCurrentLine)
        return;
    const int previous = FCurrentLine;
    FCurrentLine = clamped;
    ScrollToCurrent();
    // After the scroll, so each strip lies where that line now stands.
    InvalidateMarker(previous);
    InvalidateMarker(FCurrentLine);
}

void TBcHexViewer::SetShowAddress(bool value) { SetColumnFlag(FShowAddress, value); }

void TBcHexViewer::SetShowCharacters(bool value) { SetColumnFlag(FShowCharacters, value); }

// The columns move: a repaint without erasing would leave text standing in
// the gaps that the rows do not paint.
void TBcHexViewer::SetColumnFlag(bool& flag, bool value)
{
    if (value == flag)
        return;
    flag = value;
    const TBcHexSize client = FSurface.ClientSize();
    FSurface.Invalidate({0, 0, client.Width, client.Height}, true);
}

void TBcHexViewer::SetDisplayOffset(bool value) { RepaintIfChanged(FDisplayOffset, value); }

void TBcHexViewer::SetShowLineMarker(bool value) { RepaintIfChanged(FShowLineMarker, value); }

void TBcHexViewer::SetColor(TBcColor value) { RepaintIfChanged(FColor, value); }

TBcColor TBcHexViewer::GetViewColor(int index) const
{
    // As an unsigned number a negative index becomes very large, so one comparison rejects both
    // ends of the range.
    if (static_cast<unsigned>(index) >= kViewColorCount)
        AssertionFailure(kUnit, kGetViewColorLine);
    return FViewColors[static_cast<std::size_t>(index)];
}

void TBcHexViewer::SetViewColor(int index, TBcColor value)
{
    if (static_cast<unsigned>(index) >= kViewColorCount)
        AssertionFailure(kUnit, kSetViewColorLine);
    RepaintIfChanged(FViewColors[static_cast<std::size_t>(index)], value);
}

void TBcHexViewer::Paint()
{
    // Rows start at x = 1 and the mark fills x = 0, so neither step paints over the other.
    const TBcHexSize client = FSurface.ClientSize();
    PaintRows(client);
    PaintMarkerColumn(client);
}

// Every visible row on every paint; the window clips to what is invalid.
void TBcHexViewer::PaintRows(TBcHexSize client)
{
    const int addressWidth = AddressColumnWidth(FLayout, FShowAddress);
    const TBcTextColors addressColors{FViewColors[0], FColor};
    const TBcTextColors hexColors{FViewColors[1], FColor};
    const TBcTextColors charColors{FViewColors[2], FColor};
    TBcHexRect rect{1, 0, 1 + client.Width, FLayout.ItemHeight};
    for (int row = 0; row < FLayout.VisibleLines; ++row) {
        // Added in 64 bits, since a top line near the largest int plus a row number would
        // overflow.
        const std::int64_t line = static_cast<std::int64_t>(FTopLine) + row;
        // The columns of the row before have moved Left to the right, so each row starts again at
        // 1.
        rect.Left = 1;
        // Without an address there is nothing to read, whatever the size.
        if (FActive && line < FLayout.LineCount) {
            const int index = static_cast<int>(line);
            if (FShowAddress) {
                rect.Right = rect.Left + addressWidth;
                FSurface.TextOutOpaque(rect.Left, rect.Top, rect,
                                       GetLineAddress(FLineAddr, FAddress, FLayout, index, FDisplayOffset),
                                       addressColors);
                // The hex column begins where the address column ended and may run to the client's
                // right edge.
                rect.Left = rect.Right;
                rect.Right = client.Width;
            }
            const int count = LineByteCount(FLayout, FDataSize, index);
            const std::uint8_t* bytes = GetLineData(FAddress, FLayout, index);
            // Repaints without erasing would leave a longer line's digits
            // standing after a short last line's.
            if (count < FLayout.BytesPerLine) {
                // The fill stops where the characters begin, or runs to the right edge when they
                // are hidden.
                const int hexRight = FShowCharacters ? CharColumnLeft(FLayout, FShowAddress) : rect.Right;
                FSurface.TextOutOpaque(rect.Left, rect.Top, {rect.Left, rect.Top, hexRight, rect.Bottom}, {},
                                       hexColors);
            }
            // The last TAB is never drawn.
            const std::u16string_view hex = GetLineHex(FHexData, bytes, count).substr(0, 3 * count - 1);
            // Tab stops are counted from the column's own left edge, so the digits keep their
            // spacing whatever the address width is.
            FSurface.TextOutTabbed(rect.Left, rect.Top, hex, HexTabStop(FLayout), rect.Left, hexColors);
            if (FShowCharacters) {
                rect.Left = CharColumnLeft(FLayout, FShowAddress);
                FSurface.TextOutOpaqueBytes(rect.Left, rect.Top, rect,
                                            {bytes, static_cast<std::size_t>(count)}, charColors);
            }
        } else {
            // Rows past the end, or all rows when inactive, are filled with background to remove
            // what an earlier block left there.
            FSurface.TextOutOpaque(1, rect.Top, rect, {}, hexColors);
        }
        rect.Top += FLayout.ItemHeight;
        rect.Bottom += FLayout.ItemHeight;
    }
}

// The rows leave the leftmost pixel column alone; it carries the current
// line's mark. Filling the whole column each time clears a mark that a
// scroll or a new block left behind.
void TBcHexViewer::PaintMarkerColumn(TBcHexSize client)
{
    FSurface.TextOutOpaque(0, 0, {0, 0, 1, client.Height}, {}, {FColor, FColor});
    // The current line can lie outside the visible rows after the scroll bar has moved, or past
    // the last line after a shorter block was set; in both cases no mark is drawn.
    const int row = FCurrentLine - FTopLine;
    if (!FShowLineMarker || !FActive || FCurrentLine >= FLayout.LineCount || row < 0 ||
        row >= FLayout.VisibleLines)
        return;
    const int top = row * FLayout.ItemHeight;
    FSurface.TextOutOpaque(0, top, {0, top, 1, top + FLayout.ItemHeight}, {}, {clHighlight, clHighlight});
}

void TBcHexViewer::FontChanged()
{
    // The cell must be measured before the layout is calculated from it, and the scroll range
    // follows from the new line count.
    MeasureHexCell(FLayout, FSurface.TextExtent(u"A").Height, FSurface.TextExtent(u"D").Width);
    CalcLayout();
    UpdateScrollRange();
    FSurface.InvalidateAll();
}

void TBcHexViewer::Resized()
{
    CalcLayout();
    UpdateScrollRange();
}

void TBcHexViewer::KeyDown(int key)
{
    if (!FActive)
        return;
    // Paging is worked out in 64 bits, so a step past either end gives an ordinary out-of-range
    // number for ClampLine and not an overflow.
    const std::int64_t current = FCurrentLine;
    std::int64_t line = 0;
    switch (key) {
    case kVkPrior: line = current - FLayout.VisibleLines; break;
    case kVkNext: line = current + FLayout.VisibleLines; break;
    // With no lines this gives -1, which ClampLine turns into 0.
    case kVkEnd: line = static_cast<std::int64_t>(FLayout.LineCount) - 1; break;
    case kVkHome: line = 0; break;
    case kVkUp: line = current - 1; break;
    case kVkDown: line = current + 1; break;
    default: return;
    }
    SetCurrentLine(ClampLine(line));
}

// The scroll bar moves the top line only; it acts with or without a block.
void TBcHexViewer::VScroll(int code)
{
    const std::int64_t top = FTopLine;
    std::int64_t target = top;
    switch (code) {
    case kSbLineUp: target = top - 1; break;
    case kSbLineDown: target = top + 1; break;
    case kSbPageUp: target = top - (FLayout.VisibleLines - 1); break;
    case kSbPageDown: target = top + (FLayout.VisibleLines - 1); break;
    // The message's 16 bits would stop the thumb at line 65535.
    case kSbThumbPosition:
    case kSbThumbTrack: target = FSurface.ScrollTrackPos(); break;
    // Other codes leave the target at the present top line, and ScrollToLine then returns at once.
    default: break;
    }
    ScrollToLine(target);
}

void TBcHexViewer::CalcLayout()
{
    // The call below needs its leading colons, because inside the class the plain name would find
    // this method and not the free function.
    const TBcHexSize client = FSurface.ClientSize();
    ::CalcLayout(FLayout, client.Width, client.Height, FShowAddress, FShowCharacters, FDataSize);
}

// The range counts top lines: the last line may stand alone in the top row.
void TBcHexViewer::UpdateScrollRange() { FSurface.SetScrollRange(FLayout.LineCount - 1); }

int TBcHexViewer::ClampLine(std::int64_t line) const
{
    // Without lines the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (FLayout.LineCount <= 0)
        return 0;
    return static_cast<int>(std::clamp<std::int64_t>(line, 0, FLayout.LineCount - 1));
}

// Keeps the current line in a row wholly inside the client area.
void TBcHexViewer::ScrollToCurrent()
{
    if (FCurrentLine < FTopLine)
        ScrollToLine(FCurrentLine);
    else if (FCurrentLine >= static_cast<std::int64_t>(FTopLine) + FLayout.VisibleLines - 1)
        ScrollToLine(static_cast<std::int64_t>(FCurrentLine) - FLayout.VisibleLines + 2);
}

// A move by one line shifts the pixels and repaints only the entering band;
// anything longer repaints everything.
void TBcHexViewer::ScrollToLine(std::int64_t target)
{
    const int line = ClampLine(target);
    if (line == FTopLine)
        return;
    // Positive when moving towards the start, which is also the direction the pixels travel: down
    // the window.
    const int delta = FTopLine - line;
    FTopLine = line;
    FSurface.SetScrollPos(FTopLine);
    if (delta != 1 && delta != -1) {
        FSurface.InvalidateAll();
        return;
    }
    const TBcHexSize client = FSurface.ClientSize();
    const int rowHeight = FLayout.ItemHeight;
    const bool forward = delta < 0;
    const TBcHexRect area = forward ? TBcHexRect{0, 0, client.Width, client.Height - rowHeight}
                                 : TBcHexRect{0, rowHeight, client.Width, client.Height};
    FSurface.ScrollPixels(area, delta * rowHeight);
    const TBcHexRect band = forward ? TBcHexRect{0, client.Height - rowHeight, client.Width, client.Height}
                                 : TBcHexRect{0, 0, client.Width, rowHeight};
    FSurface.Invalidate(band, false);
}

void TBcHexViewer::InvalidateMarker(int line)
{
    // A line scrolled out of view has no strip to repaint.
    const std::int64_t row = static_cast<std::int64_t>(line) - FTopLine;
    if (row < 0 || row >= FLayout.VisibleLines)
        return;
    const int top = static_cast<int>(row) * FLayout.ItemHeight;
    FSurface.Invalidate({0, top, 1, top + FLayout.ItemHeight}, false);
}
