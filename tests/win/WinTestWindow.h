// A plain top-level window for hosting controls in the Windows shell tests;
// hidden, as destroying an active window costs Wine seconds without a
// window manager.
#pragma once

#include "win/ui/WinHandles.h"
#include "win/ui/WindowObject.h"

inline TWindowHandle CreateTestWindow(int width = 600, int height = 400)
{
    RegisterWindowClass({.Name = L"QarvelWinTestHost",
                         .Procedure = DefWindowProcW,
                         .Background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
    return TWindowHandle(CreateWindowExW(0, L"QarvelWinTestHost", L"Qarvel test host", WS_POPUP, 0,
                                         0, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

// Handles whatever is queued, as a message loop would between events.
inline void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
