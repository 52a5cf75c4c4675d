/*
 * Shows a block of memory as rows of address, hex digits and characters, and handles keys, mouse,
 * scrolling, selection and search on it. The block is either the caller's memory, given by address
 * and size, or a copy in FBuffer made by the load methods; both end in SetAddress and SetDataSize.
 * Input changes the caret, the anchor, the current line and the top line and marks parts of the
 * surface invalid, and Paint later draws from that state. FLayout underlies all of it: FontChanged
 * has to measure the font before there are lines and columns to work with.
 */
#include "bc/BcHexViewer.h"

#include "bc/BcHexCharacters.h"
#include "core/Assertion.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

const std::string kUnit = "src/BcHexViewer";
constexpr int kGetViewColorLine = 182;
constexpr int kSetViewColorLine = 454;
constexpr int kViewColorCount = 3;

// The stream from its beginning, whatever its position was.
void ReadWholeStream(std::istream& stream, std::vector<std::uint8_t>& buffer)
{
    // A stream already read to its end may carry failure flags, and with those set the seek and
    // tellg would fail.
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff length = stream.tellg();
    stream.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, so this has to come before the length is used as a size.
    if (!stream || length < 0)
        throw std::runtime_error("Stream read error");
    // A 32-bit process cannot hold every file in memory.
    if (static_cast<std::uintmax_t>(length) > buffer.max_size())
        throw std::length_error("Stream too large to load: " + std::to_string(length) + " bytes");
    buffer.resize(static_cast<std::size_t>(length));
    if (!stream.read(reinterpret_cast<char*>(buffer.data()), length))
        throw std::runtime_error("Stream read error");
}

} // namespace

TBcHexViewer::TBcHexViewer(IBcHexViewSurface& surface) : FSurface(surface) {}

template <typename T> void TBcHexViewer::RepaintIfChanged(T& field, T value)
{
    if (value == field)
        return;
    field = value;
    FSurface.InvalidateAll();
}

// Keeps the pointer without copying, so the memory must stay valid while it is shown. The size is
// left as it was: whoever changes blocks sets the new size next, before a paint reads by the old
// one.
void TBcHexViewer::SetAddress(const void* address)
{
    FActive = address != nullptr;
    FAddress = address;
    ResetCaret();
    FSurface.InvalidateAll();
}

void TBcHexViewer::SetDataSize(std::int64_t size)
{
    if (size < 0)
        throw std::invalid_argument("Negative data size: " + std::to_string(size));
    FDataSize = size;
    ResetCaret();
    // The layout comes before the scroll range, which is taken from its LineCount.
    CalcLayout();
    FSurface.InvalidateAll();
    UpdateScrollRange();
}

// A failed load leaves nothing shown: the block shown before may have lived
// in the buffer that is now gone.
template <typename Fill> void TBcHexViewer::LoadIntoBuffer(Fill fill)
{
    // The old bytes go before the new ones are read, so two blocks are not held at once. For the
    // same reason `fill` must not read from the buffer's former contents.
    ReleaseBuffer();
    try {
        fill(FBuffer);
    } catch (...) {
        ReleaseBuffer();
        SetAddress(nullptr);
        SetDataSize(0);
        throw;
    }
    ShowBuffer();
}

void TBcHexViewer::ShowBuffer()
{
    // An empty buffer is passed as null, which makes the viewer inactive instead of leaving it
    // with an address that has no bytes behind it.
    SetAddress(FBuffer.empty() ? nullptr : FBuffer.data());
    SetDataSize(static_cast<std::int64_t>(FBuffer.size()));
}

// Swapping with a temporary gives the storage back; clear() would keep the capacity.
void TBcHexViewer::ReleaseBuffer() { std::vector<std::uint8_t>().swap(FBuffer); }

void TBcHexViewer::LoadFromBytes(const void* bytes, std::size_t size)
{
    LoadIntoBuffer([bytes, size](std::vector<std::uint8_t>& buffer) {
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        // A null source leaves the buffer empty whatever `size` says, so nothing is shown.
        if (first)
            buffer.assign(first, first + size);
    });
}

void TBcHexViewer::LoadFromStream(std::istream* stream)
{
    if (!stream)
        return;
    LoadIntoBuffer([stream](std::vector<std::uint8_t>& buffer) { ReadWholeStream(*stream, buffer); });
}

void TBcHexViewer::LoadFromFile(const std::string& fileName)
{
    if (fileName == FFileName)
        return;
    // Going through char8_t makes the path read the name as UTF-8 instead of in the system's
    // narrow encoding.
    const std::filesystem::path path(std::u8string(fileName.begin(), fileName.end()));
    std::error_code error;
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
        // With the name left in place, a second try at the same file would return at the top as if
        // it were already loaded.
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
    // The cast turns a negative index into a huge one, so one comparison covers both ends: -1
    // becomes 4294967295 and fails like 3.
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
        const std::int64_t line = static_cast<std::int64_t>(FTopLine) + row;
        // The row before has moved Left along its columns.
        rect.Left = 1;
        // Without an address there is nothing to read, whatever the size.
        if (FActive && line < FLayout.LineCount) {
            const int index = static_cast<int>(line);
            if (FShowAddress) {
                rect.Right = rect.Left + addressWidth;
                FSurface.TextOutOpaque(rect.Left, rect.Top, rect,
                                       GetLineAddress(FLineAddr, FAddress, FLayout, index, FDisplayOffset),
                                       addressColors);
                rect.Left = rect.Right;
                rect.Right = client.Width;
            }
            const int count = LineByteCount(FLayout, FDataSize, index);
            const std::uint8_t* bytes = GetLineData(FAddress, FLayout, index);
            // Repaints without erasing would leave a longer line's digits
            // standing after a short last line's.
            if (count < FLayout.BytesPerLine) {
                // The fill stops at the character column, whose own drawing fills the rest up to
                // the right edge.
                const int hexRight = FShowCharacters ? CharColumnLeft(FLayout, FShowAddress) : rect.Right;
                FSurface.TextOutOpaque(rect.Left, rect.Top, {rect.Left, rect.Top, hexRight, rect.Bottom}, {},
                                       hexColors);
            }
            // The last TAB is never drawn.
            const std::u16string_view hex = GetLineHex(FHexData, bytes, count).substr(0, 3 * count - 1);
            // Counting tabs from the hex column's left edge puts byte n at n tab stops from there,
            // the grid that ByteAt and PaintSelection calculate with.
            FSurface.TextOutTabbed(rect.Left, rect.Top, hex, HexTabStop(FLayout), rect.Left, hexColors);
            if (FShowCharacters) {
                rect.Left = CharColumnLeft(FLayout, FShowAddress);
                FSurface.TextOutOpaqueBytes(rect.Left, rect.Top, rect,
                                            {bytes, static_cast<std::size_t>(count)}, charColors);
            }
            // Has to follow the plain drawing it covers and come before the next row, because it
            // takes this row's digits from FHexData.
            if (FSelected)
                PaintSelection(row, index, bytes, count);
        } else {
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
    // The current line can be out of sight, since the scroll bar moves the top line without it;
    // the row is then negative or past the last visible one.
    const int row = FCurrentLine - FTopLine;
    if (!FShowLineMarker || !FActive || FCurrentLine >= FLayout.LineCount || row < 0 ||
        row >= FLayout.VisibleLines)
        return;
    const int top = row * FLayout.ItemHeight;
    FSurface.TextOutOpaque(0, top, {0, top, 1, top + FLayout.ItemHeight}, {}, {clHighlight, clHighlight});
}

void TBcHexViewer::FontChanged()
{
    // Cell sizes first: the layout divides the client area by them, and the scroll range depends
    // on the layout.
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

void TBcHexViewer::KeyDown(int key, bool extend)
{
    if (!FActive)
        return;
    // Held in 64 bits so that a page step near the largest line number cannot overflow before
    // ClampLine cuts it back.
    const std::int64_t current = FCurrentLine;
    std::int64_t line = 0;
    switch (key) {
    case kVkPrior: line = current - FLayout.VisibleLines; break;
    case kVkNext: line = current + FLayout.VisibleLines; break;
    case kVkEnd: line = static_cast<std::int64_t>(FLayout.LineCount) - 1; break;
    case kVkHome: line = 0; break;
    case kVkUp: line = current - 1; break;
    case kVkDown: line = current + 1; break;
    default: return;
    }
    SetCurrentLine(ClampLine(line));
    if (FLayout.BytesPerLine <= 0)
        return;
    // Home and End reach the block's ends; the other keys keep the column.
    const std::int64_t perLine = FLayout.BytesPerLine;
    // Built from the line actually reached, not from the caret's old line. With 40 bytes at 16 a
    // line, Down from offset 30 aims at 2 * 16 + 14 = 46, and MoveCaret cuts that to 39, the last
    // byte.
    std::int64_t caret = static_cast<std::int64_t>(FCurrentLine) * perLine + FCaret % perLine;
    if (key == kVkHome)
        caret = 0;
    else if (key == kVkEnd)
        caret = FDataSize - 1;
    MoveCaret(caret, extend);
}

void TBcHexViewer::MouseDown(int x, int y, bool extend)
{
    const std::optional<std::int64_t> byte = ByteAt(x, y);
    if (!byte)
        return;
    FMouseDown = true;
    // Without `extend` this puts anchor and caret on the same byte and drops the selection;
    // MouseMove then stretches a new one from that anchor.
    MoveCaret(*byte, extend);
    SetCurrentLine(static_cast<int>(*byte / FLayout.BytesPerLine));
}

void TBcHexViewer::MouseMove(int x, int y)
{
    if (!FMouseDown)
        return;
    const std::optional<std::int64_t> byte = ByteAt(x, y);
    // Moving within the pressed byte selects nothing, so a plain click stays a click. Once the
    // drag has reached another byte, coming back to the first one leaves that single byte
    // selected.
    if (!byte || (*byte == FCaret && (FSelected || *byte == FAnchor)))
        return;
    MoveCaret(*byte, true);
    SetCurrentLine(static_cast<int>(*byte / FLayout.BytesPerLine));
}

// The byte nearest to a point, or none when there is no block or no layout. Points outside the
// rows are pulled to an existing line and column, so a result is always an offset inside the data.
std::optional<std::int64_t> TBcHexViewer::ByteAt(int x, int y)
{
    if (!FActive || FDataSize <= 0 || FLayout.BytesPerLine <= 0 || FLayout.ItemHeight <= 0)
        return std::nullopt;
    // Division rounds toward zero, so -5 / 16 would be row 0. Using -1 for a point above the
    // window names the line before the top one, which lets an upward drag scroll.
    const std::int64_t row = y < 0 ? -1 : y / FLayout.ItemHeight;
    const int line = ClampLine(FTopLine + row);
    const int count = LineByteCount(FLayout, FDataSize, line);
    int column = 0;
    const int charLeft = CharColumnLeft(FLayout, FShowAddress);
    if (FShowCharacters && x >= charLeft) {
        const std::uint8_t* bytes = GetLineData(FAddress, FLayout, line);
        // Characters may differ in width, so whole prefixes are measured. If each is 8 wide and
        // charLeft is 400, x = 417 passes the prefixes ending at 408 and 416 but not 424, which
        // gives column 2.
        while (column + 1 < count &&
               charLeft + FSurface.BytesWidth({bytes, static_cast<std::size_t>(column + 1)}) <= x)
            ++column;
    } else {
        const int hexX = x - HexColumnLeft(FLayout, FShowAddress);
        // A point left of the digits counts as the line's first byte, one beyond them as its last.
        column = hexX < 0 ? 0 : std::min(hexX / HexTabStop(FLayout), count - 1);
    }
    return static_cast<std::int64_t>(line) * FLayout.BytesPerLine + column;
}

std::int64_t TBcHexViewer::SelectionStart() const { return FSelected ? std::min(FAnchor, FCaret) : FCaret; }

std::int64_t TBcHexViewer::SelectionLength() const
{
    // Both ends belong to the selection: anchor 5 and caret 3 give start 3 and length 3. Anchor
    // equal to caret with FSelected set is one selected byte, not an empty selection.
    return FSelected ? std::max(FAnchor, FCaret) - std::min(FAnchor, FCaret) + 1 : 0;
}

std::span<const std::uint8_t> TBcHexViewer::SelectedBytes() const
{
    if (!FActive || !FSelected)
        return {};
    // A view into the shown block, not a copy; it must not be used after that block is replaced or
    // freed.
    return {static_cast<const std::uint8_t*>(FAddress) + SelectionStart(),
            static_cast<std::size_t>(SelectionLength())};
}

void TBcHexViewer::Select(std::int64_t start, std::int64_t length)
{
    if (!FActive || FDataSize <= 0 || length <= 0)
        return;
    const std::int64_t first = std::clamp<std::int64_t>(start, 0, FDataSize - 1);
    // Compared before adding: a length near the type's limit would overflow.
    const std::int64_t last = length > FDataSize - first ? FDataSize - 1 : first + length - 1;
    // The first move sets the anchor, the second extends to the last byte, where the caret stays
    // for a later extension. A start of -5 with length 3 selects bytes 0 to 2, since the start is
    // clamped and the length kept.
    MoveCaret(first, false);
    MoveCaret(last, true);
    if (FLayout.BytesPerLine > 0)
        SetCurrentLine(static_cast<int>(last / FLayout.BytesPerLine));
}

void TBcHexViewer::GoToOffset(std::int64_t offset)
{
    if (!FActive || FDataSize <= 0)
        return;
    // Moving without extending also drops any selection.
    MoveCaret(std::clamp<std::int64_t>(offset, 0, FDataSize - 1), false);
    if (FLayout.BytesPerLine > 0)
        SetCurrentLine(static_cast<int>(FCaret / FLayout.BytesPerLine));
}

std::optional<TBcHexFindResult> TBcHexViewer::Find(std::span<const std::uint8_t> pattern, bool forward)
{
    if (!FActive)
        return std::nullopt;
    const std::int64_t start = SelectionStart();
    // With a selection the search starts one byte beside its start, so repeating it moves on.
    // Stepping by one rather than by the selection's length keeps overlapping matches: AA AA in AA
    // AA AA is found at 0, then at 1, then wraps to 0. Without a selection a match at the caret
    // itself counts.
    const std::int64_t from = !FSelected ? start : forward ? start + 1 : start - 1;
    const std::span<const std::uint8_t> data(static_cast<const std::uint8_t*>(FAddress),
                                             static_cast<std::size_t>(FDataSize));
    const std::optional<TBcHexFindResult> found = FindHexPattern(data, pattern, from, forward);
    if (found)
        Select(static_cast<std::int64_t>(found->Offset), static_cast<std::int64_t>(pattern.size()));
    return found;
}

std::string TBcHexViewer::PositionText() const
{
    if (!FActive)
        return {};
    char text[96];
    std::snprintf(text, sizeof text, "Offset 0x%llX (%lld)", static_cast<unsigned long long>(FCaret),
                  static_cast<long long>(FCaret));
    std::string result = text;
    const std::int64_t length = SelectionLength();
    if (length > 0)
        result += "; " + std::to_string(length) + (length == 1 ? " byte" : " bytes") + " selected";
    return result;
}

// Repaints only the lines whose highlight changes.
void TBcHexViewer::MoveCaret(std::int64_t caret, bool extend)
{
    // With no bytes the clamp below would get an upper bound of -1 under a lower bound of 0, which
    // std::clamp does not allow.
    if (FDataSize <= 0)
        return;
    caret = std::clamp<std::int64_t>(caret, 0, FDataSize - 1);
    const bool wasSelected = FSelected;
    // Taken before the fields change, because the lines that lose their highlight need repainting
    // too.
    const std::int64_t oldFirst = std::min(FAnchor, FCaret);
    const std::int64_t oldLast = std::max(FAnchor, FCaret);
    // While extending, the anchor stays put and the caret may cross to its other side.
    if (!extend)
        FAnchor = caret;
    FCaret = caret;
    FSelected = extend;
    // The caret is kept even without a layout; there are just no lines yet to divide by or
    // repaint.
    if (FLayout.BytesPerLine <= 0)
        return;
    const std::int64_t perLine = FLayout.BytesPerLine;
    if (wasSelected)
        InvalidateLines(oldFirst / perLine, oldLast / perLine);
    if (FSelected)
        InvalidateLines(std::min(FAnchor, FCaret) / perLine, std::max(FAnchor, FCaret) / perLine);
}

// Used whenever the address or the size changes, as the old offsets may lie outside the new block.
// It also ends a drag in progress and leaves the repainting to its callers.
void TBcHexViewer::ResetCaret()
{
    FCaret = 0;
    FAnchor = 0;
    FSelected = false;
    FMouseDown = false;
}

void TBcHexViewer::InvalidateLines(std::int64_t first, std::int64_t last)
{
    const std::int64_t top = std::max<std::int64_t>(first - FTopLine, 0);
    const std::int64_t bottom = std::min<std::int64_t>(last - FTopLine, FLayout.VisibleLines - 1);
    if (top > bottom)
        return;
    const TBcHexSize client = FSurface.ClientSize();
    FSurface.Invalidate({1, static_cast<int>(top) * FLayout.ItemHeight, client.Width,
                         static_cast<int>(bottom + 1) * FLayout.ItemHeight},
                        false);
}

// The selected part of a row in the highlight colours, over what the row
// drew: the hex cells and the gaps between them, and the characters.
void TBcHexViewer::PaintSelection(int row, int line, const std::uint8_t* bytes, int count)
{
    const std::int64_t lineStart = static_cast<std::int64_t>(line) * FLayout.BytesPerLine;
    const std::int64_t first = std::max(SelectionStart() - lineStart, std::int64_t{0});
    const std::int64_t last = std::min(SelectionStart() + SelectionLength() - 1 - lineStart,
                                       static_cast<std::int64_t>(count) - 1);
    if (first > last)
        return;
    const int from = static_cast<int>(first);
    const int to = static_cast<int>(last) + 1;
    const TBcTextColors colors{clHighlightText, clHighlight};
    const int top = row * FLayout.ItemHeight;
    const int hexX = HexColumnLeft(FLayout, FShowAddress) + from * HexTabStop(FLayout);
    // FHexData holds three characters per byte, so columns 4 to 15 are 35 characters from index
    // 12, without the closing TAB. Drawing and tab origin both start at hexX, a whole number of
    // tab stops into the column, so the digits fall on those already drawn.
    const std::u16string_view hex = std::u16string_view(FHexData).substr(static_cast<std::size_t>(3 * from),
                                                                         static_cast<std::size_t>(3 * (to - from) - 1));
    FSurface.TextOutTabbed(hexX, top, hex, HexTabStop(FLayout), hexX, colors);
    if (!FShowCharacters)
        return;
    const int charLeft = CharColumnLeft(FLayout, FShowAddress);
    // Measuring the bytes before the selected part, not counting cells, puts the highlight over
    // the drawn characters even in a proportional font.
    const int left = charLeft + FSurface.BytesWidth({bytes, static_cast<std::size_t>(from)});
    const int right = charLeft + FSurface.BytesWidth({bytes, static_cast<std::size_t>(to)});
    FSurface.TextOutOpaqueBytes(left, top, {left, top, right, top + FLayout.ItemHeight},
                                {bytes + from, static_cast<std::size_t>(to - from)}, colors);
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
    // An unknown code leaves the target at the present top line, and ScrollToLine then does
    // nothing.
    default: break;
    }
    ScrollToLine(target);
}

void TBcHexViewer::CalcLayout()
{
    // The free function called below changes nothing until a font is measured, so this may be
    // called at any time.
    const TBcHexSize client = FSurface.ClientSize();
    ::CalcLayout(FLayout, client.Width, client.Height, FShowAddress, FShowCharacters, FDataSize);
}

// The range counts top lines: the last line may stand alone in the top row.
void TBcHexViewer::UpdateScrollRange() { FSurface.SetScrollRange(FLayout.LineCount - 1); }

int TBcHexViewer::ClampLine(std::int64_t line) const
{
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
    // The strip this uncovers joins the band below. For a forward step with height 100 and rows of
    // 16, the area 0 to 84 moves up and uncovers 68 to 84, and the band adds 84 to 100, so a row
    // that was cut off at the bottom is drawn again in full.
    FSurface.ScrollPixels(area, delta * rowHeight);
    const TBcHexRect band = forward ? TBcHexRect{0, client.Height - rowHeight, client.Width, client.Height}
                                 : TBcHexRect{0, 0, client.Width, rowHeight};
    FSurface.Invalidate(band, false);
}

void TBcHexViewer::InvalidateMarker(int line)
{
    // Computed from the present top line, so a caller that scrolls has to do so first.
    const std::int64_t row = static_cast<std::int64_t>(line) - FTopLine;
    if (row < 0 || row >= FLayout.VisibleLines)
        return;
    const int top = static_cast<int>(row) * FLayout.ItemHeight;
    FSurface.Invalidate({0, top, 1, top + FLayout.ItemHeight}, false);
}

namespace {

void AppendVisibleLine(std::u16string& text, const void* address, const TBcHexLayout& layout, int line,
                       std::int64_t dataSize, bool displayOffset)
{
    std::u16string buffer;
    // The returned text lies in `buffer`, so it has to be appended before GetLineHex fills the
    // same buffer again.
    text += GetLineAddress(buffer, address, layout, line, displayOffset);
    text += u' ';
    const int count = LineByteCount(layout, dataSize, line);
    const std::uint8_t* bytes = GetLineData(address, layout, line);
    // The closing TAB is kept here and becomes the blank between the digits and the characters.
    for (char16_t c : GetLineHex(buffer, bytes, count))
        text += c == u'\t' ? u' ' : c;
    // Control bytes become dots, so a 0A in the data cannot break the line and every byte takes
    // one position, which VisibleTextCaret counts on.
    for (int i = 0; i < count; ++i)
        text += bytes[i] < 0x20 ? u'.' : HexViewCharacter(bytes[i]);
    text += u'\n';
}

} // namespace

std::u16string TBcHexViewer::VisibleText() const
{
    std::u16string text;
    if (!FActive)
        return text;
    // The last visible rows may lie below the block's end, hence the smaller of the two limits.
    const int last = std::min(FTopLine + FLayout.VisibleLines, FLayout.LineCount);
    for (int line = FTopLine; line < last; ++line)
        AppendVisibleLine(text, FAddress, FLayout, line, FDataSize, FDisplayOffset);
    return text;
}

// A line reads as the address (9), a space, three per byte, then a
// character per byte and the break.
int TBcHexViewer::VisibleTextCaret() const
{
    // -1 stands for no position: no block, no layout, or a caret scrolled out of sight.
    if (!FActive || FLayout.BytesPerLine <= 0)
        return -1;
    const std::int64_t line = FCaret / FLayout.BytesPerLine;
    const std::int64_t row = line - FTopLine;
    if (row < 0 || row >= FLayout.VisibleLines || line >= FLayout.LineCount)
        return -1;
    std::int64_t index = 0;
    for (std::int64_t before = FTopLine; before < line; ++before)
        index += kAddressTextLength + 1 + 4 * LineByteCount(FLayout, FDataSize, static_cast<int>(before)) + 1;
    return static_cast<int>(index + kAddressTextLength + 1 + 3 * (FCaret % FLayout.BytesPerLine));
}
