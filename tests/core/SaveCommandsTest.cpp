// Save and Save All between the window's dialogs and the files: what the
// dialog is offered, and that a cancelled dialog writes nothing.
#include "export/SaveCommands.h"

#include "BcIniTestFiles.h"
#include "ExportTestSource.h"

#include "bc/BcIniFileIo.h"
#include "export/EntryExport.h"
#include "export/SavedIndex.h"

#include <gtest/gtest.h>

namespace {

// Answers as a user would: a name in the folder, or cancel (empty answer).
struct TAnsweringDialogs : ISaveDialogs {
    // One answer serves all three choosers, so a test sets it to a file path or a folder path to
    // suit the command it calls next.
    std::string answer;
    std::vector<std::string> offered;
    int folderAsked = 0;
    std::vector<std::string> replaceAsked;
    // Declines unless a test sets it, so a save into a folder that already holds files stops at
    // the question by default.
    bool replace = false;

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
    bool ConfirmReplace(const std::string& folder) override
    {
        replaceAsked.push_back(folder);
        return replace;
    }
    std::optional<std::string> ChooseSavedFolder() override
    {
        // Not counted in folderAsked, which therefore tells only of questions put through
        // ChooseFolder.
        return answer.empty() ? std::nullopt : std::optional<std::string>(answer);
    }
};

struct TRecordingOffer : ISavedOffer {
    std::vector<std::vector<TSavedEntry>> offers;
    // Each call is kept as its own list, so one offer of two entries can be told from two offers
    // of one entry each.
    void Offer(std::vector<TSavedEntry> entries) override { offers.push_back(std::move(entries)); }
};

TEST(SaveCommands, SaveOffersTheDefaultNameAndWritesTheBytes)
{
    TTempFolder folder;
    TInspectedSource source({TNamedBytes{"text/html", "<i>x</i>"}});
    TAnsweringDialogs dialogs;
    dialogs.answer = folder.Name("chosen.html");
    SaveEntryAs(*source.inspection.DropFormats()[0], dialogs, SystemFileIo());
    // The offered name comes from the format name: the slash of "text/html" becomes an underscore
    // and the extension follows the type. The bytes still go to the path the user answered, not to
    // this name.
    EXPECT_EQ(dialogs.offered, std::vector<std::string>{"text_html.html"});
    EXPECT_EQ(ReadBytes(folder.Name("chosen.html")), "<i>x</i>");
}

TEST(SaveCommands, SaveAllWritesIntoTheChosenFolder)
{
    TTempFolder folder;
    TInspectedSource source({TNamedBytes{"a", "1"}, TNamedBytes{"b", "2"}});
    TAnsweringDialogs dialogs;
    dialogs.answer = folder.Name();
    EXPECT_EQ(SaveAllEntriesTo(source.inspection.DropFormats(), dialogs, SystemFileIo()),
              "Saved 2 entries and index.json into \"" + folder.Name() + "\".");
    EXPECT_EQ(dialogs.folderAsked, 1);
    EXPECT_EQ(ReadBytes(folder.Name("b.bin")), "2");
    EXPECT_NE(ReadBytes(folder.Name("index.json")), "");
}

TEST(SaveCommands, SaveAllAsksOnlyBeforeSavingIntoAFolderThatHoldsFiles)
{
    TTempFolder folder;
    TInspectedSource source({TNamedBytes{"a", "new"}});
    TAnsweringDialogs dialogs;
    dialogs.answer = folder.Name("empty");
    std::filesystem::create_directory(PathFromUtf8(dialogs.answer));
    SaveAllEntriesTo(source.inspection.DropFormats(), dialogs, SystemFileIo());
    // The folder exists but holds nothing, so there is nothing to replace and the question would
    // be needless.
    EXPECT_TRUE(dialogs.replaceAsked.empty());
    EXPECT_EQ(ReadBytes(folder.Name("empty/a.bin")), "new");

    dialogs.answer = folder.Name("full");
    std::filesystem::create_directory(PathFromUtf8(dialogs.answer));
    folder.Write("full/a.bin", "old");
    // replace is still false here, so the command ends with an empty message and must leave the
    // old a.bin alone.
    EXPECT_EQ(SaveAllEntriesTo(source.inspection.DropFormats(), dialogs, SystemFileIo()), "") << "declined: no word";
    EXPECT_EQ(dialogs.replaceAsked, std::vector<std::string>{dialogs.answer});
    EXPECT_EQ(ReadBytes(folder.Name("full/a.bin")), "old");
    // The test wrote only a.bin into this folder, so empty text here means that the declined save
    // left no index behind either.
    EXPECT_EQ(ReadBytes(folder.Name("full/index.json")), "");

    dialogs.replace = true;
    SaveAllEntriesTo(source.inspection.DropFormats(), dialogs, SystemFileIo());
    // The count goes from 1 to 2 for the same folder: an answer is not remembered, and each save
    // into a folder with files asks anew.
    EXPECT_EQ(dialogs.replaceAsked.size(), 2u);
    EXPECT_EQ(ReadBytes(folder.Name("full/a.bin")), "new");
}

TEST(SaveCommands, OfferSavedOffersTheChosenFolderWholeOrNotAtAll)
{
    TTempFolder folder;
    TInspectedSource source({TNamedBytes{"a", "1"}, TNamedBytes{"b", "22"}});
    // Saved directly, without dialogs, so the folder is ready while the answer is still empty and
    // the first offer below counts as cancelled.
    SaveAllEntries(SystemFileIo(), source.inspection.DropFormats(), folder.Name());
    TAnsweringDialogs dialogs;
    TRecordingOffer offer;
    EXPECT_EQ(OfferSavedFolder(dialogs, SystemFileIo(), offer), "");
    EXPECT_TRUE(offer.offers.empty()) << "a cancelled dialog offers nothing";

    dialogs.answer = folder.Name();
    EXPECT_EQ(OfferSavedFolder(dialogs, SystemFileIo(), offer),
              "Qarvel now owns the clipboard, offering the 2 entries saved in \"" + folder.Name() +
                  "\"; copy something else to stop.");
    ASSERT_EQ(offer.offers.size(), 1u);
    ASSERT_EQ(offer.offers[0].size(), 2u);
    EXPECT_EQ(offer.offers[0][1].Name, "b");
    EXPECT_EQ(offer.offers[0][1].Bytes, "22");

    // The index still lists 2 bytes for b.bin, which now holds 1. Entry "a" remains good, so
    // offering it alone would be the partial offer this test rules out.
    folder.Write("b.bin", "2");
    try {
        OfferSavedFolder(dialogs, SystemFileIo(), offer);
        ADD_FAILURE() << "a changed folder was offered";
    } catch (const ESavedFolder& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Nothing was offered: entry 2 \"b\" (file \"b.bin\") holds 1 bytes, not the 2 listed");
    }
    // Still the one offer from the successful call: the exception must come before Offer is
    // reached.
    EXPECT_EQ(offer.offers.size(), 1u);
}

TEST(SaveCommands, CancelledDialogsWriteNothing)
{
    TTempFolder folder;
    TInspectedSource source({TNamedBytes{"a", "1"}});
    // The answer stays empty, so both the file chooser and the folder chooser return no value.
    TAnsweringDialogs dialogs;
    SaveEntryAs(*source.inspection.DropFormats()[0], dialogs, SystemFileIo());
    SaveAllEntriesTo(source.inspection.DropFormats(), dialogs, SystemFileIo());
    EXPECT_TRUE(folder.Entries().empty());
}

} // namespace
