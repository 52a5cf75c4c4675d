// Times a paste in a running Qarvel: brings its window forward, presses
// Ctrl+V and waits until the list holds ROWS rows. Prints the time taken.
#include <windows.h>
#include <commctrl.h>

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

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::puts("usage: QarvelPasteTimer ROWS");
        return 2;
    }
    const LRESULT rows = std::wcstol(argv[1], nullptr, 10);
    HWND main = FindWindowW(L"TMainForm", nullptr);
    HWND list = FindWindowExW(main, nullptr, WC_LISTVIEWW, nullptr);
    if (!list) {
        std::puts("no Qarvel window");
        return 1;
    }
    SetForegroundWindow(main);
    Sleep(300);
    // The list must not already hold that many rows from an earlier paste.
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    Key(VK_CONTROL, false);
    Key('V', false);
    Key('V', true);
    Key(VK_CONTROL, true);
    for (;;) {
        DWORD_PTR count = 0;
        SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 60000, &count);
        QueryPerformanceCounter(&now);
        double ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        if (static_cast<LRESULT>(count) >= rows) {
            std::printf("rows=%lu ms=%.1f\n", static_cast<unsigned long>(count), ms);
            return 0;
        }
        if (ms > 120000) {
            std::printf("timeout rows=%lu\n", static_cast<unsigned long>(count));
            return 1;
        }
        Sleep(1);
    }
}
