/*
 * Builds, joins and creates folder paths on Windows and POSIX systems behind one set of functions.
 * The platform branches supply the separator, the path tests and BaseFolder, and the shared
 * functions further down build on them. GetAppDataFolder starts from a base folder and adds names
 * through JoinPath, which checks both parts before joining; ForceDirectories can then create the
 * result. No state is kept between calls.
 */
#include "bc/BcSysUtils.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include "core/Utf.h"

#include <windows.h>
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsInvalidPathChar(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '<' || c == '>' || c == '|';
}

bool IsRooted(std::string_view path)
{
    // A drive counts as rooted even without a slash after it, so JoinPath lets "D:x" replace the
    // first part.
    bool drive = path.size() >= 2 && path[1] == ':' &&
                 ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return drive || (!path.empty() && IsSeparator(path[0]));
}

bool EndsWithDelimiter(std::string_view path)
{
    // The colon counts because "C:x" and "C:\x" are different places: joining "C:" and "x" must
    // not add a separator.
    return !path.empty() && (IsSeparator(path.back()) || path.back() == ':');
}

std::string ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return Utf8Text(path);
}

std::string BaseFolder(TAppFolderKind kind)
{
    switch (kind) {
    case afCommonAppData: return ShellFolder(CSIDL_COMMON_APPDATA);
    case afLocalAppData: return ShellFolder(CSIDL_LOCAL_APPDATA);
    default: return ShellFolder(CSIDL_APPDATA);
    }
}

#else
constexpr char kSeparator = '/';

bool IsSeparator(char c) { return c == '/'; }
bool IsInvalidPathChar(char c) { return c == '\0'; }
bool IsRooted(std::string_view path) { return !path.empty() && path[0] == '/'; }
bool EndsWithDelimiter(std::string_view path) { return !path.empty() && path.back() == '/'; }

// XDG base directories hold absolute paths only; anything else is ignored.
std::string XdgVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

std::string HomeFolder()
{
    // An unset or empty HOME falls back to the account's entry in the user database; without one
    // the result is empty.
    if (const char* home = std::getenv("HOME"); home && home[0])
        return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

std::string UnderHome(const char* relative)
{
    std::string home = HomeFolder();
    // Joining onto an empty home would give the relative path ".config", which depends on the
    // current folder, so the result stays empty.
    return home.empty() ? "" : JoinPath(home, relative);
}

std::string BaseFolder(TAppFolderKind kind)
{
    switch (kind) {
    case afCommonAppData: {
        std::string dirs = XdgVariable("XDG_CONFIG_DIRS");
        // The variable is a colon-separated list with the preferred folder first: "/a:/b" gives
        // "/a". Without a colon, find returns npos and the whole text is taken.
        std::string first = dirs.substr(0, dirs.find(':'));
        return first.empty() ? "/etc/xdg" : first;
    }
    case afLocalAppData: {
        std::string data = XdgVariable("XDG_DATA_HOME");
        return data.empty() ? UnderHome(".local/share") : data;
    }
    default: {
        std::string config = XdgVariable("XDG_CONFIG_HOME");
        return config.empty() ? UnderHome(".config") : config;
    }
    }
}

#endif

void CheckPathChars(std::string_view path)
{
    for (char c : path)
        if (IsInvalidPathChar(c))
            throw std::invalid_argument("Invalid characters in path");
}

} // namespace

std::filesystem::path PathFromUtf8(const std::string& text)
{
    // The char8_t string tells the library that the bytes are UTF-8; on Windows a plain narrow
    // string would be read in the ANSI code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

bool FolderHasEntries(const std::string& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(PathFromUtf8(folder), error);
    // A folder that is missing or cannot be opened counts as having no entries. Otherwise one
    // entry is enough to tell the iterator from the end.
    return !error && entries != std::filesystem::directory_iterator();
}

std::string ExecutablePath()
{
#ifdef _WIN32
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A path that does not fit is cut and the buffer's full size returned, so only a smaller
        // length is a whole path. The buffer doubles until it fits, from 260 to 520 and on.
        if (length < path.size())
            return Utf8Text(std::wstring_view(path.data(), length));
        path.resize(path.size() * 2);
    }
#else
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
#endif
}

std::string JoinPath(const std::string& first, const std::string& second)
{
    // Both parts are checked before the early returns, so a bad character throws even in a part
    // that would be dropped.
    CheckPathChars(first);
    CheckPathChars(second);
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    if (IsRooted(second))
        return second;
    return EndsWithDelimiter(first) ? first + second : first + kSeparator + second;
}

std::string IncludeTrailingPathDelimiter(const std::string& path)
{
    return !path.empty() && path.back() == kSeparator ? path : path + kSeparator;
}

std::string GetAppDataFolder(const std::string& AppName, TAppFolderKind kind, const std::string& SubFolder,
                             const std::string& Company)
{
    if (kind == afProgramFolder) {
        std::string exe = ExecutablePath();
        std::size_t slash = exe.find_last_of(kSeparator);
        return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
    }
    std::string result = BaseFolder(kind);
    // The order makes the nesting: /home/u/.config with Brindlecove and Qarvel gives
    // /home/u/.config/Brindlecove/Qarvel/. A rooted name would discard what stands before it, by
    // JoinPath's rule.
    for (const std::string* name : {&Company, &AppName, &SubFolder})
        if (!name->empty())
            result = JoinPath(result, *name);
    return IncludeTrailingPathDelimiter(result);
}

bool ForceDirectories(const std::string& path)
{
    std::string folder = path;
    // Trailing separators go, but a single character is kept so that the root does not turn into
    // empty text.
    while (folder.size() > 1 && IsSeparator(folder.back()))
        folder.pop_back();
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(PathFromUtf8(folder), error);
    // create_directories also returns false for a folder that already exists, so success is judged
    // by the error code and by whether a folder is there now.
    return !error && std::filesystem::is_directory(PathFromUtf8(folder), error);
}
