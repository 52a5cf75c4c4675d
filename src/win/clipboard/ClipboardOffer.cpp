#include "win/clipboard/ClipboardOffer.h"

#include "core/OsError.h"
#include "inspect/DropFormatInfo.h"
#include "ole/GlobalMemory.h"
#include "transfer/SelectionSource.h"

#include <chrono>

// Another program may hold the clipboard open for a moment; it is tried
// again within the deadline a read has.
bool OpenClipboardSoon(HWND owner)
{
    // The first try is made at once; later ones follow every 20 ms until the deadline passes.
    auto until = std::chrono::steady_clock::now() + kTransferStallDeadline;
    while (!OpenClipboard(owner)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        Sleep(20);
    }
    return true;
}

bool PutOnClipboard(HWND owner, const std::vector<TSavedEntry>& entries, std::string& error)
{
    if (!OpenClipboardSoon(owner)) {
        error = "it is held open by another program (" + OsErrorText(GetLastError()) + ")";
        return false;
    }
    bool placed = EmptyClipboard();
    if (!placed)
        error = OsErrorText(GetLastError());
    for (const auto& entry : entries) {
        if (!placed)
            break;
        if (!HasSavedBytes(entry))
            continue;
        UINT format = ClipboardFormatOf(entry.Name);
        HGLOBAL block = GlobalFromBytes(entry.Bytes.data(), entry.Bytes.size());
        placed = format != 0 && block && SetClipboardData(format, block);
        if (!placed) {
            error = "\"" + entry.Name + "\" could not be put on it: " + OsErrorText(GetLastError());
            if (block)
                GlobalFree(block);
        }
    }
    CloseClipboard();
    return placed;
}
