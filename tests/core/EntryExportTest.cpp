// Saving one entry or all of them: exact bytes, safe names, a truthful
// index.json, and failed writes that leave no partial file.
#include "export/EntryExport.h"
#include "export/Json.h"
#include "export/Sha256.h"

#include "BcIniTestFiles.h"
#include "ExportTestSource.h"
#include "FaultyFileIo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testing::HasSubstr;
using testing::UnorderedElementsAreArray;

// The json member holds the whole expected literal, with its surrounding quotes, so an empty text
// expects two quote characters rather than nothing.
struct TJsonCase {
    std::string text;
    std::string json;
};

class JsonStringOf : public testing::TestWithParam<TJsonCase> {};

TEST_P(JsonStringOf, IsValidJsonForAnyName) { EXPECT_EQ(JsonString(GetParam().text), GetParam().json); }

INSTANTIATE_TEST_SUITE_P(
    Names, JsonStringOf,
    testing::Values(TJsonCase{"PNG", "\"PNG\""}, TJsonCase{"", "\"\""}, TJsonCase{"a\"b\\c", "\"a\\\"b\\\\c\""},
                    TJsonCase{"tab\tnl\n\x7f", "\"tab\\u0009nl\\u000a\\u007f\""},
                    TJsonCase{std::string("nul\0", 4), "\"nul\\u0000\""}, TJsonCase{"\xff!", "\"\uFFFD!\""},
                    TJsonCase{"\xe2\x82", "\"\uFFFD\uFFFD\""}, TJsonCase{"Gr\u00FC\u00DFe/\u20AC", "\"Gr\u00FC\u00DFe/\u20AC\""}));

// The order matters. "a/b" and "a:B" both turn into a file name that differs only in case, so the
// later one must get the number. Bytes that contain NUL are built with an explicit length, or they
// would be cut at the first one.
const std::vector<TNamedBytes> kHostile = {
    {"PNG", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
    {"../../x", "escape"},
    {"CON", "device"},
    {"a/b", std::string("\0\1\2", 3)},
    {std::string(250, 'n'), "long"}, // Windows keeps format names to 255 characters
    {"ctl\x01\x1f", "control"},
    {"a:B", "same file name in another case"},
    {"empty", ""},
};

// Builds one expected index line. Key order and spacing count, since the index is compared as a
// whole string. Medium and aspect are fixed because TInspectedSource offers its entries as plain
// memory blocks. The file name goes in unescaped, as the expected names hold no quotes,
// backslashes or control characters.
std::string IndexLine(const TNamedBytes& entry, const std::string& file)
{
    return "  {\"name\":" + JsonString(entry.name) + ",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":" +
           std::to_string(entry.bytes.size()) + ",\"sha256\":\"" + Sha256Hex(entry.bytes.data(), entry.bytes.size()) +
           "\",\"file\":\"" + file + "\"}";
}

TEST(SaveAllEntries, WritesEveryEntryUnderASafeNameWithAnIndex)
{
    TTempFolder folder;
    TInspectedSource source(kHostile);
    // Neither "out" nor "more" exists yet, so saving has to create both levels.
    std::string target = folder.Name("out/more");
    SaveAllEntries(SystemFileIo(), source.inspection.DropFormats(), target);

    // Runs parallel to kHostile: files[i] is the name expected for entry i.
    const std::vector<std::string> files = {"PNG.png",  "_._x.bin",
                                            "_CON.bin", "a_b.bin",
                                            std::string(100, 'n') + ".bin", "ctl__.bin",
                                            "a_B (2).bin", "empty.bin"};
    // Entries are separated by a comma and a line break, and the first is preceded by a line break
    // only. The closing bracket then stands on its own line.
    std::string index = "{\"formats\":[";
    for (std::size_t i = 0; i < kHostile.size(); ++i) {
        EXPECT_EQ(ReadBytes(target + "/" + files[i]), kHostile[i].bytes) << files[i];
        index += (i ? ",\n" : "\n") + IndexLine(kHostile[i], files[i]);
    }
    EXPECT_EQ(ReadBytes(target + "/index.json"), index + "\n]}\n");

    // A directory is listed in no particular order, hence the unordered match. Listing it also
    // catches leftover temporary files, which reading the expected names would miss.
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(target)))
        written.push_back(Utf8FromPath(entry.path().filename()));
    std::vector<std::string> expected = files;
    expected.push_back("index.json");
    EXPECT_THAT(written, UnorderedElementsAreArray(expected));
    // Seen from out/more, a raw "../../x" would land directly in this folder and show up beside
    // "out".
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out"}) << "nothing escaped the chosen folder";
}

TEST(SaveAllEntries, NoEntriesGiveAnEmptyIndex)
{
    TTempFolder folder;
    // With no entries the brackets close at once, without the line breaks a filled index has.
    SaveAllEntries(SystemFileIo(), {}, folder.Name());
    EXPECT_EQ(ReadBytes(folder.Name("index.json")), "{\"formats\":[]}\n");
}

// The write of the second file fails at each step: the first file stays
// whole, the failing one leaves nothing, no index is written, and the
// message names the file.
class SaveAllFault : public testing::TestWithParam<TFaultyFileIo> {};

TEST_P(SaveAllFault, StopsAtTheFailingFileAndLeavesNoPartOfIt)
{
    TTempFolder folder;
    // The failing entry has 100 bytes, so a limit of 50 stops halfway through it. The third entry
    // shows that saving stops instead of skipping to the next one.
    TInspectedSource source({{"first", "one"}, {"second", std::string(100, 's')}, {"third", "three"}});
    TFaultyFileIo io = GetParam();
    io.onlyFor = "second";
    try {
        SaveAllEntries(io, source.inspection.DropFormats(), folder.Name());
        FAIL() << "the fault was not reported";
    } catch (const EBcFileError& error) {
        // The text ends at "Cannot" because that is the part shared by the messages of the create,
        // write and replace faults.
        EXPECT_THAT(error.what(), HasSubstr("\"" + folder.Name("second.bin") + "\" was not saved: Cannot"));
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"first.bin"});
    EXPECT_EQ(ReadBytes(folder.Name("first.bin")), "one");
}

// A limit of 0 fails with an empty file already created, 50 with a half-written one, and the
// replace fault with a complete file that never reaches its final name.
INSTANTIATE_TEST_SUITE_P(Steps, SaveAllFault,
                         testing::Values(TFaultyFileIo(TFaultyFileIo::CreateStep),
                                         TFaultyFileIo(TFaultyFileIo::WriteStep, 0),
                                         TFaultyFileIo(TFaultyFileIo::WriteStep, 50),
                                         TFaultyFileIo(TFaultyFileIo::ReplaceStep)));

TEST(SaveBytes, ReplacingAFileThatFailsKeepsTheOldOne)
{
    TTempFolder folder;
    std::string target = folder.Write("kept.bin", "old bytes");
    // With onlyFor left unset each write fails, here after the three bytes "new" have reached the
    // disk.
    TFaultyFileIo io(TFaultyFileIo::WriteStep, 3);
    EXPECT_THROW(SaveBytes(io, target, "new bytes that do not fit"), EBcFileError);
    EXPECT_EQ(ReadBytes(target), "old bytes");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"kept.bin"});
    // The new content is shorter than the old, so an exact match also shows that no tail of the
    // old bytes remains.
    SaveBytes(SystemFileIo(), target, "new");
    EXPECT_EQ(ReadBytes(target), "new");
}

TEST(SaveAllEntries, AFolderThatCannotBeMadeIsReported)
{
    TTempFolder folder;
    // A plain file sits where a parent folder is needed, so "blocker/sub" cannot be created.
    folder.Write("blocker", "a file, not a folder");
    TInspectedSource source({TNamedBytes{"x", "y"}});
    try {
        SaveAllEntries(SystemFileIo(), source.inspection.DropFormats(), folder.Name("blocker/sub"));
        FAIL() << "no error";
    } catch (const EBcFileError& error) {
        EXPECT_THAT(error.what(), HasSubstr(folder.Name("blocker/sub")));
    }
    EXPECT_EQ(ReadBytes(folder.Name("blocker")), "a file, not a folder");
}

} // namespace
