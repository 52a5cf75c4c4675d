// The version reader on files without a readable version block: every value
// is empty. (The program's own block is read back by the program tests.)
#include "bc/BcSysUtils.h"
#include "core/Utf.h"
#include "win/ui/VersionInfo.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(VersionInfoTest, FilesWithoutAVersionBlockGiveEmptyValues)
{
    // This test program carries no version block.
    for (const std::wstring& file : {WideText(ExecutablePath()), std::wstring(L"C:\\no\\such\\file.exe")}) {
        TVersionInfo version(file);
        EXPECT_EQ(version.ProductName(), "");
        EXPECT_EQ(version.FileVersion(), "");
        EXPECT_EQ(version.LegalCopyright(), "");
    }
}

TEST(VersionInfoTest, ExecutablePathIsTheRunningProgram)
{
    std::wstring path = WideText(ExecutablePath());
    ASSERT_GT(path.size(), 4u);
    EXPECT_EQ(path.substr(path.size() - 4), L".exe");
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
