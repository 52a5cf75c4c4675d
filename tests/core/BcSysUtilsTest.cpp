// The path join and the application-data folder, with the platform's own
// separators and base folders.
#include "BcIniTestFiles.h"

#include "bc/BcSysUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace {

// Checks how paths are joined, how missing folders are made and where the application-data folder
// lies. The expectations differ by platform: Windows cases compare with the shell folders named in
// the environment, the others set the XDG variables themselves and restore them afterwards.
// kBadParts and kSeparator are defined once per platform so that the shared tests can use either
// set.
struct TJoinCase {
    std::string First;
    std::string Second;
    std::string Expected;
};

class JoinPathTest : public testing::TestWithParam<TJoinCase> {};

TEST_P(JoinPathTest, Joins)
{
    EXPECT_EQ(JoinPath(GetParam().First, GetParam().Second), GetParam().Expected);
}

#ifdef _WIN32
// A second part that starts with a separator or a drive letter replaces the first, so "a" and
// "d:y" give "d:y". A digit is no drive letter, hence "1:x" is appended. Nothing is put between
// "C:" and "b", because "C:\b" would mean the root of the drive instead of its current folder.
INSTANTIATE_TEST_SUITE_P(Windows, JoinPathTest,
                         testing::Values(TJoinCase{"", "b", "b"}, TJoinCase{"a", "", "a"}, TJoinCase{"a", "b", "a\\b"},
                                         TJoinCase{"a\\", "b", "a\\b"}, TJoinCase{"a/", "b", "a/b"},
                                         TJoinCase{"C:", "b", "C:b"}, TJoinCase{"a", "C:\\x", "C:\\x"},
                                         TJoinCase{"a", "d:y", "d:y"}, TJoinCase{"a", "\\x", "\\x"},
                                         TJoinCase{"a", "/x", "/x"}, TJoinCase{"a", "1:x", "a\\1:x"}));

// The length is given for the last entry because a string built from the bare literal would end at
// the zero byte.
const std::string kBadParts[] = {"a|b", "a<b", "a>b", "a\"b", "a\tb", std::string("a\0b", 3)};
constexpr char kSeparator = '\\';
#else
// Only the slash separates here. A backslash, a drive prefix and characters such as | are ordinary
// parts of a name, so "a\" still gets a slash before "b".
INSTANTIATE_TEST_SUITE_P(Posix, JoinPathTest,
                         testing::Values(TJoinCase{"", "b", "b"}, TJoinCase{"a", "", "a"}, TJoinCase{"a", "b", "a/b"},
                                         TJoinCase{"a/", "b", "a/b"}, TJoinCase{"a\\", "b", "a\\/b"},
                                         TJoinCase{"a", "/x", "/x"}, TJoinCase{"a", "C:\\x", "a/C:\\x"},
                                         TJoinCase{"a|b", "c<d", "a|b/c<d"}));

const std::string kBadParts[] = {std::string("a\0b", 3)};
constexpr char kSeparator = '/';
#endif

TEST(JoinPath, RejectsCharactersNoPathMayHold)
{
    for (const std::string& bad : kBadParts) {
        // The bad part is tried first, second, and second after an empty first part, where the
        // join has nothing to add but must still check.
        for (auto [first, second] : {std::pair{bad, std::string("x")}, {std::string("x"), bad}, {std::string(), bad}})
            try {
                JoinPath(first, second);
                ADD_FAILURE() << "accepted " << bad;
            } catch (const std::invalid_argument& error) {
                EXPECT_STREQ(error.what(), "Invalid characters in path");
            }
    }
    EXPECT_THROW(GetAppDataFolder(kBadParts[0], afAppData, "", ""), std::invalid_argument);
}

// The running test program lies in the folder, whatever the names say.
TEST(GetAppDataFolder, ProgramFolderIgnoresTheNames)
{
    // The bad name makes the afAppData call above throw, so getting a folder back shows that the
    // names are not examined for this kind.
    std::string folder = GetAppDataFolder(kBadParts[0], afProgramFolder, "Sub", "Company");
    // Must stop here on an empty result, since back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), kSeparator);
#ifdef _WIN32
    EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(folder + "qarvel_core_tests.exe")));
#else
    EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(folder + "qarvel_core_tests")));
#endif
}

TEST(ForceDirectories, CreatesEveryMissingFolder)
{
    TTempFolder folder;
    // The trailing separator is part of the test: the path must not fail for ending in one.
    std::string nested = JoinPath(folder.Name(), JoinPath("one", "two")) + kSeparator;
    EXPECT_TRUE(ForceDirectories(nested));
    EXPECT_TRUE(std::filesystem::is_directory(PathFromUtf8(nested)));
    // Folders that already exist count as success.
    EXPECT_TRUE(ForceDirectories(nested));

    folder.Write("file", "");
    // A plain file in the path cannot hold a folder, so the call returns false.
    EXPECT_FALSE(ForceDirectories(JoinPath(folder.Name("file"), "below")));
    EXPECT_FALSE(ForceDirectories(""));
}

#ifdef _WIN32
// Wine and Windows name the shell folders in the environment too.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    // Building a string from a null pointer is undefined, so an unset variable becomes "".
    return value ? value : "";
}

TEST(GetAppDataFolder, ShellFoldersWithNamesAppended)
{
    ASSERT_NE(Environment("APPDATA"), "");
    // The last argument comes first in the path, then the first argument, then the third if it is
    // given.
    EXPECT_EQ(GetAppDataFolder("Qarvel", afAppData, "", "Brindlecove"),
              Environment("APPDATA") + "\\Brindlecove\\Qarvel\\");
    EXPECT_EQ(GetAppDataFolder("", afLocalAppData, "", ""), Environment("LOCALAPPDATA") + "\\");
    EXPECT_EQ(GetAppDataFolder("App", afCommonAppData, "Sub", ""), Environment("ProgramData") + "\\App\\Sub\\");
    EXPECT_EQ(GetAppDataFolder("Qarvel", TAppFolderKind(4), "", "Brindlecove"),
              GetAppDataFolder("Qarvel", afAppData, "", "Brindlecove"));
}
#else
// Sets or clears environment variables for one test, then puts them back.
class TScopedEnvironment {
public:
    void Set(const char* name, const char* value)
    {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. An
        // unset variable is saved as nullopt, distinct from one set to "".
        if (const char* old = std::getenv(name))
            FSaved.emplace_back(name, std::string(old));
        else
            FSaved.emplace_back(name, std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~TScopedEnvironment()
    {
        // Going backwards matters when one name was set twice: from a, through b, to c, the saved
        // values are a and b, and undoing b before a ends at a.
        for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// A null pointer leaves the variable unset, while "" sets it to nothing; both are tried.
struct TXdgCase {
    const char* Name;
    TAppFolderKind Kind;
    const char* ConfigHome;
    const char* DataHome;
    const char* ConfigDirs;
    std::string Expected;  // for the names "Qarvel", "", "Brindlecove"
};

class XdgFolder : public testing::TestWithParam<TXdgCase> {};

TEST_P(XdgFolder, FollowsTheBaseDirectoryRules)
{
    TScopedEnvironment environment;
    // Fixed so that the fallbacks below /home/user do not depend on who runs the test.
    environment.Set("HOME", "/home/user");
    environment.Set("XDG_CONFIG_HOME", GetParam().ConfigHome);
    environment.Set("XDG_DATA_HOME", GetParam().DataHome);
    environment.Set("XDG_CONFIG_DIRS", GetParam().ConfigDirs);
    EXPECT_EQ(GetAppDataFolder("Qarvel", GetParam().Kind, "", "Brindlecove"), GetParam().Expected);
}

// An unset, empty or relative XDG_CONFIG_HOME falls back to .config in the home folder. Of a list
// such as "/etc/a:/etc/b" only the first entry is used, and /etc/xdg stands in when the list is
// unset. A base that already ends in a slash gets no second one.
INSTANTIATE_TEST_SUITE_P(
    Kinds, XdgFolder,
    testing::Values(
        TXdgCase{"ConfigHome", afAppData, "/cfg", nullptr, nullptr, "/cfg/Brindlecove/Qarvel/"},
        TXdgCase{"ConfigHomeWithSlash", afAppData, "/cfg/", nullptr, nullptr, "/cfg/Brindlecove/Qarvel/"},
        TXdgCase{"ConfigHomeUnset", afAppData, nullptr, nullptr, nullptr, "/home/user/.config/Brindlecove/Qarvel/"},
        TXdgCase{"ConfigHomeEmpty", afAppData, "", nullptr, nullptr, "/home/user/.config/Brindlecove/Qarvel/"},
        TXdgCase{"ConfigHomeRelative", afAppData, "cfg", nullptr, nullptr, "/home/user/.config/Brindlecove/Qarvel/"},
        TXdgCase{"KindAboveRangeIsAppData", TAppFolderKind(200), "/cfg", "/data", "/etc/a",
                 "/cfg/Brindlecove/Qarvel/"},
        TXdgCase{"DataHome", afLocalAppData, "/cfg", "/data", nullptr, "/data/Brindlecove/Qarvel/"},
        TXdgCase{"DataHomeUnset", afLocalAppData, "/cfg", nullptr, nullptr,
                 "/home/user/.local/share/Brindlecove/Qarvel/"},
        TXdgCase{"ConfigDirsFirst", afCommonAppData, "/cfg", nullptr, "/etc/a:/etc/b", "/etc/a/Brindlecove/Qarvel/"},
        TXdgCase{"ConfigDirsUnset", afCommonAppData, "/cfg", nullptr, nullptr, "/etc/xdg/Brindlecove/Qarvel/"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(GetAppDataFolder, EmptyNamesAreSkipped)
{
    TScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", "/data");
    environment.Set("XDG_CONFIG_HOME", "/cfg");
    // With no names at all the result is the base folder, still with its trailing slash; an empty
    // name adds no separator of its own.
    EXPECT_EQ(GetAppDataFolder("", afLocalAppData, "", ""), "/data/");
    EXPECT_EQ(GetAppDataFolder("App", afAppData, "Sub", ""), "/cfg/App/Sub/");
    EXPECT_EQ(GetAppDataFolder("", afAppData, "Sub", "Co"), "/cfg/Co/Sub/");
}

#endif

} // namespace
