/*
 * Creates plain child panels and a splitter bar that is dragged up and down. Both kinds register
 * their window class on first use and appear at once, at bounds given in the parent's client
 * coordinates. The splitter does not move itself: while dragged, it passes the top edge it should
 * have to its callback, which is left to do the layout.
 */
#include "win/ChildWindows.h"

#include "win/Application.h"
#include "win/WindowObject.h"

#include <windowsx.h>

namespace {

constexpr wchar_t kPanelClass[] = L"QarvelPanel";
constexpr wchar_t kSplitterClass[] = L"QarvelSplitter";

void RegisterChildClass(const wchar_t* name, WNDPROC procedure, LPCWSTR cursor)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // A class name can be registered only once per module, so later panels and splitters stop
    // here.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &windowClass))
        return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, cursor);
    // Windows accepts a system colour index plus one in place of a brush, which leaves no brush to
    // free.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

HWND CreateChild(const wchar_t* className, HWND parent, const RECT& bounds, void* param)
{
    return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, bounds.left, bounds.top,
                           bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                           GetModuleHandleW(nullptr), param);
}

} // namespace

HWND CreatePanel(HWND parent, const RECT& bounds)
{
    RegisterChildClass(kPanelClass, DefWindowProcW, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    return CreateChild(kPanelClass, parent, bounds, nullptr);
}

TSplitter::TSplitter(HWND parent, const RECT& bounds, std::function<void(int top)> moved)
    : FMoved(std::move(moved))
{
    RegisterChildClass(kSplitterClass, WindowProc, MAKEINTRESOURCEW(32645)); // IDC_SIZENS
    FHandle = CreateChild(kSplitterClass, parent, bounds, this);
}

LRESULT CALLBACK TSplitter::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* splitter = WindowObject(window, message, lParam, &TSplitter::FHandle);
    // Messages that come while the window has no object attached get the default treatment.
    if (!splitter)
        return DefWindowProcW(window, message, wParam, lParam);
    return GuardedMessage([&] { return splitter->HandleMessage(message, wParam, lParam); });
}

LRESULT TSplitter::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // The distance from the bar's top edge to the pointer; zero or more also means that a drag
        // is on, and -1 that none is.
        FGrabOffset = GET_Y_LPARAM(lParam);
        // Capture keeps the moves coming when the pointer leaves the narrow bar.
        SetCapture(FHandle);
        return 0;
    case WM_MOUSEMOVE:
        if (FGrabOffset >= 0)
            Drag(lParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back into this handler.
        // Losing the capture to another window ends the drag in the same way.
        FGrabOffset = -1;
        if (GetCapture() == FHandle)
            ReleaseCapture();
        return 0;
    default:
        return DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

void TSplitter::Drag(LPARAM position)
{
    POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    // The bar may move during the drag, so the position is taken relative to the parent. Grabbed 3
    // pixels down, with the pointer at 203 in the parent, the bar should start at 200. The
    // callback gets this value unclamped.
    MapWindowPoints(FHandle, GetParent(FHandle), &point, 1);
    FMoved(point.y - FGrabOffset);
}
