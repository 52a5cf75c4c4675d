/*
 * Goes from a window to its process and from there to the file name of the executable. A step that
 * fails gives an empty string.
 */
#include "win/clipboard/ClipboardOwner.h"

#include "core/Utf.h"

#include <memory>

namespace {

struct TCloseHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

} // namespace

std::string WindowProgram(HWND window)
{
    DWORD processId = 0;
    if (!window || !GetWindowThreadProcessId(window, &processId) || processId == 0)
        return {};
    // Limited information is all a process of another user grants.
    std::unique_ptr<void, TCloseHandle> process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    wchar_t path[MAX_PATH * 4];
    // Passed in as the buffer's capacity, 1040 characters, and returned as the path's length
    // without the terminator.
    DWORD length = static_cast<DWORD>(std::size(path));
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &length))
        return {};
    std::wstring_view full(path, length);
    // C:\Tools\app.exe gives app.exe; a path without separators is returned whole.
    std::size_t name = full.find_last_of(L"\\/");
    return Utf8Text(name == std::wstring_view::npos ? full : full.substr(name + 1));
}

std::string ClipboardOwnerProgram() { return WindowProgram(GetClipboardOwner()); }
