// Real files in a private folder for the settings tests, removed afterwards.
#pragma once

#include "bc/BcSysUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Gives the tests a folder of their own and moves raw bytes in and out of it. Names cross the
// interface as UTF-8 strings and become paths only inside, so a name returned by Write or Name can
// go straight to ReadBytes.
inline std::string Utf8FromPath(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class TTempFolder {
public:
    TTempFolder()
    {
        std::random_device random;
        FPath = std::filesystem::temp_directory_path() / ("qarvel-test-" + std::to_string(random()));
        std::filesystem::create_directories(FPath);
    }
    ~TTempFolder()
    {
        std::error_code error;
        // Owner rights are added back first, as an entry a test had locked could stop the removal.
        // The calls take an error code because an exception leaving a destructor ends the program.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(FPath, error))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(FPath, error);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // UTF-8 name of an entry in the folder (the folder itself for "").
    std::string Name(const std::string& entry = "") const
    {
        return entry.empty() ? Utf8FromPath(FPath) : Utf8FromPath(FPath / PathFromUtf8(entry));
    }

    std::string Write(const std::string& entry, const std::string& bytes) const
    {
        // Binary mode keeps "\n" as one byte on Windows. The temporary stream closes at the end of
        // this statement, before the name is returned.
        std::ofstream(FPath / PathFromUtf8(entry), std::ios::binary) << bytes;
        return Name(entry);
    }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FPath))
            names.push_back(Utf8FromPath(entry.path().filename()));
        return names;
    }

private:
    std::filesystem::path FPath;
};

// A file that cannot be opened reads as "", just like an empty one.
inline std::string ReadBytes(const std::string& fileName)
{
    std::ifstream file(PathFromUtf8(fileName), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}
