// Times the main window's format list with ROWS rows (100,000 unless
// given): appending them, showing the first of them, and clearing them, on
// a shown window as the program's. Prints figures; never fails on time.
#include "win/ui/FormatListView.h"
#include "win/ui/WindowObject.h"

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

// The double duration keeps fractions of a millisecond: 1,500,000 ns comes out as 1.5, where a
// whole-number count would drop the half.
double MsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Handles what is queued for this thread's windows and returns once nothing is left, without
// waiting. Pumped before a clock reading, it puts the painting and posted work into the measured
// time.
void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // An argument that does not start with a number makes wcstol return 0, so the run then has no
    // rows.
    const int rows = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 100000;
    InitCommonControls();
    RegisterWindowClass({.Name = L"QarvelListBench",
                         .Procedure = DefWindowProcW,
                         .Background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
    HWND host = CreateWindowExW(0, L"QarvelListBench", L"Qarvel list bench", WS_POPUP | WS_VISIBLE, 0, 0, 480, 300,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    TFormatListView list(host, 1, RECT{0, 0, 480, 200});
    PumpMessages();

    // Built before the clock starts, so joining the names is not measured; the number text of the
    // fourth column is still made inside the timed loop.
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
        names.push_back("Qarvel Bench Format " + std::to_string(row));

    TClock::time_point start = TClock::now();
    for (int row = 0; row < rows; ++row)
        list.AppendRow({names[static_cast<std::size_t>(row)], "HGLOBAL", "CONTENT", std::to_string(row), {}});
    const double appended = MsSince(start);
    PumpMessages();
    wchar_t text[64] = {};
    // Zeroed, so iSubItem asks for the first column, and the message's wParam of 0 for the first
    // row.
    LVITEMW cell{};
    cell.pszText = text;
    cell.cchTextMax = 64;
    SendMessageW(list.Handle(), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cell));
    // Counts from the same start as the appending, so this figure includes append_ms.
    const double shown = MsSince(start);
    const auto count = SendMessageW(list.Handle(), LVM_GETITEMCOUNT, 0, 0);

    start = TClock::now();
    list.ClearRows();
    PumpMessages();
    const double cleared = MsSince(start);
    std::printf("rows=%ld append_ms=%.1f first_row_shown_ms=%.1f clear_ms=%.1f first=%ls\n",
                static_cast<long>(count), appended, shown, cleared, text);
    DestroyWindow(host);
    return 0;
}
