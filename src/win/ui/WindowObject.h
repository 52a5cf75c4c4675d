// Ties a window to the object passed as its creation parameter, so a static
// window procedure can hand each message to that object.
#pragma once

#include <windows.h>

#include <string>

// Returns the window's object, or null for the messages that arrive before
// WM_NCCREATE. handle names the object's member that keeps the window handle:
// messages reach the object before CreateWindowExW has returned it.
template <typename T>
T* WindowObject(HWND window, UINT message, LPARAM lParam, HWND T::*handle)
{
    if (message == WM_NCCREATE) {
        auto* created = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->*handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// A window class of this program's; fields left out take the defaults.
struct TWindowClass {
    const wchar_t* Name;
    WNDPROC Procedure;
    UINT Style = 0;
    LPCWSTR Cursor = MAKEINTRESOURCEW(32512); // IDC_ARROW
    HBRUSH Background = nullptr;
    HICON Icon = nullptr;
};

// Registers the class unless this process already has; throws with the
// system's reason when it cannot.
void RegisterWindowClass(const TWindowClass& description);

// The text a window holds (its caption, or a control's text).
std::wstring WindowText(HWND window);
