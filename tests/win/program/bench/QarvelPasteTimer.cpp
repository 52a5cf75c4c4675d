// Times a paste in a running Qarvel: brings its window forward, presses
// Ctrl+V and waits until the list holds ROWS rows and none of them still
// waits for its bytes (at most LIMIT seconds, 120 when not given). Prints
// the time to the first rows (a screenful, or all when fewer), to the last,
// to the read's end, and the longest the window's thread took meanwhile to
// handle a message posted to it: the longest it did not answer. A sent
// message would prove nothing, as it is answered even from inside a blocking
// OLE call.
//   QarvelPasteTimer watch   only the longest the idle window took to handle
//                            a posted message, until "QarvelPasteTimer end":
//                            what another program's read costs it, the
//                            platform's floor for a paste's.
#include "RemoteMemory.h"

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
// Each look costs the window's thread and Wine's server a little, taken
// from the read: the ping is polled this often, the rows less often.
constexpr DWORD kPollMs = 5;
constexpr double kRowsLookMs = 25;
// The size column: empty while a row's bytes are still to come.
constexpr int kSizeColumn = 3;

LRESULT Ask(HWND list, UINT message)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(list, message, 0, 0, SMTO_NORMAL, 60000, &answer);
    return static_cast<LRESULT>(answer);
}

// Rows settle in the order they are read, stuck ones aside: the last row is
// looked at first, and the rows before it once, each, from where the last
// look stopped.
class TWaitingRows {
public:
    explicit TWaitingRows(HWND list) : FCells(list) {}
    bool Any(LRESULT count)
    {
        if (count == 0 || FCells.Text(static_cast<int>(count - 1), kSizeColumn).empty())
            return true;
        while (FSettled < count && !FCells.Text(static_cast<int>(FSettled), kSizeColumn).empty())
            ++FSettled;
        return FSettled < count;
    }

private:
    TCellReader FCells;
    LRESULT FSettled = 0;
};

// A message posted to the list, over and over, and the longest any took to
// be handled: the hover time, which nothing else sets and which repaints
// nothing.
class TPostedPing {
public:
    explicit TPostedPing(HWND list) : FList(list), FOriginal(Ask(list, LVM_GETHOVERTIME)) {}
    ~TPostedPing() { SendMessageTimeoutW(FList, LVM_SETHOVERTIME, 0, FOriginal, SMTO_NORMAL, 60000, nullptr); }
    // Posts the next ping once the last one was handled.
    void Poll(double nowMs)
    {
        if (FPosted) {
            FLongestMs = std::max(FLongestMs, nowMs - FPostedMs);
            if (Ask(FList, LVM_GETHOVERTIME) != FValue)
                return;
        }
        FValue = FValue == 1001 ? 1002 : 1001;
        FPosted = PostMessageW(FList, LVM_SETHOVERTIME, 0, FValue) != FALSE;
        FPostedMs = nowMs;
    }
    double LongestMs() const { return FLongestMs; }

private:
    HWND FList;
    LRESULT FOriginal;
    LRESULT FValue = 0;
    bool FPosted = false;
    double FPostedMs = 0;
    double FLongestMs = 0;
};

class TClock {
public:
    TClock()
    {
        QueryPerformanceFrequency(&FFrequency);
        QueryPerformanceCounter(&FStart);
    }
    double Ms() const
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return 1000.0 * static_cast<double>(now.QuadPart - FStart.QuadPart) / static_cast<double>(FFrequency.QuadPart);
    }

private:
    LARGE_INTEGER FFrequency;
    LARGE_INTEGER FStart;
};

constexpr wchar_t kWatchEnd[] = L"QarvelPasteTimerEnd";

int Paste(HWND main, HWND list, LRESULT rows, double limitMs)
{
    const LRESULT firstRows = std::min(rows, kScreenful);
    SetForegroundWindow(main);
    Sleep(300);
    // The list must not already hold that many rows from an earlier paste,
    // nor a screenful.
    const TClock clock;
    Key(VK_CONTROL, false);
    Key('V', false);
    Key('V', true);
    Key(VK_CONTROL, true);
    double firstMs = -1;
    double lastMs = -1;
    double lookedMs = 0;
    TPostedPing ping(list);
    TWaitingRows waiting(list);
    for (;;) {
        const auto count = Ask(list, LVM_GETITEMCOUNT);
        const double ms = clock.Ms();
        ping.Poll(ms);
        if (firstMs < 0 && count >= firstRows)
            firstMs = ms;
        if (lastMs < 0 && count >= rows)
            lastMs = ms;
        const bool look = lastMs >= 0 && ms - lookedMs >= kRowsLookMs;
        if (look)
            lookedMs = ms;
        if (look && !waiting.Any(count)) {
            std::printf("rows=%ld ms=%.1f first_ms=%.1f read_ms=%.1f unanswered_ms=%.1f\n", static_cast<long>(count),
                        lastMs, firstMs, clock.Ms(), ping.LongestMs());
            return 0;
        }
        if (ms > limitMs) {
            std::printf("timeout rows=%ld unanswered_ms=%.1f\n", static_cast<long>(count), ping.LongestMs());
            return 1;
        }
        Sleep(kPollMs);
    }
}

int Watch(HWND list)
{
    HANDLE end = CreateEventW(nullptr, TRUE, FALSE, kWatchEnd);
    const TClock clock;
    TPostedPing ping(list);
    std::puts("watching");
    std::fflush(stdout);
    while (WaitForSingleObject(end, kPollMs) == WAIT_TIMEOUT)
        ping.Poll(clock.Ms());
    ping.Poll(clock.Ms());
    std::printf("unanswered_ms=%.1f\n", ping.LongestMs());
    CloseHandle(end);
    return 0;
}

int EndWatch()
{
    HANDLE end = OpenEventW(EVENT_MODIFY_STATE, FALSE, kWatchEnd);
    if (!end)
        return 1;
    SetEvent(end);
    CloseHandle(end);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::puts("usage: QarvelPasteTimer ROWS [LIMIT] | watch | end");
        return 2;
    }
    if (std::wcscmp(argv[1], L"end") == 0)
        return EndWatch();
    HWND main = FindWindowW(L"TMainForm", nullptr);
    HWND list = FindWindowExW(main, nullptr, WC_LISTVIEWW, nullptr);
    if (!list) {
        std::puts("no Qarvel window");
        return 1;
    }
    if (std::wcscmp(argv[1], L"watch") == 0)
        return Watch(list);
    const LRESULT rows = std::wcstol(argv[1], nullptr, 10);
    return Paste(main, list, rows, 1000.0 * (argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 120));
}
