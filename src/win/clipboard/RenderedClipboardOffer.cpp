#include "win/clipboard/RenderedClipboardOffer.h"

#include "win/clipboard/ClipboardOffer.h"
#include "win/clipboard/ClipboardOwner.h"
#include "win/ui/WindowObject.h"
#include "core/OsError.h"
#include "inspect/DropFormatInfo.h"
#include "ole/GlobalMemory.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <map>

namespace {

const wchar_t kOwnerClass[] = L"QarvelRenderingOwner";

// The owner window while it serves, for the console's interrupt handler,
// which runs on a thread of its own.
std::atomic<HWND> ServingWindow{nullptr};

BOOL WINAPI Interrupted(DWORD)
{
    if (HWND window = ServingWindow.load())
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

class TRenderingOwner {
public:
    TRenderingOwner(const std::vector<TSavedEntry>& entries, IServeLog& log) : FLog(log)
    {
        // Those without bytes are left out, as PutOnClipboard leaves them.
        for (const auto& entry : entries)
            if (HasSavedBytes(entry))
                FAnnounced.emplace_back(ClipboardFormatOf(entry.Name), &entry);
    }

    bool Serve(std::string& error)
    {
        try {
            RegisterWindowClass({kOwnerClass, WindowProc});
        } catch (const std::exception& failure) {
            error = failure.what();
            return false;
        }
        // A hidden top-level window: Wine refuses a message-only one as the owner of delayed formats.
        CreateWindowExW(0, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
        if (!FWindow || !Offer(error)) {
            if (error.empty())
                error = OsErrorText(GetLastError());
            if (FWindow)
                DestroyWindow(FWindow);
            return false;
        }
        ServingWindow = FWindow;
        SetConsoleCtrlHandler(Interrupted, TRUE);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        SetConsoleCtrlHandler(Interrupted, FALSE);
        ServingWindow = nullptr;
        return true;
    }

private:
    // Every format announced with no data: each program that asks makes us render it.
    bool Offer(std::string& error)
    {
        if (!OpenClipboardSoon(FWindow)) {
            error = "it is held open by another program (" + OsErrorText(GetLastError()) + ")";
            return false;
        }
        bool placed = EmptyClipboard();
        for (auto [format, entry] : FAnnounced) {
            if (!placed)
                break;
            // A delayed format's SetClipboardData returns null even when it succeeds.
            SetLastError(ERROR_SUCCESS);
            placed = format != 0 && (SetClipboardData(format, nullptr), GetLastError() == ERROR_SUCCESS);
            if (!placed)
                error = "\"" + entry->Name + "\" could not be put on it: " + OsErrorText(GetLastError());
            FFormats.emplace(format, entry); // the first entry of a format wins, as on the clipboard
        }
        CloseClipboard();
        return placed;
    }

    // The clipboard is open already: by the program that asks, or by us
    // rendering everything as we go.
    void Render(UINT format, const std::string& requestor, const char* detail)
    {
        auto found = FFormats.find(format);
        if (found == FFormats.end())
            return;
        auto asked = std::chrono::steady_clock::now();
        const TSavedEntry& entry = *found->second;
        TServeRequest row;
        row.Time = std::chrono::system_clock::now();
        row.Served = "clipboard";
        row.Requestor = requestor;
        row.Format = entry.Name;
        row.Medium = "HGLOBAL, " + entry.Aspect + ", index -1";
        row.Detail = detail;
        HGLOBAL block = GlobalFromBytes(entry.Bytes.data(), entry.Bytes.size());
        if (block && SetClipboardData(format, block)) {
            row.Bytes = entry.Bytes.size();
        } else {
            row.Outcome = TServeOutcome::Refused;
            row.Detail = "it could not be rendered: " + OsErrorText(GetLastError());
            if (block)
                GlobalFree(block);
        }
        row.Took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        FLog.Record(std::move(row));
        FFormats.erase(found); // rendered once, the system holds it
    }

    void RenderAll()
    {
        if (!OpenClipboard(FWindow))
            return;
        if (GetClipboardOwner() == FWindow)
            while (!FFormats.empty())
                Render(FFormats.begin()->first, {}, "rendered for good as we let go");
        CloseClipboard();
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        TRenderingOwner* owner = WindowObject(window, message, lParam, &TRenderingOwner::FWindow);
        if (!owner)
            return DefWindowProcW(window, message, wParam, lParam);
        switch (message) {
        case WM_RENDERFORMAT:
            owner->Render(static_cast<UINT>(wParam), WindowProgram(GetOpenClipboardWindow()), "");
            return 0;
        case WM_RENDERALLFORMATS:
            owner->RenderAll();
            return 0;
        case WM_DESTROYCLIPBOARD: // another program emptied it: nothing of ours is left to serve
            owner->FFormats.clear();
            DestroyWindow(window);
            return 0;
        case WM_CLOSE:
            DestroyWindow(window); // sends WM_RENDERALLFORMATS while formats are left
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    IServeLog& FLog;
    std::vector<std::pair<UINT, const TSavedEntry*>> FAnnounced;
    std::map<UINT, const TSavedEntry*> FFormats; // announced and not yet rendered
    HWND FWindow = nullptr;
};

} // namespace

bool ServeOnClipboard(const std::vector<TSavedEntry>& entries, IServeLog& log, std::string& error)
{
    TRenderingOwner owner(entries, log);
    return owner.Serve(error);
}
