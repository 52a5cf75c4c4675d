// Save and Save All between the window's dialogs and the files: what the
// dialog is offered, and that a cancelled dialog writes nothing.
#include "export/SaveCommands.h"

#include "BcIniTestFiles.h"
#include "ExportTestSource.h"

#include "bc/BcIniFileIo.h"

#include <gtest/gtest.h>

namespace {

// Answers as a user would: a name in the folder, or cancel (empty answer).
struct TAnsweringDialogs : ISaveDialogs {
    std::string answer;
    std::vector<std::string> offered;
    int folderAsked = 0;

    std::optional<std::string> ChooseFile(const std::string& defaultName) override
    {
        offered.push_back(defaultName);
        return answer.empty() ? std::nullopt : std::optional<std::string>(answer);
    }
    std::optional<std::string> ChooseFolder() override
    {
        ++folderAsked;
        return answer.empty() ? std::nullopt : std::optional<std::string>(answer);
    }
};

TEST(SaveCommands, SaveOffersTheDefaultNameAndWritesTheBytes)
{
    TTempFolder folder;
    TInspectedSource source({TNamedBytes{"text/html", "<i>x</i>"}});
    TAnsweringDialogs dialogs;
    dialogs.answer = folder.Name("chosen.html");
    SaveEntryAs(*source.inspection.DropFormats()[0], dialogs, SystemFileIo());
    EXPECT_EQ(dialogs.offered, std::vector<std::string>{"text_html.html"});
    EXPECT_EQ(ReadBytes(folder.Name("chosen.html")), "<i>x</i>");
}

TEST(SaveCommands, SaveAllWritesIntoTheChosenFolder)
{
    TTempFolder folder;
    TInspectedSource source({TNamedBytes{"a", "1"}, TNamedBytes{"b", "2"}});
    TAnsweringDialogs dialogs;
    dialogs.answer = folder.Name();
    SaveAllEntriesTo(source.inspection.DropFormats(), dialogs, SystemFileIo());
    EXPECT_EQ(dialogs.folderAsked, 1);
    EXPECT_EQ(ReadBytes(folder.Name("b.bin")), "2");
    EXPECT_NE(ReadBytes(folder.Name("index.json")), "");
}

TEST(SaveCommands, CancelledDialogsWriteNothing)
{
    TTempFolder folder;
    TInspectedSource source({TNamedBytes{"a", "1"}});
    TAnsweringDialogs dialogs;
    SaveEntryAs(*source.inspection.DropFormats()[0], dialogs, SystemFileIo());
    SaveAllEntriesTo(source.inspection.DropFormats(), dialogs, SystemFileIo());
    EXPECT_TRUE(folder.Entries().empty());
}

} // namespace
