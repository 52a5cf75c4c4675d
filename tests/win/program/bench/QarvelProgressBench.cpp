// Times the paste's progress as the main window shows it: showing it, and
// hiding it again at the read's end, over a shown owner. Prints figures;
// never fails on time.
#include "win/ui/TransferProgressWindow.h"
#include "win/ui/WindowObject.h"

#include <chrono>
#include <cstdio>

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

int wmain()
{
    RegisterWindowClass({.Name = L"QarvelProgressBench",
                         .Procedure = DefWindowProcW,
                         .Background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
    HWND owner = CreateWindowExW(0, L"QarvelProgressBench", L"Qarvel progress bench",
                                 WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 100, 460, 430, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    PumpMessages();
    TTransferProgressWindow progress(owner, [] {});
    for (int round = 1; round <= 3; ++round) {
        TClock::time_point start = TClock::now();
        progress.Show("Reading the clipboard: 12 of 20 entries, 48.0 MiB");
        PumpMessages();
        const double shown = MsSince(start);
        start = TClock::now();
        progress.Hide();
        PumpMessages();
        std::printf("round=%d show_ms=%.1f hide_ms=%.1f\n", round, shown, MsSince(start));
    }
    DestroyWindow(owner);
    return 0;
}
