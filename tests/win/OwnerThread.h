// A clipboard owner of the tests on a thread of its own, for the tests that
// read the clipboard while another thread serves it.
#pragma once

#include "win/ui/WinHandles.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <future>
#include <thread>

inline void PumpUntilQuit()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
}

inline HWND CreateOwnerWindow()
{
    return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// A clipboard owner on a thread of its own, in an OLE apartment; body sets
// the clipboard up and then serves it (a message loop) or stalls. The
// release event ends every stall; the destructor sets it and ends the loop.
class TOwnerThread {
public:
    explicit TOwnerThread(std::function<void(HANDLE release)> body)
        : FRelease(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        std::promise<DWORD> started;
        auto id = started.get_future();
        FThread = std::thread([this, body = std::move(body), &started] {
            TOleInitialization ole;
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the queue exists before anyone posts
            started.set_value(GetCurrentThreadId());
            body(FRelease);
        });
        FThreadId = id.get();
    }
    ~TOwnerThread()
    {
        SetEvent(FRelease);
        PostThreadMessageW(FThreadId, WM_QUIT, 0, 0);
        FThread.join();
        CloseHandle(FRelease);
    }
    TOwnerThread(const TOwnerThread&) = delete;
    TOwnerThread& operator=(const TOwnerThread&) = delete;

    // Every stall ends, now and later.
    void EndStalls() { SetEvent(FRelease); }

private:
    HANDLE FRelease;
    DWORD FThreadId = 0;
    std::thread FThread;
};

// A data object that make builds on the owner's thread goes on the clipboard
// with OleSetClipboard and is served until the owner ends; source is it,
// or null when it could not be put there.
template <typename TSource>
std::unique_ptr<TOwnerThread> OleOwnerOf(std::function<TSource*(HANDLE release)> make, TSource*& source)
{
    std::promise<TSource*> made;
    auto result = made.get_future();
    auto owner = std::make_unique<TOwnerThread>([make = std::move(make), &made](HANDLE release) {
        TSource* data = make(release);
        HRESULT put = OleSetClipboard(data);
        made.set_value(SUCCEEDED(put) ? data : nullptr);
        if (SUCCEEDED(put))
            PumpUntilQuit();
        OleSetClipboard(nullptr);
        data->Release();
    });
    source = result.get();
    return owner;
}
