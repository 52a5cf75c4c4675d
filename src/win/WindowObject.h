// Ties a window to the object passed as its creation parameter, so a static
// window procedure can hand each message to that object.
#pragma once

#include <windows.h>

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
