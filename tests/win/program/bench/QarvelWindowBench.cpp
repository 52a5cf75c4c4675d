// Times the main window's parts alone, on shown windows as the program's:
// the format list with ROWS rows (100,000 unless given): appending them,
// showing the first of them and clearing them; then the paste's progress:
// creating it, showing it, and hiding it again as a read ends. Prints figures; never
// fails on time.
#include "win/ui/FormatListView.h"
#include "win/ui/TransferProgressWindow.h"
#include "win/ui/WindowObject.h"

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Empties the thread's queue and returns instead of waiting for more. The timings call it before
// they read the clock, so that repainting and posted messages count as part of the step that
// caused them.
void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Pumps before it returns, so the window's own creation and first painting stay out of the
// caller's figures. The caller must destroy the window.
HWND ShownWindow(DWORD style, int width, int height)
{
    // A system colour serves as a class brush only as its index plus one, which keeps index 0
    // apart from a null brush.
    RegisterWindowClass({.Name = L"QarvelWindowBench",
                         .Procedure = DefWindowProcW,
                         .Background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
    HWND window = CreateWindowExW(0, L"QarvelWindowBench", L"Qarvel window bench", style | WS_VISIBLE, 100, 100,
                                  width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    PumpMessages();
    return window;
}

void TimeList(int rows)
{
    // The inner block ends the list's life before its host is destroyed.
    HWND host = ShownWindow(WS_POPUP, 480, 300);
    {
        TFormatListView list(host, 1, RECT{0, 0, 480, 200});
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
            names.push_back("Qarvel Bench Format " + std::to_string(row));

        // Both append_ms and first_row_shown_ms run from here: 80 ms of appending and 5 ms until
        // the text is read would print as 80 and 85.
        TClock::time_point start = TClock::now();
        for (int row = 0; row < rows; ++row)
            list.AppendRow({names[static_cast<std::size_t>(row)], "HGLOBAL", "CONTENT", std::to_string(row), {}});
        const double appended = MsSince(start);
        PumpMessages();
        wchar_t text[64] = {};
        LVITEMW cell{};
        cell.pszText = text;
        // The size counts the terminating null, so at most 63 characters of the name come back.
        cell.cchTextMax = 64;
        SendMessageW(list.Handle(), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cell));
        const double shown = MsSince(start);
        // Asked before the rows are cleared and after the clock was read, so it is the full count
        // and costs the figures nothing.
        const auto count = SendMessageW(list.Handle(), LVM_GETITEMCOUNT, 0, 0);

        start = TClock::now();
        list.ClearRows();
        PumpMessages();
        std::printf("list: rows=%ld append_ms=%.1f first_row_shown_ms=%.1f clear_ms=%.1f first=%ls\n",
                    static_cast<long>(count), appended, shown, MsSince(start), text);
    }
    DestroyWindow(host);
}

void TimeProgress()
{
    HWND owner = ShownWindow(WS_OVERLAPPED | WS_CAPTION, 460, 430);
    {
        // Covers the constructor alone: messages it leaves queued are handled in the first round's
        // pumping and count towards that show_ms.
        const TClock::time_point created = TClock::now();
        TTransferProgressWindow progress(owner, [] {});
        std::printf("progress: create_ms=%.1f\n", MsSince(created));
        // The rounds reuse one window, so a cost paid only on the first showing stands out against
        // the later two.
        for (int round = 1; round <= 3; ++round) {
            TClock::time_point start = TClock::now();
            progress.Show("Reading the clipboard: 12 of 20 entries, 48.0 MiB");
            PumpMessages();
            const double shown = MsSince(start);
            // Restarted so that hide_ms leaves out the showing, already kept in shown.
            start = TClock::now();
            progress.Hide();
            PumpMessages();
            std::printf("progress: round=%d show_ms=%.1f hide_ms=%.1f\n", round, shown, MsSince(start));
        }
    }
    DestroyWindow(owner);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Registers the common control classes, the list view's among them, before TimeList builds its
    // list.
    InitCommonControls();
    TimeList(argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 100000);
    TimeProgress();
    return 0;
}
