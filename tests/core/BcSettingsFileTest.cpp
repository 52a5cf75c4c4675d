// Opening and closing the program's settings: first run, unreadable file,
// settings folder that cannot be made.
#include "BcIniTestFiles.h"

#include "bc/BcSettingsFile.h"
#include "bc/BcSysUtils.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Opens and closes the settings store in a temporary folder and collects the reported messages in
// FMessages. Each test calls OpenSettings, writes or reads a value and moves the store into
// CloseSettings, then checks the messages and what is on disk.
class SettingsFile : public testing::Test {
protected:
    TBcReportError Report() const
    {
        // The callback keeps a pointer to the fixture and must not outlive it. Report is const,
        // which is why FMessages is mutable.
        return [this](const std::string& message) { FMessages.push_back(message); };
    }
    std::string Folder(const std::string& relative) const
    {
        // The trailing delimiter lets the tests append "settings.ini" directly.
        return IncludeTrailingPathDelimiter(JoinPath(FTemp.Name(), relative));
    }

    TTempFolder FTemp;
    mutable std::vector<std::string> FMessages;
};

TEST_F(SettingsFile, FirstRunCreatesTheFoldersAndThenTheFile)
{
    std::string folder = Folder(JoinPath("Brindlecove", "Qarvel"));
    auto store = OpenSettings(Report(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(PathFromUtf8(folder)));
    // Opening makes the folders only; the file appears with the close.
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(folder + "settings.ini")));
    EXPECT_EQ(store->ReadInteger("MainWindow", "Left", -1), -1);

    store->WriteInteger("MainWindow", "Left", 12);
    CloseSettings(std::move(store), Report());
    EXPECT_EQ(ReadBytes(folder + "settings.ini"), "[MainWindow]\r\nLeft=12\r\n\r\n");
    EXPECT_THAT(FMessages, IsEmpty());
}

TEST_F(SettingsFile, UnreadableFileIsReportedAndLeftAlone)
{
    std::string folder = Folder("Qarvel");
    // A folder under the file's name cannot be read as a file, whatever rights the user has.
    std::filesystem::create_directories(PathFromUtf8(folder + "settings.ini"));
    auto store = OpenSettings(Report(), folder);
    store->WriteInteger("MainWindow", "Left", 12);
    CloseSettings(std::move(store), Report());

    // Exactly one message is allowed, so the close must not add a second one.
    ASSERT_THAT(FMessages, ElementsAre(HasSubstr("could not be read")));
    EXPECT_THAT(FMessages[0], HasSubstr(folder + "settings.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(PathFromUtf8(folder + "settings.ini")));
}

TEST_F(SettingsFile, FolderThatCannotBeMadeIsReportedAtClose)
{
    // A plain file in the place of the parent folder makes creating the subfolder fail.
    FTemp.Write("Brindlecove", "a file where the folder should be");
    std::string folder = Folder(JoinPath("Brindlecove", "Qarvel"));
    auto store = OpenSettings(Report(), folder);
    EXPECT_THAT(FMessages, IsEmpty());
    store->WriteInteger("MainWindow", "Left", 12);
    CloseSettings(std::move(store), Report());

    ASSERT_THAT(FMessages, ElementsAre(HasSubstr("could not be saved")));
    EXPECT_THAT(FMessages[0], HasSubstr(folder + "settings.ini"));
    EXPECT_EQ(ReadBytes(FTemp.Name("Brindlecove")), "a file where the folder should be");
}

} // namespace
