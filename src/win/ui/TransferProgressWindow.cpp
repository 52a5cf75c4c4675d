#include "win/ui/TransferProgressWindow.h"

#include "core/Utf.h"
#include "win/ui/Application.h"
#include "win/ui/ChildWindows.h"
#include "win/ui/WindowObject.h"

namespace {

constexpr wchar_t kClass[] = L"TTransferProgress";
constexpr int kWidth = 420;
constexpr int kTextHeight = 34;
constexpr int kMargin = 8;

} // namespace

TTransferProgressWindow::TTransferProgressWindow(HWND owner, std::function<void()> cancel)
    : FOwner(owner), FCancel(std::move(cancel))
{
    RegisterWindowClass({.Name = kClass, .Procedure = WindowProc,
                         .Background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
    // No title bar: Wine without a window manager waits 2 s for the hiding
    // of a titled window to be acknowledged, and the read's end would wait
    // with it; an untitled popup hides at once. The caption stays its text.
    const DWORD style = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    RECT frame{0, 0, kWidth, kMargin * 3 + kTextHeight + kButtonHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    wchar_t caption[256] = {};
    GetWindowTextW(owner, caption, 256);
    CreateWindowExW(exStyle, kClass, caption, style, 0, 0, frame.right - frame.left, frame.bottom - frame.top, owner,
                    nullptr, GetModuleHandleW(nullptr), this);
    if (!FHandle)
        return; // no progress shown; Esc still cancels
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(owner, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    FText = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, kMargin, kMargin,
                            kWidth - 2 * kMargin, kTextHeight, FHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                  kWidth - kMargin - kButtonWidth, kMargin * 2 + kTextHeight, kButtonWidth,
                                  kButtonHeight, FHandle, reinterpret_cast<HMENU>(IDCANCEL),
                                  GetModuleHandleW(nullptr), nullptr);
    for (HWND child : {FText, button})
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

TTransferProgressWindow::~TTransferProgressWindow()
{
    if (FHandle) {
        // Cuts the link to this object first, because DestroyWindow sends further messages to
        // WindowProc while the members are being torn down.
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

void TTransferProgressWindow::Show(const std::string& text)
{
    if (!FHandle)
        return;
    std::wstring wide = WideText(text);
    // Rewriting an unchanged text would repaint the label for nothing.
    if (wide != FShown) {
        SetWindowTextW(FText, wide.c_str());
        FShown = std::move(wide);
    }
    // A visible window is not placed again, so it stays where the user dragged it while new texts
    // arrive. After Hide, the next Show puts it back at the owner's lower left corner.
    if (IsWindowVisible(FHandle))
        return;
    RECT owner{};
    GetWindowRect(FOwner, &owner);
    SetWindowPos(FHandle, HWND_TOPMOST, owner.left, owner.bottom, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TTransferProgressWindow::Hide()
{
    if (FHandle)
        ShowWindow(FHandle, SW_HIDE);
}

LRESULT CALLBACK TTransferProgressWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = WindowObject(window, message, lParam, &TTransferProgressWindow::FHandle);
    if (self && (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL))
        return GuardedMessage([&] {
            if (self->FCancel)
                self->FCancel();
            return LRESULT{0};
        });
    // Swallowed, since DefWindowProcW would destroy the window and leave FHandle stale.
    if (self && message == WM_CLOSE)
        return 0; // only Cancel ends the read
    return DefWindowProcW(window, message, wParam, lParam);
}
