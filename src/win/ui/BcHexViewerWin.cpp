/*
 * Hosts the portable hex viewer in a Win32 child window. Window messages enter through WindowProc
 * and are passed to FViewer, which calls back through the surface methods to measure, draw, scroll
 * and invalidate. Drawing callbacks need FPaintDC, which is set only during OnPaint; measuring
 * callbacks take a window DC of their own, so they work at other times too. FFont must be selected
 * in both cases, or measured and drawn widths would differ.
 */
#include "win/ui/BcHexViewerWin.h"

#include "core/Utf.h"
#include "win/clipboard/ClipboardOffer.h"
#include "win/ui/Application.h"
#include "win/ui/WinHandles.h"
#include "win/ui/WindowObject.h"

#include <cstdlib>
#include <windowsx.h>
#include <stdexcept>

namespace {

constexpr wchar_t kClassName[] = L"TBcHexViewer";

COLORREF ResolveColor(TBcColor color)
{
    // A plain colour loses its top byte, because GDI reads flags there and expects 0x00BBGGRR.
    return IsSystemColor(color) ? GetSysColor(SystemColorIndex(color)) : color & 0x00FFFFFFu;
}

RECT ToRect(const TBcHexRect& rect) { return {rect.Left, rect.Top, rect.Right, rect.Bottom}; }

// wchar_t has 16 bits on Windows, so the units match. The view need not end in a null: callers
// pass its length along.
const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

} // namespace

TBcHexViewerWindow::TBcHexViewerWindow(HWND parent, int id, RECT bounds, TBcBorderStyle border)
    : FViewer(*this)
{
    // Repaint all on any change of size: the bytes per line follow the width.
    RegisterWindowClass({.Name = kClassName, .Procedure = WindowProc, .Style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS});
    FViewer.SetBorder(border);
    // A sunken client edge, as a new-style three-dimensional control has.
    const DWORD exStyle = border == TBcBorderStyle::bsSingle ? WS_EX_CLIENTEDGE : 0;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS;
    // Chosen before the window exists, because messages sent during creation already reach
    // HandleMessage and may need a font. A parent that never got a font answers null.
    FFont = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0));
    if (!FFont)
        FFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The window text is the name assistive technology reads.
    CreateWindowExW(exStyle, kClassName, L"Bytes", style, bounds.left, bounds.top, bounds.right - bounds.left,
                    bounds.bottom - bounds.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                    GetModuleHandleW(nullptr), this);
    // The handle arrives through WindowObject while the creation messages run, so the result of
    // CreateWindowExW is not needed.
    if (!FHandle)
        throw std::runtime_error("CreateWindowEx failed for the hex viewer: " + std::to_string(GetLastError()));
    // Measuring needs a window DC, so this has to wait until the window exists.
    FViewer.FontChanged();
}

TBcHexViewerWindow::~TBcHexViewerWindow()
{
    // Null when the parent has already destroyed the window, as WM_NCDESTROY clears it.
    if (FHandle)
        DestroyWindow(FHandle);
}

LRESULT CALLBACK TBcHexViewerWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = WindowObject(hwnd, message, lParam, &TBcHexViewerWindow::FHandle);
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message a window gets: the link is cut in both directions, so neither the window
    // nor this object uses the other afterwards.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->FHandle = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return GuardedMessage([&] { return self->HandleMessage(message, wParam, lParam); });
}

LRESULT TBcHexViewerWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    // Returning 1 tells the system that the background is done.
    case WM_ERASEBKGND: OnEraseBackground(reinterpret_cast<HDC>(wParam)); return 1;
    case WM_SIZE: FViewer.Resized(); return 0;
    case WM_SETFONT: OnSetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FFont);
    case WM_GETDLGCODE: return FViewer.GetDlgCode();
    case WM_KEYDOWN: OnKeyDown(static_cast<int>(wParam)); break;
    case WM_VSCROLL: FViewer.VScroll(LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL: OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    // Clicking the view gives it the keyboard, as it does any focusable control.
    case WM_LBUTTONDOWN:
        SetFocus(FHandle);
        OnMouse(message, wParam, lParam);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: OnMouse(message, wParam, lParam); break;
    default: break;
    }
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

// The line keys move the current line with or without Shift; Ctrl+C copies
// the selection as hex.
void TBcHexViewerWindow::OnKeyDown(int key)
{
    if (FCommandKeys && FCommandKeys(key))
        return;
    if (key == 'C' && GetKeyState(VK_CONTROL) < 0) {
        // Ctrl+C ends here even with nothing selected, leaving the clipboard as it was.
        if (!FViewer.SelectedBytes().empty())
            Copy(TBcHexCopyForm::Hex);
        return;
    }
    FViewer.KeyDown(key, GetKeyState(VK_SHIFT) < 0);
}

// The pointer is captured while the button is down, so a drag past the
// edge keeps selecting.
void TBcHexViewerWindow::OnMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    // These macros keep the sign: during a captured drag, a pointer left of or above the client
    // area gives negative coordinates, which LOWORD would turn into large positive ones.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        SetCapture(FHandle);
        FViewer.MouseDown(x, y, (wParam & MK_SHIFT) != 0);
        break;
    case WM_MOUSEMOVE:
        // Moves without the button held are not part of a selection.
        if (wParam & MK_LBUTTON)
            FViewer.MouseMove(x, y);
        break;
    case WM_LBUTTONUP:
        // Releasing sends WM_CAPTURECHANGED at once, so MouseUp runs from there first and then
        // again below; it has to bear being called twice.
        ReleaseCapture();
        FViewer.MouseUp();
        break;
    // The capture went to another window, perhaps without a button release, so the drag ends here.
    default: FViewer.MouseUp(); break;
    }
}

std::string TBcHexViewerWindow::Copy(TBcHexCopyForm form)
{
    const std::span<const std::uint8_t> bytes = FViewer.SelectedBytes();
    if (bytes.empty())
        return "Nothing selected: drag over the bytes, or hold Shift with the line keys.";
    // Clipboard text must carry its terminating null, and the byte count includes it: 5 characters
    // become 6 units, 12 bytes.
    const std::u16string text = Utf8ToUtf16(HexCopyText(bytes, form)) + u'\0';
    TSavedEntry entry;
    entry.Name = "CF_UNICODETEXT";
    entry.Media = "HGLOBAL";
    entry.Bytes = std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    std::string error;
    // From a key press the exception ends in GuardedMessage and is reported; other callers of Copy
    // get it themselves.
    if (!PutOnClipboard(FHandle, {entry}, error))
        throw std::runtime_error("The bytes could not be copied: the clipboard " + error);
    return HexCopiedText(bytes.size(), form);
}

void TBcHexViewerWindow::OnPaint()
{
    TPaintScope paint(FHandle);
    // Declared after the paint scope, so it is destroyed first, while the DC is still valid.
    TSelectObject font(paint.DC(), FFont);
    // TabbedTextOutW has no opaque flag of its own and fills behind its characters only in this
    // mode.
    SetBkMode(paint.DC(), OPAQUE);
    FPaintDC = paint.DC();
    FViewer.Paint();
    FPaintDC = nullptr;
}

void TBcHexViewerWindow::OnEraseBackground(HDC dc)
{
    RECT client;
    GetClientRect(FHandle, &client);
    SetBkColor(dc, ResolveColor(FViewer.Color()));
    // With no text, the opaque flag just fills the rectangle in the background colour, so no brush
    // has to be created.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
}

void TBcHexViewerWindow::OnSetFont(HFONT font, bool redraw)
{
    FFont = font;
    FViewer.FontChanged();
    // Paints now rather than when the queue is empty, but only if part of the window is invalid.
    if (redraw)
        UpdateWindow(FHandle);
}

// The wheel works the scroll bar, by the system's lines per notch, as it
// does in the list above the view.
void TBcHexViewerWindow::OnMouseWheel(int delta)
{
    // Stays at 3 if the system setting cannot be read.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // Fine-grained wheels send parts of a notch (120). Three deltas of 50 add up to 150: one notch
    // is scrolled and 30 is kept. Division truncates toward zero, so -150 likewise gives -1 and
    // keeps -30.
    FWheelDelta += delta;
    const int notches = FWheelDelta / WHEEL_DELTA;
    FWheelDelta %= WHEEL_DELTA;
    // The page setting is a marker, the largest UINT, and not a count, so it must be tested before
    // lines is used as a number.
    const bool byPage = lines == WHEEL_PAGESCROLL;
    // Two notches at 3 lines make 6 line requests, or 2 page requests in page mode; a setting of 0
    // lines scrolls nothing.
    const int requests = std::abs(notches) * (byPage ? 1 : static_cast<int>(lines));
    const int code = notches > 0 ? (byPage ? kSbPageUp : kSbLineUp) : (byPage ? kSbPageDown : kSbLineDown);
    for (int i = 0; i < requests; ++i)
        FViewer.VScroll(code);
}

TBcHexSize TBcHexViewerWindow::TextExtent(std::u16string_view text)
{
    TWindowDC dc(FHandle);
    TSelectObject font(dc.DC(), FFont);
    SIZE size{};
    GetTextExtentPoint32W(dc.DC(), Wide(text), static_cast<int>(text.size()), &size);
    return {size.cx, size.cy};
}

int TBcHexViewerWindow::BytesWidth(std::span<const std::uint8_t> bytes)
{
    TWindowDC dc(FHandle);
    TSelectObject font(dc.DC(), FFont);
    SIZE size{};
    // The A call reads the bytes in the character set of the font, as TextOutOpaqueBytes does when
    // drawing them.
    GetTextExtentPoint32A(dc.DC(), reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), &size);
    return size.cx;
}

TBcHexSize TBcHexViewerWindow::ClientSize()
{
    RECT client{};
    GetClientRect(FHandle, &client);
    return {client.right, client.bottom};
}

void TBcHexViewerWindow::SelectColors(TBcTextColors colors)
{
    SetTextColor(FPaintDC, ResolveColor(colors.Text));
    SetBkColor(FPaintDC, ResolveColor(colors.Back));
}

void TBcHexViewerWindow::TextOutOpaque(int x, int y, const TBcHexRect& clip, std::u16string_view text,
                                       TBcTextColors colors)
{
    SelectColors(colors);
    const RECT rect = ToRect(clip);
    // Fills the whole clip rectangle and draws the text in one call, so old pixels vanish without
    // a separate erase that would flicker.
    ExtTextOutW(FPaintDC, x, y, ETO_CLIPPED | ETO_OPAQUE, &rect, Wide(text), static_cast<UINT>(text.size()),
                nullptr);
}

void TBcHexViewerWindow::TextOutOpaqueBytes(int x, int y, const TBcHexRect& clip, std::span<const std::uint8_t> bytes,
                                            TBcTextColors colors)
{
    SelectColors(colors);
    const RECT rect = ToRect(clip);
    ExtTextOutA(FPaintDC, x, y, ETO_CLIPPED | ETO_OPAQUE, &rect, reinterpret_cast<const char*>(bytes.data()),
                static_cast<UINT>(bytes.size()), nullptr);
}

void TBcHexViewerWindow::TextOutTabbed(int x, int y, std::u16string_view text, int tabStop, int tabOrigin,
                                       TBcTextColors colors)
{
    SelectColors(colors);
    // One tab-stop value: the call repeats it as a regular grid.
    INT stops[] = {tabStop};
    // Stops are counted from tabOrigin: a tabStop of 40 and an origin of 10 put them at 50, 90,
    // 130 and so on.
    TabbedTextOutW(FPaintDC, x, y, Wide(text), static_cast<int>(text.size()), 1, stops, tabOrigin);
}

void TBcHexViewerWindow::ScrollPixels(const TBcHexRect& area, int dy)
{
    const RECT rect = ToRect(area);
    // A positive dy moves the pixels down. The uncovered strip becomes invalid, so a later
    // WM_PAINT draws only what is new.
    ScrollWindow(FHandle, 0, dy, &rect, nullptr);
}

void TBcHexViewerWindow::Invalidate(const TBcHexRect& rect, bool erase)
{
    const RECT r = ToRect(rect);
    InvalidateRect(FHandle, &r, erase);
}

// No erase is asked for, so the old picture stays until the viewer paints over it.
void TBcHexViewerWindow::InvalidateAll() { InvalidateRect(FHandle, nullptr, FALSE); }

// The leading :: reaches the system function, which this method's own name hides. A max of 0
// equals the minimum and hides the bar.
void TBcHexViewerWindow::SetScrollRange(int max) { ::SetScrollRange(FHandle, SB_VERT, 0, max, TRUE); }

void TBcHexViewerWindow::SetScrollPos(int pos) { ::SetScrollPos(FHandle, SB_VERT, pos, TRUE); }

int TBcHexViewerWindow::ScrollTrackPos()
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // WM_VSCROLL carries just 16 bits of the thumb position; this query gives all 32, so thumb
    // positions past 65,535 stay right.
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(FHandle, SB_VERT, &info);
    return info.nTrackPos;
}
