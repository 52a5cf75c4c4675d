/*
 * Pumps the window messages of the thread and turns exceptions into reports. Run and the nested
 * RunUntil both take a message, or call Idle and sleep when the queue is empty. Dispatch and Idle
 * go through GuardedMessage, so an exception from the form reaches HandleException and the loop
 * goes on.
 */
#include "win/ui/Application.h"

#include "core/Utf.h"

#include <stdexcept>

TApplication Application;

void TApplication::Run()
{
    if (!FMainForm)
        return;
    FMainForm->Show();
    MSG msg;
    for (;;) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            Idle();
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT)
            return;
        Dispatch(msg);
    }
}

bool TApplication::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    using TClock = std::chrono::steady_clock;
    // A steady clock keeps the limit right when the system time is changed.
    const TClock::time_point end = TClock::now() + limit;
    MSG msg;
    while (!done()) {
        // Rounding up keeps a rest of 0.4 ms as a wait of 1 ms; rounded down it would end the loop
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - TClock::now());
        if (left.count() <= 0)
            return false;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            Idle();
            // done() changes only in what this thread dispatches.
            MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE);
            continue;
        }
        if (msg.message == WM_QUIT) {
            // PeekMessageW has already removed the quit, so without posting it again the outer
            // loop would never end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        Dispatch(msg);
    }
    return true;
}

void TApplication::Idle()
{
    if (FMainForm)
        GuardedMessage([this] {
            FMainForm->Idle();
            return 0;
        });
}

void TApplication::Dispatch(MSG& msg)
{
    GuardedMessage([&] {
        // A message the form has used must not be dispatched too, or a shortcut key would also
        // reach the focused control.
        if (!FMainForm || !FMainForm->PreTranslateMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return 0;
    });
}

void TApplication::ShowException(const std::exception& error)
{
    HWND owner = FMainForm ? FMainForm->Handle() : nullptr;
    MessageBoxW(owner, WideText(error.what()).c_str(), WideText(FTitle).c_str(), MB_OK | MB_ICONERROR);
}

// Call only while an exception is being handled: the bare throw ends the process otherwise. An
// exception leaving the reporting handler also ends it when the call came from GuardedMessage,
// which is noexcept.
void TApplication::HandleException()
{
    auto report = [this](const std::exception& error) {
        if (FOnException)
            FOnException(error);
        else
            ShowException(error);
    };
    try {
        throw;
    } catch (const std::exception& error) {
        report(error);
    } catch (...) {
        report(std::runtime_error("Unknown error"));
    }
}
