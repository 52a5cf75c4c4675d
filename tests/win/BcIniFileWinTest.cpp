// The INI store against what only Windows files do: share modes that lock a
// file against reading, and attributes a rewrite must keep.
#include "bc/BcIniFile.h"
#include "../core/BcIniTestFiles.h"
#include "core/Utf.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

// The second section is there to show that a rewrite carries over what the test did not touch.
const std::string kOld = "[MainWindow]\r\nLeft=10\r\n\r\n[Other]\r\nkeep=me\r\n\r\n";

TEST(IniFileWindows, FileLockedByAnotherProgramIsNeitherReadNorOverwritten)
{
    TTempFolder folder;
    std::string fileName = folder.Write("settings.ini", kOld);
    // Share mode 0 makes every other attempt to open the file fail until this handle is closed.
    HANDLE lock = CreateFileW(WideText(fileName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    TMemIniFile ini(fileName);
    // The lock is gone before UpdateFile, so only the failed read can be what keeps the old
    // content from being overwritten.
    CloseHandle(lock);

    EXPECT_THAT(ini.ReadError(), HasSubstr("Cannot read \"" + fileName + "\": "));
    // Nothing was loaded, so the default comes back and not the stored 10.
    EXPECT_EQ(ini.ReadInteger("MainWindow", "Left", -1), -1);
    ini.WriteInteger("MainWindow", "Left", 99);
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(fileName), kOld);
}

TEST(IniFileWindows, RewriteKeepsTheFileAttributes)
{
    TTempFolder folder;
    std::string fileName = folder.Write("settings.ini", kOld);
    std::wstring wide = WideText(fileName);
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
    TMemIniFile ini(fileName);
    ini.WriteInteger("MainWindow", "Left", 99);
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(fileName), "[MainWindow]\r\nLeft=99\r\n\r\n[Other]\r\nkeep=me\r\n\r\n");
    EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    // The rewrite must leave no second file behind in the folder.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.ini"});
}

} // namespace
