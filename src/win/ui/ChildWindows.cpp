/*
 * Creates the panel, a bare window with default behaviour, and the splitter, which turns mouse
 * drags into wished-for positions. A button press records the grab point and captures the mouse,
 * each move calls FMoved, and release or loss of the capture ends the drag. The splitter never
 * moves itself: that is up to the callback.
 */
#include "win/ui/ChildWindows.h"

#include "win/ui/Application.h"
#include "win/ui/WindowObject.h"

#include <windowsx.h>

namespace {

constexpr wchar_t kPanelClass[] = L"QarvelPanel";
constexpr wchar_t kSplitterClass[] = L"QarvelSplitter";
// A system colour as a class brush is its index plus one.
const HBRUSH kButtonFace = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);

HWND CreateChild(const wchar_t* className, HWND parent, const RECT& bounds, void* param)
{
    return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, bounds.left, bounds.top,
                           bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                           GetModuleHandleW(nullptr), param);
}

} // namespace

HWND CreatePanel(HWND parent, const RECT& bounds)
{
    RegisterWindowClass({.Name = kPanelClass, .Procedure = DefWindowProcW, .Background = kButtonFace});
    return CreateChild(kPanelClass, parent, bounds, nullptr);
}

TSplitter::TSplitter(HWND parent, const RECT& bounds, std::function<void(int top)> moved)
    : FMoved(std::move(moved))
{
    RegisterWindowClass({.Name = kSplitterClass,
                         .Procedure = WindowProc,
                         .Cursor = MAKEINTRESOURCEW(32645), // IDC_SIZENS
                         .Background = kButtonFace});
    // Passing `this` lets WindowObject tie the window to the object while it is being created.
    FHandle = CreateChild(kSplitterClass, parent, bounds, this);
}

LRESULT CALLBACK TSplitter::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* splitter = WindowObject(window, message, lParam, &TSplitter::FHandle);
    if (!splitter)
        return DefWindowProcW(window, message, wParam, lParam);
    return GuardedMessage([&] { return splitter->HandleMessage(message, wParam, lParam); });
}

LRESULT TSplitter::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // A press lies inside the client area, so the offset is 0 or more and -1 stays free to
        // mean no drag.
        FGrabOffset = GET_Y_LPARAM(lParam);
        // The capture keeps the moves coming when the pointer leaves the narrow bar.
        SetCapture(FHandle);
        return 0;
    case WM_MOUSEMOVE:
        if (FGrabOffset >= 0)
            Drag(lParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        FGrabOffset = -1;
        // ReleaseCapture sends WM_CAPTURECHANGED back to this case; by then the capture is gone,
        // so the second pass stops here.
        if (GetCapture() == FHandle)
            ReleaseCapture();
        return 0;
    default:
        return DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

void TSplitter::Drag(LPARAM position)
{
    // Captured moves can have negative coordinates, so the sign-keeping macros are needed: LOWORD
    // would turn -5 into 65531.
    POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    MapWindowPoints(FHandle, GetParent(FHandle), &point, 1);
    // Parent coordinates stay valid when the callback moves the splitter. Grabbed 2 pixels down
    // and dragged to 200 in the parent, it asks for a top of 198.
    FMoved(point.y - FGrabOffset);
}
