/*
 * Hosts a read-only edit control, a wrap toggle and an optional image in one top-level window, and
 * paints what FCore tells it to. FCore signals finished work by posting kResultsWaiting, so
 * TakeResults runs in the window's own message handling and from there reaches the painter
 * methods. Every change of size, font, image or wrapping ends in Layout, whose split of the window
 * Paint repeats. A double click or Enter in the text goes the other way, through TextProc and
 * ChooseCaretLine to FCore.
 */
#include "win/ui/DecodedView.h"

#include "core/Utf.h"
#include "decode/DecodedEntryText.h"
#include "win/ui/Application.h"
#include "win/ui/WindowDpi.h"
#include "win/ui/WindowObject.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr wchar_t kViewClass[] = L"TDecodedView";
constexpr UINT kResultsWaiting = WM_APP + 1;
constexpr int kTextPixels = 13; // at 96 dpi
constexpr int kWrapLinesHeight = 20;
constexpr int kWrapLinesId = 1;
constexpr UINT_PTR kTextSubclass = 1;

void RegisterViewClass(WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The class is registered once per process, so a second view finds it here and reuses it. The
    // first procedure passed in is the one that stays.
    if (GetClassInfoExW(instance, kViewClass, &windowClass))
        return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kViewClass;
    RegisterClassExW(&windowClass);
}

// The edit control breaks lines at CR LF only.
std::wstring WithCrLf(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF pair is dropped and its LF then writes both, so the pair is not
        // doubled. A lone CR or LF becomes a full pair: "a\rb\r\nc" gives "a\r\nb\r\nc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n' || text[i] == '\r')
            lines += "\r\n";
        else
            lines += text[i];
    }
    return WideText(lines);
}

std::wstring ShownText(HWND control)
{
    // The extra character is room for the terminating null. The reported length may exceed the
    // real one, so the text is cut to the count actually copied; an empty control gives an empty
    // string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

TDecodedView::TDecodedView(HWND owner)
{
    RegisterViewClass(WindowProc);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    FHandle = CreateWindowExW(0, kViewClass, L"", style, CW_USEDEFAULT,
                              CW_USEDEFAULT, kDecodedViewDesign.Width, kDecodedViewDesign.Height, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!FHandle)
        throw std::runtime_error("Cannot create the decoded view");
    // Unwrapped, to match the toggle's initial unchecked state. FFont is still empty here: SetDpi
    // below makes the font and places both controls, so it must follow their creation.
    CreateText(false);
    FWrapLines = CreateWindowExW(0, L"BUTTON", WideText(WrapLinesCaption()).c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 0, FHandle,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kWrapLinesId)), GetModuleHandleW(nullptr),
                                 nullptr);
    SendMessageW(FWrapLines, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    SetDpi(WindowDpi(owner));
    FCore = std::make_unique<TDecodedViewCore>(static_cast<IDecodedViewPainter&>(*this), FReader,
                                               [this] { PostMessageW(FHandle, kResultsWaiting, 0, 0); });
}

TDecodedView::~TDecodedView()
{
    FCore.reset(); // no result is posted after this
    // With the pointer cleared, messages sent during DestroyWindow go to DefWindowProcW instead of
    // reaching an object whose FCore is already gone.
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
}

void TDecodedView::CreateText(bool wrap)
{
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    // Without horizontal scrolling a multiline edit control wraps at its width, so leaving these
    // two styles out is what turns wrapping on.
    if (!wrap)
        style |= WS_HSCROLL | ES_AUTOHSCROLL;
    HWND text = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, 0, 0, 0, 0, FHandle, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!text)
        throw std::runtime_error("Cannot create the decoded view's text");
    SendMessageW(text, EM_SETLIMITTEXT, 0, 0); // no limit: a body runs to megabytes
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Get()), TRUE);
    SetWindowSubclass(text, TextProc, kTextSubclass, reinterpret_cast<DWORD_PTR>(this));
    // The old control is kept until the new one has taken over its text and position, so a failed
    // creation above leaves the view as it was. The copied text already has CR LF line ends and
    // needs no conversion.
    if (FText) {
        SetWindowTextW(text, ShownText(FText).c_str());
        SetWindowPos(text, FText, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); // its place in the tab order
        DestroyWindow(FText);
    }
    FText = text;
}

LRESULT CALLBACK TDecodedView::TextProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR self)
{
    // A subclass must be removed before its window is gone; this also runs each time the wrap
    // toggle replaces the control.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, TextProc, id);
    LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    // After the control has put its caret on the line clicked.
    if (message == WM_LBUTTONDBLCLK || (message == WM_KEYDOWN && wParam == VK_RETURN))
        GuardedMessage([&] {
            reinterpret_cast<TDecodedView*>(self)->ChooseCaretLine();
            return 0;
        });
    return result;
}

// The caret's line counted in the text's own lines, wrapped or not.
void TDecodedView::ChooseCaretLine()
{
    DWORD start = 0;
    SendMessageW(FText, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    std::wstring shown = ShownText(FText);
    auto end = shown.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(start, shown.size()));
    if (FCore)
        FCore->ChooseLine(static_cast<std::size_t>(std::count(shown.begin(), end, L'\n')));
}

void TDecodedView::ShowBeside(HWND mainWindow)
{
    // Only a hidden window is placed, so one that is already open stays where the user moved it.
    if (!IsWindowVisible(FHandle))
        PlaceBeside(FHandle, kDecodedViewDesign, mainWindow);
    ShowWindow(FHandle, SW_SHOW);
    SetForegroundWindow(FHandle);
}

LRESULT CALLBACK TDecodedView::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TDecodedView* view = WindowObject(window, message, lParam, &TDecodedView::FHandle);
    // Some messages arrive before the window has its object, WM_GETMINMAXINFO during creation
    // among them.
    if (!view)
        return DefWindowProcW(window, message, wParam, lParam);
    return GuardedMessage([&] { return view->HandleMessage(message, wParam, lParam); });
}

LRESULT TDecodedView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_DPICHANGED:
        MoveToSuggested(FHandle, lParam);
        // The high word is the new DPI. SetDpi ends in Layout, so the controls are fitted after
        // the window has taken its new size.
        SetDpi(HIWORD(wParam));
        return 0;
    case WM_COMMAND:
        // The edit control has no id of its own, so its notifications fail this test and get the
        // default handling.
        if (LOWORD(wParam) == kWrapLinesId && HIWORD(wParam) == BN_CLICKED) {
            CreateText(SendMessageW(FWrapLines, BM_GETCHECK, 0, 0) == BST_CHECKED);
            Layout();
            return 0;
        }
        return DefWindowProcW(FHandle, message, wParam, lParam);
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SHOWWINDOW:
        // Showing and hiding both come through here, including the hide that WM_CLOSE makes. FCore
        // is null until the end of the constructor.
        if (FCore)
            FCore->SetVisible(wParam != FALSE);
        return DefWindowProcW(FHandle, message, wParam, lParam);
    case WM_CLOSE:
        // Closing hides: the view keeps following the display for next time.
        ShowWindow(FHandle, SW_HIDE);
        return 0;
    case kResultsWaiting:
        FCore->TakeResults();
        return 0;
    default:
        return DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

void TDecodedView::ShowCaption(const std::string& caption) { SetWindowTextW(FHandle, WideText(caption).c_str()); }

void TDecodedView::ShowText(const std::string& text)
{
    // Text alone takes the whole area, so the image is dropped and the layout redone first.
    if (FPixels) {
        FPixels.reset();
        Layout();
    }
    SetWindowTextW(FText, WithCrLf(text).c_str());
}

void TDecodedView::AppendText(const std::string& text)
{
    // An empty selection at the end makes EM_REPLACESEL insert there without resending the whole
    // text. No line break is added, so the caller's text must bring its own; FALSE keeps the
    // insertion out of the undo buffer.
    int end = GetWindowTextLengthW(FText);
    SendMessageW(FText, EM_SETSEL, end, end);
    std::wstring line = WithCrLf(text);
    SendMessageW(FText, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
}

void TDecodedView::ShowPixels(std::unique_ptr<TDecodedPixels> pixels)
{
    // The cast is unchecked: whatever reader FCore is given must produce TWinPixels. A null
    // pointer clears the image and gives the text the full height again.
    FPixels.reset(static_cast<TWinPixels*>(pixels.release()));
    Layout();
}

void TDecodedView::SetDpi(int dpi)
{
    // A negative height asks for the character height without internal leading: 13 pixels at 96
    // dpi, 26 at 192.
    FFont.Reset(CreateFontW(-ScaledToDpi(kTextPixels, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                            L"Courier New"));
    if (FText)
        SendMessageW(FText, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Get()), TRUE);
    Layout();
}

// The text fills the window above the wrap toggle; with an image it shares
// that space with it.
void TDecodedView::Layout()
{
    RECT client{};
    GetClientRect(FHandle, &client);
    // In a client area 420 high, 400 is left above the toggle, and with an image the text takes
    // the upper 200. Paint works out the same split, so the two must change together.
    int above = std::max(0, static_cast<int>(client.bottom) - kWrapLinesHeight);
    int textHeight = FPixels ? above / 2 : above;
    MoveWindow(FText, 0, 0, client.right, textHeight, TRUE);
    MoveWindow(FWrapLines, 4, above, std::max(0, static_cast<int>(client.right) - 8), kWrapLinesHeight, TRUE);
    InvalidateRect(FHandle, nullptr, TRUE);
}

// The image, scaled down to fit below the text, never up.
void TDecodedView::Paint()
{
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even without an image: they validate the window, and without
    // them WM_PAINT would keep coming.
    HDC dc = BeginPaint(FHandle, &paint);
    if (FPixels && FPixels->Width != 0 && FPixels->Height != 0) {
        RECT client{};
        GetClientRect(FHandle, &client);
        client.bottom = std::max(0, static_cast<int>(client.bottom) - kWrapLinesHeight);
        int top = client.bottom / 2;
        // In a client area 600 by 420, an image of 1200 by 800 has 600 by 200 to fit: the ratios
        // are 0.5 and 0.25, so it is drawn at 300 by 200.
        double scale = std::min({1.0, static_cast<double>(client.right) / FPixels->Width,
                                 static_cast<double>(client.bottom - top) / FPixels->Height});
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = static_cast<LONG>(FPixels->Width);
        info.bmiHeader.biHeight = -static_cast<LONG>(FPixels->Height); // rows top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, HALFTONE);
        StretchDIBits(dc, 0, top, static_cast<int>(FPixels->Width * scale), static_cast<int>(FPixels->Height * scale), 0,
                      0, static_cast<int>(FPixels->Width), static_cast<int>(FPixels->Height), FPixels->Bgra.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(FHandle, &paint);
}
