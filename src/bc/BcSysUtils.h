// Folder and path helpers of the component library. Paths are UTF-8 text
// with the platform's own separator ('\' on Windows, '/' elsewhere).
#pragma once

#include <filesystem>

#include <cstdint>
#include <string>

enum TAppFolderKind : std::uint8_t { afAppData, afCommonAppData, afLocalAppData, afProgramFolder };

// The base folder of the kind (any value above afProgramFolder counts as
// afAppData), then the company, application and sub-folder names, each
// skipped when empty; always ends in a separator. afProgramFolder ignores
// the names. A base the system cannot tell becomes empty text, so the result
// is then relative. Throws std::invalid_argument from JoinPath.
std::string GetAppDataFolder(const std::string& AppName, TAppFolderKind kind, const std::string& SubFolder,
                             const std::string& Company);

// Joins two path parts: an empty part yields the other, a rooted second part
// replaces the first, and one separator goes between them unless the first
// already ends in one. Throws std::invalid_argument("Invalid characters in
// path") when either part holds a character no path may hold.
std::string JoinPath(const std::string& first, const std::string& second);

// The running executable's full path; empty when the system does not say.
std::string ExecutablePath();

std::string IncludeTrailingPathDelimiter(const std::string& path);

// Creates each missing folder of the path, outermost first; false when one
// cannot be created.
bool ForceDirectories(const std::string& path);

// True when the folder exists and holds anything (a file, a folder, a link).
bool FolderHasEntries(const std::string& folder);

// UTF-8 text as a path, whatever the system's narrow code page.
std::filesystem::path PathFromUtf8(const std::string& text);
