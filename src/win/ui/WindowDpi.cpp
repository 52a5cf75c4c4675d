#include "win/ui/WindowDpi.h"

namespace {

template <typename TFunction>
TFunction* User32Function(const char* name)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<TFunction*>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

int SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

TScreenRect ScreenRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

} // namespace

int WindowDpi(HWND window)
{
    using TGetDpiForWindow = UINT WINAPI(HWND);
    static TGetDpiForWindow* const getDpiForWindow = User32Function<TGetDpiForWindow>("GetDpiForWindow");
    if (window && getDpiForWindow)
        if (UINT dpi = getDpiForWindow(window))
            return static_cast<int>(dpi);
    return SystemDpi();
}

TFontHandle DialogFontFor(int dpi)
{
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfHeight = MulDiv(font.lfHeight, dpi, SystemDpi());
    return TFontHandle(CreateFontIndirectW(&font));
}

void MoveToSuggested(HWND window, LPARAM suggested)
{
    const RECT& r = *reinterpret_cast<const RECT*>(suggested);
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

TFrameMargins FrameMarginsFor(DWORD style, DWORD exStyle, int dpi)
{
    using TAdjustForDpi = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
    static TAdjustForDpi* const adjustForDpi = User32Function<TAdjustForDpi>("AdjustWindowRectExForDpi");
    RECT frame{0, 0, 0, 0};
    if (adjustForDpi)
        adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {static_cast<int>(-frame.left), static_cast<int>(-frame.top), static_cast<int>(frame.right),
            static_cast<int>(frame.bottom)};
}

SIZE FrameSizeFor(int width, int height, DWORD style, DWORD exStyle, int dpi)
{
    const TFrameMargins margins = FrameMarginsFor(style, exStyle, dpi);
    return {width + margins.Left + margins.Right, height + margins.Top + margins.Bottom};
}

namespace {

MONITORINFO MonitorOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor;
}

} // namespace

void KeepInsideWorkArea(HWND window)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    const TScreenRect inside = InsideArea(ScreenRect(frame), ScreenRect(MonitorOf(window).rcWork));
    if (inside.Left != frame.left || inside.Top != frame.top || inside.Right() != frame.right ||
        inside.Bottom() != frame.bottom)
        SetWindowPos(window, nullptr, inside.Left, inside.Top, inside.Width, inside.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceBeside(HWND window, const TSideWindowDesign& design, HWND mainWindow)
{
    RECT main{};
    GetWindowRect(mainWindow, &main);
    const MONITORINFO monitor = MonitorOf(mainWindow);
    const int dpi = WindowDpi(mainWindow);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const TFrameMargins margins = FrameMarginsFor(style, exStyle, dpi);
    const TScreenRect client = SideWindowPlace(design, dpi, ScreenRect(main), margins, ScreenRect(monitor.rcWork));
    SetWindowPos(window, nullptr, client.Left - margins.Left, client.Top - margins.Top,
                 client.Width + margins.Left + margins.Right, client.Height + margins.Top + margins.Bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
