// A write-back that fails at any point leaves the old file whole, and a file
// that cannot be read is never overwritten.
#include "BcIniTestFiles.h"
#include "FaultyFileIo.h"

#include "bc/BcIniFile.h"
#include "bc/BcIniFileIo.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace {

using testing::HasSubstr;

// Has a second section that no test changes, and CRLF line ends, so a partial or reformatted write
// shows up in the byte comparison.
const std::string kOld = "[MainWindow]\r\nLeft=10\r\nTop=20\r\n\r\n[Other]\r\nkeep=me\r\n\r\n";

// The message UpdateFile failed with; empty when it succeeded.
std::string UpdateFileError(TMemIniFile& ini)
{
    try {
        ini.UpdateFile();
        return {};
    } catch (const EBcFileError& error) {
        return error.what();
    }
}

// The plain tests below share the name but not this class. GoogleTest puts the instantiation
// prefix before the parameterised ones, so the two groups stay separate suites.
class IniWriteFault : public testing::TestWithParam<TFaultyFileIo> {};

TEST_P(IniWriteFault, LeavesTheOldFileWholeAndNoTemporary)
{
    TTempFolder folder;
    std::string fileName = folder.Write("settings.ini", kOld);
    // GetParam returns a const reference, so each run works on its own copy. It is declared before
    // the ini file and therefore outlives it.
    TFaultyFileIo io = GetParam();
    TMemIniFile ini(fileName, io);
    ini.WriteInteger("MainWindow", "Left", 99);
    // The common wording must appear whichever step failed; the match stops where the reason
    // begins.
    EXPECT_THAT(UpdateFileError(ini), HasSubstr("\"" + fileName + "\" was not written and is unchanged: Cannot"));
    EXPECT_EQ(ReadBytes(fileName), kOld);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.ini"});
}

// Three steps make four runs, as the write step is tried with two different values.
INSTANTIATE_TEST_SUITE_P(Steps, IniWriteFault,
                         testing::Values(TFaultyFileIo(TFaultyFileIo::CreateStep),
                                         TFaultyFileIo(TFaultyFileIo::WriteStep, 0),
                                         TFaultyFileIo(TFaultyFileIo::WriteStep, 17),
                                         TFaultyFileIo(TFaultyFileIo::ReplaceStep)));

TEST(IniWriteFault, ReadOnlyFileStaysAsItWas)
{
    TTempFolder folder;
    std::string fileName = folder.Write("settings.ini", kOld);
    // On POSIX a rename over a file needs write access to the folder and not to the file, so the
    // file's own permissions have to be noticed separately.
    std::filesystem::permissions(PathFromUtf8(fileName), std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_write |
                                                             std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    TMemIniFile ini(fileName);
    ini.WriteInteger("MainWindow", "Left", 99);
    EXPECT_THAT(UpdateFileError(ini), HasSubstr("unchanged: the file is read-only"));
    EXPECT_EQ(ReadBytes(fileName), kOld);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.ini"});
}

TEST(IniWriteFault, MissingFolderIsReportedAndNothingCreated)
{
    TTempFolder folder;
    // An ordinary file stands where a folder is needed, so nothing can be created below it,
    // whatever rights the user has.
    folder.Write("blocker", "not a folder");
    TMemIniFile ini(folder.Name("blocker/Qarvel/settings.ini"));
    // A path that does not exist counts as an empty start and not as a read error, so the problem
    // first appears when writing.
    EXPECT_EQ(ini.ReadError(), "");
    ini.WriteInteger("MainWindow", "Left", 1);
    EXPECT_THAT(UpdateFileError(ini), HasSubstr("Cannot create a file beside"));
    EXPECT_EQ(ReadBytes(folder.Name("blocker")), "not a folder");
}

// Something that exists under the name but cannot be read as a file.
TEST(IniReadFault, UnreadableFileStartsEmptyAndIsLeftAlone)
{
    TTempFolder folder;
    // A folder under the file's name fails to read even for a user whom permission bits would not
    // stop.
    std::filesystem::create_directory(PathFromUtf8(folder.Name("settings.ini")));
    TMemIniFile ini(folder.Name("settings.ini"));
    EXPECT_THAT(ini.ReadError(), HasSubstr("Cannot read \"" + folder.Name("settings.ini") + "\": "));
    EXPECT_EQ(ini.ReadInteger("MainWindow", "Left", -1), -1);
    ini.WriteInteger("MainWindow", "Left", 5);
    // The skipped write is not reported here. A caller learns from ReadError() that its changes
    // will not be saved.
    EXPECT_EQ(UpdateFileError(ini), "");
    EXPECT_TRUE(std::filesystem::is_directory(PathFromUtf8(folder.Name("settings.ini"))));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.ini"});
}

#ifndef _WIN32
// A real full disk: the process may not grow any file past a few bytes.
TEST(IniWriteFault, FileSizeLimitLeavesTheOldFileWhole)
{
    TTempFolder folder;
    std::string fileName = folder.Write("settings.ini", kOld);
    // The file is written and read before the limit is lowered, so just the write-back meets it.
    TMemIniFile ini(fileName);
    ini.WriteInteger("MainWindow", "Left", 99);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process. When it is ignored, the write fails with EFBIG
    // instead, which the code can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Sixteen bytes is less than the new contents need. The hard limit stays as it was, because an
    // ordinary process could not raise it again.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string message = UpdateFileError(ini);
    // The limit covers the whole process, so it is lifted before any check that might make the
    // test program write a file of its own.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_THAT(message, HasSubstr("File too large"));
    EXPECT_EQ(ReadBytes(fileName), kOld);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.ini"});
}
#endif

} // namespace
