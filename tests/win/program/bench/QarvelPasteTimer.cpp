// Times a paste in a running Qarvel: brings its window forward, presses
// Ctrl+V and waits until the list holds ROWS rows (at most LIMIT seconds,
// 120 when not given). Prints the time to the first rows (a screenful, or
// all when fewer), to the last, and the longest the window took to answer
// one of the list messages it was asked meanwhile: the longest it did not
// answer at all.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

void Key(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

// The rows the window shows at once.
constexpr LRESULT kScreenful = 10;

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::puts("usage: QarvelPasteTimer ROWS [LIMIT]");
        return 2;
    }
    const LRESULT rows = std::wcstol(argv[1], nullptr, 10);
    const double limitMs = 1000.0 * (argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 120);
    const LRESULT firstRows = std::min(rows, kScreenful);
    HWND main = FindWindowW(L"TMainForm", nullptr);
    HWND list = FindWindowExW(main, nullptr, WC_LISTVIEWW, nullptr);
    if (!list) {
        std::puts("no Qarvel window");
        return 1;
    }
    SetForegroundWindow(main);
    Sleep(300);
    // The list must not already hold that many rows from an earlier paste,
    // nor a screenful.
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    auto msSince = [&](const LARGE_INTEGER& from) {
        QueryPerformanceCounter(&now);
        return 1000.0 * static_cast<double>(now.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
    };
    QueryPerformanceCounter(&start);
    Key(VK_CONTROL, false);
    Key('V', false);
    Key('V', true);
    Key(VK_CONTROL, true);
    double firstMs = -1;
    double longestAnswerMs = 0;
    for (;;) {
        DWORD_PTR count = 0;
        LARGE_INTEGER asked;
        QueryPerformanceCounter(&asked);
        SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 60000, &count);
        longestAnswerMs = std::max(longestAnswerMs, msSince(asked));
        double ms = msSince(start);
        if (firstMs < 0 && static_cast<LRESULT>(count) >= firstRows)
            firstMs = ms;
        if (static_cast<LRESULT>(count) >= rows) {
            std::printf("rows=%lu ms=%.1f first_ms=%.1f unanswered_ms=%.1f\n", static_cast<unsigned long>(count), ms,
                        firstMs, longestAnswerMs);
            return 0;
        }
        if (ms > limitMs) {
            std::printf("timeout rows=%lu unanswered_ms=%.1f\n", static_cast<unsigned long>(count), longestAnswerMs);
            return 1;
        }
        Sleep(1);
    }
}
