// The hex viewer's real window under Wine: styles and messages, a painted
// known block, and one-row scrolls whose blitted pixels match a full repaint.
#include "win/ui/BcHexViewerWin.h"
#include "WinTestWindow.h"
#include "core/Utf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Creates one host window for the whole suite and a new hex viewer inside it for each test, then
// drives the viewer with sent messages or real mouse input. ShowBlock gives it bytes whose values
// follow from their offsets; results are read from the layout and scroll state, the scroll bar,
// the clipboard or the pixels on screen. Capture copies those pixels, InkIn counts the painted
// ones in a band, and CaptureFullRepaint yields the picture that a scrolled view must equal.
// UpdateWindow forces pending painting before pixels are compared.
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 300;

class BcHexViewerWindowTest : public ::testing::Test {
protected:
    // One host for the suite: without a window manager, destroying a
    // top-level window takes Wine about two seconds.
    static inline TWindowHandle host;
    std::unique_ptr<TBcHexViewerWindow> hex;
    // Backs the address given to the viewer, so it is a member and outlives the return of
    // ShowBlock.
    std::vector<std::uint8_t> block;

    static void SetUpTestSuite()
    {
        host = CreateTestWindow(kClientWidth + 40, kClientHeight + 40);
        ShowWindow(host.Get(), SW_SHOW);  // painted pixels are read back from the screen
    }
    static void TearDownTestSuite() { host.Reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(host);
        // Client area of kClientWidth x kClientHeight inside the edge and the bar.
        RECT bounds{0, 0, kClientWidth, kClientHeight};
        // AdjustWindowRectEx adds the edge but not the scroll bar, whose width is added by hand.
        // With a 2-pixel edge and a 17-pixel bar, {0, 0, 600, 300} becomes {-2, -2, 602, 302} and
        // then 621 by 304 at the origin. Left and top are zeroed last because both sums still need
        // them.
        AdjustWindowRectEx(&bounds, WS_CHILD | WS_VSCROLL, FALSE, WS_EX_CLIENTEDGE);
        bounds.right += GetSystemMetrics(SM_CXVSCROLL) - bounds.left;
        bounds.bottom -= bounds.top;
        bounds.left = bounds.top = 0;
        hex = std::make_unique<TBcHexViewerWindow>(host.Get(), 100, bounds);
        SendMessageW(hex->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), TRUE);
        PumpMessages();
    }

    void ShowBlock(std::size_t size)
    {
        block = std::vector<std::uint8_t>(size);
        // The 8-bit counter wraps after 255, so offset n holds n mod 256: offset 0x41 holds 0x41,
        // the letter A, and offset 0x100 holds 0 again.
        std::iota(block.begin(), block.end(), std::uint8_t{0});
        hex->Viewer().SetAddress(block.data());
        hex->Viewer().SetDataSize(static_cast<std::int64_t>(size));
        UpdateWindow(hex->Handle());
    }

    TBcHexSize Client() const
    {
        RECT rect;
        GetClientRect(hex->Handle(), &rect);
        return {rect.right, rect.bottom};
    }

    // The client area's pixels as the screen holds them.
    std::vector<std::uint32_t> Capture() const
    {
        const TBcHexSize size = Client();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size.Width;
        // A negative height makes the bitmap top-down, so pixel (x, y) lies at y * width + x, as
        // InkIn expects. Rows of 32-bit pixels need no padding.
        info.bmiHeader.biHeight = -size.Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        TMemoryDC memory(CreateCompatibleDC(nullptr));
        // Declared after the bitmap and the DC and so destroyed before them: a bitmap cannot be
        // deleted while a DC has it selected.
        TSelectObject selected(memory.Get(), bitmap.Get());
        {
            TWindowDC window(hex->Handle());
            BitBlt(memory.Get(), 0, 0, size.Width, size.Height, window.DC(), 0, 0, SRCCOPY);
        }
        // GDI may batch the blit, so it must be flushed before the bits are read directly. They
        // are then copied out, because they go with the bitmap on return.
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        return std::vector<std::uint32_t>(pixels, pixels + static_cast<std::size_t>(size.Width) * size.Height);
    }

    std::vector<std::uint32_t> CaptureFullRepaint()
    {
        // Repaints over whatever the screen held, so a caller that wants to compare must capture
        // the earlier picture first.
        InvalidateRect(hex->Handle(), nullptr, TRUE);
        UpdateWindow(hex->Handle());
        return Capture();
    }

    // Pixels in a band that differ from the window colour.
    int InkIn(const std::vector<std::uint32_t>& pixels, int left, int top, int right, int bottom) const
    {
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        // COLORREF keeps red in its low byte, a 32-bit DIB pixel keeps blue there. For red 255,
        // green 128, blue 0 the COLORREF is 0x0080FF and the pixel 0xFF8000.
        const std::uint32_t background = (GetRValue(window) << 16) | (GetGValue(window) << 8) | GetBValue(window);
        const int width = Client().Width;
        int ink = 0;
        // The band is half-open: right and bottom are not counted. The mask drops the pixel's top
        // byte, which carries no colour.
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ink += (pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF) != background;
        return ink;
    }
};

TEST_F(BcHexViewerWindowTest, WindowStylesAndMessages)
{
    // The system hides the bar while its range is empty.
    ShowBlock(4096);
    const HWND hwnd = hex->Handle();
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_FALSE(style & WS_HSCROLL);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // In a dialog the arrow keys go to the viewer, while Tab still moves the focus.
    EXPECT_EQ(SendMessageW(hwnd, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), GetStockObject(ANSI_FIXED_FONT));
    EXPECT_EQ(Client().Width, kClientWidth);
    EXPECT_EQ(Client().Height, kClientHeight);

    TBcHexViewerWindow plain(host.Get(), 101, {0, 0, 100, 100}, TBcBorderStyle::bsNone);
    EXPECT_FALSE(GetWindowLongPtrW(plain.Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(GetWindowLongPtrW(plain.Handle(), GWL_STYLE) & WS_BORDER);
}

TEST_F(BcHexViewerWindowTest, FontSetsTheGridAndTheScrollRange)
{
    TEXTMETRICW metrics{};
    SIZE a{}, d{};
    {
        TWindowDC dc(hex->Handle());
        TSelectObject font(dc.DC(), GetStockObject(ANSI_FIXED_FONT));
        GetTextExtentPoint32W(dc.DC(), L"A", 1, &a);
        GetTextExtentPoint32W(dc.DC(), L"D", 1, &d);
        GetTextMetricsW(dc.DC(), &metrics);
    }

    // Held as a reference because the line count is read through it again after ShowBlock has
    // changed the data.
    const TBcHexLayout& layout = hex->Viewer().Layout();
    EXPECT_EQ(layout.ItemHeight, a.cy + 2);
    EXPECT_EQ(layout.ItemWidth, d.cx + 1);
    ShowBlock(4096);
    // Rounds up so that a partial last line counts: at 16 bytes per line, 4096 bytes give 256
    // lines and 4097 would give 257. The scroll range is inclusive, so its upper end is one less
    // than the count.
    EXPECT_EQ(layout.LineCount, (4096 + layout.BytesPerLine - 1) / layout.BytesPerLine);
    int low = -1, high = -1;
    GetScrollRange(hex->Handle(), SB_VERT, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, layout.LineCount - 1);
}

TEST_F(BcHexViewerWindowTest, PaintsAKnownBlock)
{
    ShowBlock(100);
    const TBcHexLayout& layout = hex->Viewer().Layout();
    const int h = layout.ItemHeight, w = layout.ItemWidth;
    const int lines = layout.LineCount;
    const auto pixels = Capture();
    // Columns start at x = 1: ten cells for the address, then three cells for each byte. The
    // second band is therefore the row's first byte, which every row has.
    for (int row = 0; row < lines; ++row) {
        const int top = row * h;
        EXPECT_GT(InkIn(pixels, 1, top, 1 + 10 * w, top + h), 0) << "address, row " << row;
        EXPECT_GT(InkIn(pixels, 1 + 10 * w, top, 1 + 10 * w + 3 * w, top + h), 0) << "hex, row " << row;
    }
    // Below the data every row is blank.
    EXPECT_EQ(InkIn(pixels, 1, lines * h, Client().Width, Client().Height), 0);
    // The last line holds 100 mod bytes-per-line bytes: nothing after them.
    const int last = 100 % layout.BytesPerLine;
    const int top = (lines - 1) * h;
    // At 16 bytes per line, 100 bytes fill six lines and leave 4 on the seventh, so the blank band
    // runs from 1 + 22 * w to 58 * w. The block size must not be a multiple of the bytes per line,
    // or there is no such gap.
    EXPECT_EQ(InkIn(pixels, 1 + 10 * w + 3 * w * last, top, 10 * w + 3 * w * layout.BytesPerLine, top + h), 0);
}

TEST_F(BcHexViewerWindowTest, OneRowScrollsMatchAFullRepaint)
{
    ShowBlock(64 * 1024);
    TBcHexViewer& viewer = hex->Viewer();
    const int rows = viewer.Layout().VisibleLines;
    // Puts the current line on the last row that is shown whole, so that the first Down has to
    // move the view.
    viewer.SetCurrentLine(rows - 2);
    UpdateWindow(hex->Handle());

    // The steps build on each other: each expected top follows from where the step before left the
    // view, so their order matters. With 20 visible lines out of 4096 the tops are 1, 2, 1, 21, 2,
    // 4077 and 0.
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        int top;
    } steps[] = {
        {"Down from the last whole row", WM_KEYDOWN, VK_DOWN, 1},
        {"scroll bar line down", WM_VSCROLL, SB_LINEDOWN, 2},
        {"scroll bar line up", WM_VSCROLL, SB_LINEUP, 1},
        {"Page Down", WM_KEYDOWN, VK_NEXT, rows + 1},
        {"scroll bar page up", WM_VSCROLL, SB_PAGEUP, 2},
        {"End", WM_KEYDOWN, VK_END, viewer.Layout().LineCount - rows + 1},
        {"Home", WM_KEYDOWN, VK_HOME, 0},
    };
    for (auto step : steps) {
        SCOPED_TRACE(step.what);
        SendMessageW(hex->Handle(), step.message, step.wParam, 0);
        UpdateWindow(hex->Handle());
        EXPECT_EQ(viewer.TopLine(), step.top);
        EXPECT_EQ(GetScrollPos(hex->Handle(), SB_VERT), step.top);
        // Must be taken before CaptureFullRepaint runs, or both pictures would show the repaint.
        const auto scrolled = Capture();
        EXPECT_TRUE(scrolled == CaptureFullRepaint());
    }
}

TEST_F(BcHexViewerWindowTest, WheelScrollsByTheSystemsLinesPerNotch)
{
    ShowBlock(64 * 1024);
    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    ASSERT_GT(lines, 0u);
    const HWND hwnd = hex->Handle();
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
    EXPECT_EQ(hex->Viewer().TopLine(), static_cast<int>(2 * lines));
    // Half notches add up.
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
    EXPECT_EQ(hex->Viewer().TopLine(), static_cast<int>(2 * lines));
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
    EXPECT_EQ(hex->Viewer().TopLine(), static_cast<int>(lines));
    EXPECT_EQ(hex->Viewer().CurrentLine(), 0);
}

TEST_F(BcHexViewerWindowTest, ThumbDragFollowsPastSixteenBits)
{
    // WM_VSCROLL carries only 16 bits of the thumb's position, so the block must have more than
    // 65536 lines for the drag to go beyond them. At 16 bytes per line it has 100000.
    ShowBlock(16 * 100000);
    const int lines = hex->Viewer().Layout().LineCount;
    ASSERT_GT(lines, 65536);
    SetForegroundWindow(host.Get());

    // Drag the thumb from the top to the bottom of the bar.
    RECT window;
    GetWindowRect(hex->Handle(), &window);
    const int barX = window.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 2;
    // Just below the arrow button, where the thumb sits while the view is at the top.
    const int thumbY = window.top + GetSystemMetrics(SM_CYVSCROLL) + 4;
    const int bottomY = window.bottom - 2;
    SetCursorPos(barX, thumbY);
    PumpMessages();
    INPUT input[3]{};
    for (INPUT& in : input)
        in.type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Absolute mouse input is scaled to 65536 steps across the primary screen instead of pixels: x
    // = 512 on a 1024-pixel screen becomes 32768.
    input[1].mi.dx = barX * 65536 / GetSystemMetrics(SM_CXSCREEN);
    input[1].mi.dy = bottomY * 65536 / GetSystemMetrics(SM_CYSCREEN);
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // All three events are queued before any message is pumped, because the press starts the
    // scroll bar's own message loop, which runs until the release.
    SendInput(3, input, sizeof(INPUT));
    // Waits for the drag to arrive, at most 50 rounds of 20 ms, and stops early once the view is
    // past 16 bits.
    for (int i = 0; i < 50 && hex->Viewer().TopLine() < 65536; ++i) {
        PumpMessages();
        Sleep(20);
    }
    EXPECT_GT(hex->Viewer().TopLine(), 65535);
    EXPECT_EQ(GetScrollPos(hex->Handle(), SB_VERT), hex->Viewer().TopLine());
}

} // namespace

namespace {

// Gives an empty string if the clipboard cannot be opened or holds no Unicode text. The handle
// stays the clipboard's, so it is unlocked but not freed, and the text is converted before the
// unlock.
std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = Utf8Text(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// The pointer's messages as the system sends them; the byte's hex cell is
// found from the layout.
TEST_F(BcHexViewerWindowTest, ADraggedSelectionIsCopiedInEachForm)
{
    ShowBlock(256);
    const TBcHexLayout& layout = hex->Viewer().Layout();
    // Aims 2 pixels inside the byte's cell. At 16 bytes per line, offset 0x41 (65) is in row 4,
    // column 1.
    auto cell = [&](int offset) {
        const int x = HexColumnLeft(layout, true) + offset % layout.BytesPerLine * HexTabStop(layout) + 2;
        const int y = offset / layout.BytesPerLine * layout.ItemHeight + 2;
        return MAKELPARAM(x, y);
    };
    SendMessageW(hex->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, cell(0x41));
    SendMessageW(hex->Handle(), WM_MOUSEMOVE, MK_LBUTTON, cell(0x43));
    SendMessageW(hex->Handle(), WM_LBUTTONUP, 0, cell(0x43));
    EXPECT_EQ(hex->Viewer().SelectionStart(), 0x41);
    EXPECT_EQ(hex->Viewer().SelectionLength(), 3);
    // A move with no button down after the release must leave the selection alone.
    SendMessageW(hex->Handle(), WM_MOUSEMOVE, 0, cell(0x30));
    EXPECT_EQ(hex->Viewer().SelectionLength(), 3);

    const struct {
        TBcHexCopyForm form;
        std::string text;
    } cases[] = {
        {TBcHexCopyForm::Hex, "41 42 43"},
        {TBcHexCopyForm::Text, "ABC"},
        {TBcHexCopyForm::Base64, "QUJD"},
        {TBcHexCopyForm::CArray, "const unsigned char bytes[3] = {\n    0x41, 0x42, 0x43\n};\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(HexCopyCaption(c.form));
        EXPECT_EQ(hex->Copy(c.form), HexCopiedText(3, c.form));
        EXPECT_EQ(ClipboardText(), c.text);
    }
}

} // namespace
