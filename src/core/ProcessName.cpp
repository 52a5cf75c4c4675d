/*
 * Turns a process id into its executable's file name, through Win32 on Windows and /proc
 * elsewhere; a lookup that finds nothing gives an empty string.
 */
#include "core/ProcessName.h"

#ifdef _WIN32
#include "core/Utf.h"

#include <windows.h>

#include <iterator>
#include <memory>
#include <string_view>

namespace {

struct TCloseHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

} // namespace

std::string ProcessName(std::uint32_t pid)
{
    if (pid == 0)
        return {};
    // Limited information is all a process of another user grants.
    std::unique_ptr<void, TCloseHandle> process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process)
        return {};
    wchar_t path[MAX_PATH * 4];
    // Goes in as the buffer's capacity in characters and comes back as the length written without
    // the NUL, which bounds the view below.
    DWORD length = static_cast<DWORD>(std::size(path));
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &length))
        return {};
    std::wstring_view full(path, length);
    std::size_t name = full.find_last_of(L"\\/");
    return Utf8Text(name == std::wstring_view::npos ? full : full.substr(name + 1));
}

#else
#include <unistd.h>

#include <fstream>
#include <string_view>

std::string ProcessName(std::uint32_t pid)
{
    if (pid == 0)
        return {};
    std::string folder = "/proc/" + std::to_string(pid);
    // The executable's file name; another user's process hides it, but not
    // its short name.
    char target[4096];
    ssize_t length = ::readlink((folder + "/exe").c_str(), target, sizeof target);
    // readlink adds no NUL and cuts a long target silently, so a full buffer counts as truncated
    // and comm is tried instead.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof target) {
        std::string path(target, static_cast<std::size_t>(length));
        constexpr std::string_view kDeleted = " (deleted)"; // replaced since it started
        if (path.ends_with(kDeleted))
            path.resize(path.size() - kDeleted.size());
        // Without a slash, npos + 1 wraps to 0 and the whole path stays; /usr/bin/cat gives cat.
        return path.substr(path.rfind('/') + 1);
    }
    std::string name;
    std::getline(std::ifstream(folder + "/comm"), name);
    return name;
}
#endif
