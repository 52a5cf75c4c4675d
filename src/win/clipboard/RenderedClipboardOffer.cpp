#include "win/clipboard/RenderedClipboardOffer.h"

#include "win/clipboard/ClipboardOffer.h"
#include "win/clipboard/ClipboardOwner.h"
#include "win/ui/WindowObject.h"
#include "core/OsError.h"
#include "inspect/DropFormatInfo.h"
#include "ole/GlobalMemory.h"

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace {

const wchar_t kOwnerClass[] = L"QarvelRenderingOwner";

// The owner window while it serves until taken, for the console's interrupt
// handler, which runs on a thread of its own.
std::atomic<HWND> ServingWindow{nullptr};

BOOL WINAPI Interrupted(DWORD)
{
    if (HWND window = ServingWindow.load())
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

TRenderedClipboardOffer::TRenderedClipboardOffer(IServeLog& log) : FLog(log)
{
    RegisterWindowClass({kOwnerClass, WindowProc});
    // A hidden top-level window: Wine refuses a message-only one as the owner of delayed formats.
    CreateWindowExW(0, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!FWindow)
        throw std::runtime_error("the clipboard's owner window cannot be made: " + OsErrorText(GetLastError()));
}

TRenderedClipboardOffer::~TRenderedClipboardOffer()
{
    if (FWindow)
        DestroyWindow(FWindow); // sends WM_RENDERALLFORMATS while formats are left
}

void TRenderedClipboardOffer::Offer(std::vector<TSavedEntry> entries)
{
    if (!OpenClipboardSoon(FWindow))
        throw std::runtime_error("the clipboard is held open by another program (" + OsErrorText(GetLastError()) + ")");
    FOffering = true;
    bool placed = EmptyClipboard();
    FOffering = false;
    std::string error = placed ? "" : "the clipboard could not be emptied: " + OsErrorText(GetLastError());
    FEntries = std::move(entries);
    FFormats.clear();
    // Those without bytes are left out, as PutOnClipboard leaves them.
    for (const TSavedEntry& entry : FEntries) {
        if (!placed)
            break;
        if (!HasSavedBytes(entry))
            continue;
        UINT format = ClipboardFormatOf(entry.Name);
        // A delayed format's SetClipboardData returns null even when it succeeds.
        SetLastError(ERROR_SUCCESS);
        placed = format != 0 && (SetClipboardData(format, nullptr), GetLastError() == ERROR_SUCCESS);
        if (!placed)
            error = "\"" + entry.Name + "\" could not be put on the clipboard: " + OsErrorText(GetLastError());
        FFormats.emplace(format, &entry); // the first entry of a format wins, as on the clipboard
    }
    CloseClipboard();
    if (!placed)
        throw std::runtime_error(error);
}

void TRenderedClipboardOffer::ServeUntilTaken()
{
    FUntilTaken = true;
    ServingWindow = FWindow;
    SetConsoleCtrlHandler(Interrupted, TRUE);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    SetConsoleCtrlHandler(Interrupted, FALSE);
    ServingWindow = nullptr;
    FUntilTaken = false;
}

// The clipboard is open already: by the program that asks, or by us
// rendering everything as we let go.
void TRenderedClipboardOffer::Render(UINT format, const std::string& requestor, const char* detail)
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

void TRenderedClipboardOffer::RenderAll()
{
    if (!OpenClipboard(FWindow))
        return;
    if (GetClipboardOwner() == FWindow)
        while (!FFormats.empty())
            Render(FFormats.begin()->first, {}, "rendered for good as we let go");
    CloseClipboard();
}

LRESULT CALLBACK TRenderedClipboardOffer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TRenderedClipboardOffer* offer = WindowObject(window, message, lParam, &TRenderedClipboardOffer::FWindow);
    if (!offer)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_RENDERFORMAT:
        offer->Render(static_cast<UINT>(wParam), WindowProgram(GetOpenClipboardWindow()), "");
        return 0;
    case WM_RENDERALLFORMATS:
        offer->RenderAll();
        return 0;
    case WM_DESTROYCLIPBOARD:
        // Emptied: by another program, nothing of ours is left to serve.
        offer->FFormats.clear();
        if (!offer->FOffering && offer->FUntilTaken)
            PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        // Interrupted: everything rendered for good, then the serving ends.
        offer->RenderAll();
        if (offer->FUntilTaken)
            PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        offer->FWindow = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
