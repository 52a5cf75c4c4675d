#include "win/clipboard/WinCliClipboard.h"

#include "win/clipboard/ClipboardOffer.h"
#include "win/clipboard/RenderedClipboardOffer.h"
#include "win/clipboard/WinClipboardSource.h"
#include "win/ui/WindowObject.h"
#include "window/ReadPatience.h"
#include "core/OsError.h"

#include <cstdio>
#include <exception>
#include <thread>

namespace {

const wchar_t kListenerClass[] = L"QarvelCliClipboardListener";

// HRESULTs are looked up as system codes; the number says which it was.
std::string SystemMessage(DWORD code)
{
    // The text takes ten characters and a terminator: E_FAIL prints as 0x80004005.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    return OsErrorText(code) + " (" + hex + ")";
}

} // namespace

TWinCliClipboard::~TWinCliClipboard()
{
    if (FListener) {
        RemoveClipboardFormatListener(FListener);
        DestroyWindow(FListener);
    }
}

// Read as the window reads it, on a thread of its own and with its patience
// ([Read] PatienceSeconds): an entry its owner leaves unanswered that long
// fails as timed out, and the entries after it are still asked.
TSelectionRead TWinCliClipboard::Read(TSelection which, std::string& error)
{
    TWinClipboardSource source;
    TTransferControl control;
    control.AllMedia = FAllMedia;
    control.StallDeadline = SavedReadPatience();
    TSelectionRead read;
    try {
        std::exception_ptr failure;
        std::thread reader([&]() noexcept {
            try {
                read = source.Read(which, control);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        reader.join();
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception& failure) {
        error = failure.what();
        return {};
    }
    if (!read.Data) {
        HRESULT result = source.LastOpenResult();
        error = SystemMessage(static_cast<DWORD>(FAILED(result) ? result : E_FAIL));
    }
    return read;
}

// Updates that arrive while the last one is being read are taken together:
// the next read sees them all.
bool TWinCliClipboard::StartWatching(TSelection, std::string& error)
{
    return FListener || Listen(error);
}

bool TWinCliClipboard::WaitForChange(TSelection which, std::string& error)
{
    if (!StartWatching(which, error))
        return false;
    MSG message;
    while (!FChanged) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // Zero means WM_QUIT and -1 an error; in neither case is there a message to dispatch.
        if (got == 0 || got == -1) {
            error = "the message loop ended";
            return false;
        }
        DispatchMessageW(&message);
    }
    // Queued updates are dispatched before the flag is cleared; otherwise they would set it again
    // and the next wait would return at once.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    FChanged = false;
    return true;
}

bool TWinCliClipboard::Listen(std::string& error)
{
    try {
        RegisterWindowClass({kListenerClass, ListenerProc});
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
    // The returned handle is not needed: WindowObject stores it in FListener during WM_NCCREATE.
    CreateWindowExW(0, kListenerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
    if (!FListener || !AddClipboardFormatListener(FListener)) {
        error = SystemMessage(GetLastError());
        return false;
    }
    return true;
}

LRESULT CALLBACK TWinCliClipboard::ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TWinCliClipboard* clipboard = WindowObject(window, message, lParam, &TWinCliClipboard::FListener);
    if (clipboard && message == WM_CLIPBOARDUPDATE) {
        clipboard->FChanged = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool TWinCliClipboard::Offer(TSelection, std::vector<TSavedEntry> entries, IServeLog* log, std::string& error)
{
    // Logged, the entries are rendered on demand, so each request reaches us.
    if (log) {
        try {
            TRenderedClipboardOffer offer(*log);
            offer.Offer(std::move(entries));
            offer.ServeUntilTaken();
            return true;
        } catch (const std::exception& failure) {
            error = failure.what();
            return false;
        }
    }
    if (!FListener && !Listen(error))
        return false;
    return PutOnClipboard(FListener, entries, error);
}
