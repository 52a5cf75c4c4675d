// TBcHexViewer: a block of memory as rows of offset, hex bytes and
// characters, with a vertical scroll bar and keyboard navigation by line and
// page. The window system is reached only through IBcHexViewSurface; the
// back-end forwards its window's events to the entry points below.
#pragma once

#include "bc/BcHexColors.h"
#include "bc/BcHexFind.h"
#include "bc/BcHexLayout.h"
#include "bc/BcHexViewSurface.h"

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Virtual-key codes the control navigates by.
inline constexpr int kVkPrior = 33;
inline constexpr int kVkNext = 34;
inline constexpr int kVkEnd = 35;
inline constexpr int kVkHome = 36;
inline constexpr int kVkLeft = 37;
inline constexpr int kVkUp = 38;
inline constexpr int kVkRight = 39;
inline constexpr int kVkDown = 40;

// Scroll-bar request codes.
inline constexpr int kSbLineUp = 0;
inline constexpr int kSbLineDown = 1;
inline constexpr int kSbPageUp = 2;
inline constexpr int kSbPageDown = 3;
inline constexpr int kSbThumbPosition = 4;
inline constexpr int kSbThumbTrack = 5;
inline constexpr int kSbTop = 6;
inline constexpr int kSbBottom = 7;
inline constexpr int kSbEndScroll = 8;

inline constexpr int kDlgcWantArrows = 1;

enum class TBcBorderStyle { bsNone, bsSingle };

class TBcHexViewer {
public:
    explicit TBcHexViewer(IBcHexViewSurface& surface);

    TBcHexViewer(const TBcHexViewer&) = delete;
    TBcHexViewer& operator=(const TBcHexViewer&) = delete;

    // The block: the caller keeps DataSize bytes at Address readable while
    // they are shown. Address first, then DataSize, as a host shows a block.
    void SetAddress(const void* address);
    const void* Address() const { return FAddress; }
    void SetDataSize(std::int64_t size);
    std::int64_t DataSize() const { return FDataSize; }
    bool Active() const { return FActive; }

    // Copies into the control's own buffer and shows the copy. After a
    // failed load nothing is shown and the error goes on to the caller.
    // (Global memory: LoadFromHGLOBAL in inspect/HexViewerGlobalLoad.h.)
    void LoadFromBytes(const void* bytes, std::size_t size);
    void LoadFromStream(std::istream* stream);
    // UTF-8 name; the file loaded last, or a name that is no file, is
    // ignored.
    void LoadFromFile(const std::string& fileName);
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& fileName) { LoadFromFile(fileName); }

    int CurrentLine() const { return FCurrentLine; }
    void SetCurrentLine(int line);
    // Makes the line holding that byte offset current (once laid out).
    void ShowOffset(std::uint64_t offset);
    int TopLine() const { return FTopLine; }
    const TBcHexLayout& Layout() const { return FLayout; }

    // The caret is a byte offset; the selection runs from the anchor to the
    // caret, both included, once the mouse dragged or a Shift key moved the
    // caret. A new block puts the caret on its first byte, unselected.
    std::int64_t CaretOffset() const { return FCaret; }
    std::int64_t SelectionStart() const;
    std::int64_t SelectionLength() const;
    std::span<const std::uint8_t> SelectedBytes() const;
    // The bytes [start, start + length) selected, the caret on the last,
    // its line current; clamped to the block.
    void Select(std::int64_t start, std::int64_t length);
    // The caret on `offset` with nothing selected, its line current.
    void GoToOffset(std::int64_t offset);
    // The next match after the selection's start (or before it), selected.
    std::optional<TBcHexFindResult> Find(std::span<const std::uint8_t> pattern, bool forward);
    // "Offset 0x1F (31)", and the selection's length when there is one.
    std::string PositionText() const;
    // The rows in view as a screen reader reads them: offset, hex pairs
    // and characters, a line each; and where in it the caret's byte is
    // (its first hex digit), or -1 when that byte is out of view.
    std::u16string VisibleText() const;
    int VisibleTextCaret() const;
    // The byte under a point of the client area, the nearest when the point
    // lies beside the rows; none without a block.
    std::optional<std::int64_t> ByteAt(int x, int y);

    // Writing a flag repaints; the layout follows at the next font change,
    // resize or DataSize write.
    bool ShowAddress() const { return FShowAddress; }
    void SetShowAddress(bool value);
    bool ShowCharacters() const { return FShowCharacters; }
    void SetShowCharacters(bool value);
    bool DisplayOffset() const { return FDisplayOffset; }
    void SetDisplayOffset(bool value);
    // The one-pixel mark left of the current line's row.
    bool ShowLineMarker() const { return FShowLineMarker; }
    void SetShowLineMarker(bool value);
    bool RelativeAddress() const { return FRelativeAddress; }
    void SetRelativeAddress(bool value) { FRelativeAddress = value; }
    // Read when the back-end creates its window.
    TBcBorderStyle Border() const { return FBorder; }
    void SetBorder(TBcBorderStyle value) { FBorder = value; }

    TBcColor Color() const { return FColor; }
    void SetColor(TBcColor value);
    TBcColor AddressColor() const { return GetViewColor(0); }
    void SetAddressColor(TBcColor value) { SetViewColor(0, value); }
    TBcColor HexDataColor() const { return GetViewColor(1); }
    void SetHexDataColor(TBcColor value) { SetViewColor(1, value); }
    TBcColor AnsiCharColor() const { return GetViewColor(2); }
    void SetAnsiCharColor(TBcColor value) { SetViewColor(2, value); }
    // Index 0 address, 1 hex, 2 characters; others fail an assertion.
    TBcColor GetViewColor(int index) const;
    void SetViewColor(int index, TBcColor value);

    // Entry points for the back-end's window events.
    void Paint();
    void FontChanged();
    void Resized();
    // The line keys move the current line whatever `extend` says; with it,
    // the selection follows the caret to the new line.
    void KeyDown(int key, bool extend = false);
    // The left button: a press puts the caret on the byte (with `extend`,
    // selects up to it); moves while held select from the press.
    void MouseDown(int x, int y, bool extend);
    void MouseMove(int x, int y);
    void MouseUp() { FMouseDown = false; }
    void VScroll(int code);
    int GetDlgCode() const { return kDlgcWantArrows; }

private:
    void CalcLayout();
    void UpdateScrollRange();
    void ScrollToLine(std::int64_t line);
    void ScrollToCurrent();
    int ClampLine(std::int64_t line) const;
    void InvalidateMarker(int line);
    void PaintRows(TBcHexSize client);
    void PaintMarkerColumn(TBcHexSize client);
    void PaintSelection(int row, int line, const std::uint8_t* bytes, int count);
    void MoveCaret(std::int64_t caret, bool extend);
    void InvalidateLines(std::int64_t first, std::int64_t last);
    void ResetCaret();
    template <typename T> void RepaintIfChanged(T& field, T value);
    void SetColumnFlag(bool& flag, bool value);
    template <typename Fill> void LoadIntoBuffer(Fill fill);
    void ShowBuffer();
    void ReleaseBuffer();

    IBcHexViewSurface& FSurface;
    bool FActive = false;
    bool FShowCharacters = true;
    bool FShowAddress = true;
    bool FDisplayOffset = true;
    bool FShowLineMarker = true;
    bool FRelativeAddress = false;
    TBcBorderStyle FBorder = TBcBorderStyle::bsSingle;
    TBcColor FColor = clWindow;
    std::array<TBcColor, 3> FViewColors{clWindowText, clWindowText, clHighlight};
    std::string FFileName;
    std::vector<std::uint8_t> FBuffer;
    std::int64_t FDataSize = 0;
    const void* FAddress = nullptr;
    TBcHexLayout FLayout;
    int FTopLine = 0;
    int FCurrentLine = 0;
    std::int64_t FCaret = 0;
    std::int64_t FAnchor = 0;
    bool FSelected = false;
    bool FMouseDown = false;
    std::u16string FLineAddr;
    std::u16string FHexData;
};
