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
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <thread>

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

// Rows settle in the order they are read, stuck ones aside: each look goes
// on from the first row still waiting, a few rows at a time, so that the
// rows settled during the read are passed over during it.
class TWaitingRows {
public:
    explicit TWaitingRows(HWND list) : FCells(list) {}
    bool Any(LRESULT count)
    {
        for (int looked = 0; looked < kRowsPerLook && FSettled < count; ++looked, ++FSettled)
            if (FCells.Text(static_cast<int>(FSettled), kSizeColumn).empty())
                return true;
        return FSettled < count;
    }

private:
    static constexpr int kRowsPerLook = 256;
    TCellReader FCells;
    LRESULT FSettled = 0;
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

// A message posted to the list, over and over on a thread of its own, and
// the longest any took to be handled: the hover time, which nothing else
// sets and which repaints nothing.
class TPostedPing {
public:
    explicit TPostedPing(HWND list)
        : FList(list), FOriginal(Ask(list, LVM_GETHOVERTIME)), FThread([this] { Run(); })
    {
    }
    ~TPostedPing()
    {
        Stop();
        SendMessageTimeoutW(FList, LVM_SETHOVERTIME, 0, FOriginal, SMTO_NORMAL, 60000, nullptr);
    }
    // The longest so far, the ping still under way included; the pinging ends.
    double Stop()
    {
        FStopped = true;
        if (FThread.joinable())
            FThread.join();
        return FLongestMs;
    }

private:
    void Run()
    {
        const TClock clock;
        LRESULT value = 0;
        bool posted = false;
        double postedMs = 0;
        while (!FStopped) {
            const double nowMs = clock.Ms();
            if (posted)
                FLongestMs = std::max(FLongestMs.load(), nowMs - postedMs);
            if (!posted || Ask(FList, LVM_GETHOVERTIME) == value) {
                value = value == 1001 ? 1002 : 1001;
                posted = PostMessageW(FList, LVM_SETHOVERTIME, 0, value) != FALSE;
                postedMs = nowMs;
            }
            Sleep(kPollMs);
        }
        if (posted)
            FLongestMs = std::max(FLongestMs.load(), clock.Ms() - postedMs);
    }

    HWND FList;
    LRESULT FOriginal;
    std::atomic<bool> FStopped{false};
    std::atomic<double> FLongestMs{0};
    std::thread FThread;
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
        if (firstMs < 0 && count >= firstRows)
            firstMs = ms;
        if (lastMs < 0 && count >= rows)
            lastMs = ms;
        const bool look = lastMs >= 0 && ms - lookedMs >= kRowsLookMs;
        if (look)
            lookedMs = ms;
        if (look && !waiting.Any(count)) {
            const double readMs = clock.Ms();
            std::printf("rows=%ld ms=%.1f first_ms=%.1f read_ms=%.1f unanswered_ms=%.1f\n", static_cast<long>(count),
                        lastMs, firstMs, readMs, ping.Stop());
            return 0;
        }
        if (ms > limitMs) {
            std::printf("timeout rows=%ld unanswered_ms=%.1f\n", static_cast<long>(count), ping.Stop());
            return 1;
        }
        Sleep(kPollMs);
    }
}

int Watch(HWND list)
{
    HANDLE end = CreateEventW(nullptr, TRUE, FALSE, kWatchEnd);
    TPostedPing ping(list);
    std::puts("watching");
    std::fflush(stdout);
    WaitForSingleObject(end, INFINITE);
    std::printf("unanswered_ms=%.1f\n", ping.Stop());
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
