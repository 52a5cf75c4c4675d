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

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

using testing::HasSubstr;
using testing::UnorderedElementsAreArray;

struct TJsonCase {
    std::string text;
    std::string json;
};

class JsonStringOf : public testing::TestWithParam<TJsonCase> {};

TEST_P(JsonStringOf, IsValidJsonForAnyName) { EXPECT_EQ(JsonString(GetParam().text), GetParam().json); }

// Bytes that are not UTF-8 become one replacement character each: the cut-off sequence E2 82 gives
// two. Control characters, and 7F with them, are written as four-digit escapes, and valid letters
// beyond ASCII stay as they are. The name with a zero byte needs its length of 4 spelled out, or
// it would end before the zero.
INSTANTIATE_TEST_SUITE_P(
    Names, JsonStringOf,
    testing::Values(TJsonCase{"PNG", "\"PNG\""}, TJsonCase{"", "\"\""}, TJsonCase{"a\"b\\c", "\"a\\\"b\\\\c\""},
                    TJsonCase{"tab\tnl\n\x7f", "\"tab\\u0009nl\\u000a\\u007f\""},
                    TJsonCase{std::string("nul\0", 4), "\"nul\\u0000\""}, TJsonCase{"\xff!", "\"\uFFFD!\""},
                    TJsonCase{"\xe2\x82", "\"\uFFFD\uFFFD\""}, TJsonCase{"Gr\u00FC\u00DFe/\u20AC", "\"Gr\u00FC\u00DFe/\u20AC\""}));

// The order counts: the test that saves these pairs each one with the file name at the same index.
// "a:B" must come after "a/b", since both turn into the same name but for case and the later one
// gets the number.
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

// Gives the exact text expected for one entry, members in this order and without spaces. The name
// goes through JsonString because names such as the one with control characters cannot stand in
// JSON as they are; the file names used here need no escaping.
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
    // Two folder levels are asked for, so saving has to make the parent as well as the target.
    std::string target = folder.Name("out/more");
    SaveAllEntries(SystemFileIo(), source.inspection.DropFormats(), target);

    // Parallel to kHostile. For example "../../x" becomes "_._x.bin", and "a:B" becomes "a_B
    // (2).bin" because "a_b.bin" was given to "a/b" before it.
    const std::vector<std::string> files = {"PNG.png",  "_._x.bin",
                                            "_CON.bin", "a_b.bin",
                                            std::string(100, 'n') + ".bin", "ctl__.bin",
                                            "a_B (2).bin", "empty.bin"};
    std::string index = "{\"formats\":[";
    for (std::size_t i = 0; i < kHostile.size(); ++i) {
        EXPECT_EQ(ReadBytes(target + "/" + files[i]), kHostile[i].bytes) << files[i];
        // The first entry follows a line break and later ones a comma and a line break, so each
        // entry has its own line and none ends with a stray comma.
        index += (i ? ",\n" : "\n") + IndexLine(kHostile[i], files[i]);
    }
    EXPECT_EQ(ReadBytes(target + "/index.json"), index + "\n]}\n");

    std::vector<std::string> written;
    // The folder is listed as well as read, since reading the expected files would not show an
    // extra one left behind. The order of a directory listing is not defined, hence the comparison
    // without order.
    for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(target)))
        written.push_back(Utf8FromPath(entry.path().filename()));
    std::vector<std::string> expected = files;
    expected.push_back("index.json");
    EXPECT_THAT(written, UnorderedElementsAreArray(expected));
    // "../../x" used as a path from out/more would end in this folder, two levels up, so an entry
    // here besides "out" would give it away.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out"}) << "nothing escaped the chosen folder";
}

TEST(SaveAllEntries, NoEntriesGiveAnEmptyIndex)
{
    TTempFolder folder;
    SaveAllEntries(SystemFileIo(), {}, folder.Name());
    // With no entries the brackets close at once, without the line breaks that surround entries.
    EXPECT_EQ(ReadBytes(folder.Name("index.json")), "{\"formats\":[]}\n");
}

// The write of the second file fails at each step: the first file stays
// whole, the failing one leaves nothing, no index is written, and the
// message names the file.
class SaveAllFault : public testing::TestWithParam<TFaultyFileIo> {};

TEST_P(SaveAllFault, StopsAtTheFailingFileAndLeavesNoPartOfIt)
{
    TTempFolder folder;
    TInspectedSource source({{"first", "one"}, {"second", std::string(100, 's')}, {"third", "three"}});
    // A copy, because the parameter is const and the fault still has to be tied to one file.
    TFaultyFileIo io = GetParam();
    io.onlyFor = "second";
    try {
        SaveAllEntries(io, source.inspection.DropFormats(), folder.Name());
        FAIL() << "the fault was not reported";
    } catch (const EBcFileError& error) {
        // Matches the start of the message up to "Cannot", which is the same for each step; what
        // follows may differ with the step that failed.
        EXPECT_THAT(error.what(), HasSubstr("\"" + folder.Name("second.bin") + "\" was not saved: Cannot"));
    }
    // This one list shows three things: no part of the second file, no third file after the
    // failure, and no index.json that would name files which are not there.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"first.bin"});
    EXPECT_EQ(ReadBytes(folder.Name("first.bin")), "one");
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveAllFault,
                         testing::Values(TFaultyFileIo(TFaultyFileIo::CreateStep),
                                         TFaultyFileIo(TFaultyFileIo::WriteStep, 0),
                                         TFaultyFileIo(TFaultyFileIo::WriteStep, 50),
                                         TFaultyFileIo(TFaultyFileIo::ReplaceStep)));

TEST(SaveBytes, ReplacingAFileThatFailsKeepsTheOldOne)
{
    TTempFolder folder;
    std::string target = folder.Write("kept.bin", "old bytes");
    TFaultyFileIo io(TFaultyFileIo::WriteStep, 3);
    // The old file must stay whole until the new bytes are all written, so a failure part way may
    // not touch it or leave a second file beside it.
    EXPECT_THROW(SaveBytes(io, target, "new bytes that do not fit"), EBcFileError);
    EXPECT_EQ(ReadBytes(target), "old bytes");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"kept.bin"});
    // The same target is then saved without a fault. "new" is shorter than "old bytes", so a
    // leftover tail of the old file would show.
    SaveBytes(SystemFileIo(), target, "new");
    EXPECT_EQ(ReadBytes(target), "new");
}

#ifndef _WIN32
// What a shell's "> name" writes into and a new file in its place would
// destroy, made in the test's own folder so that a failure harms nothing
// else; named directly or through a link.
struct TSpecialCase {
    std::string what;
    mode_t type; // S_IFIFO, or S_IFCHR: the system's null device (root only)
    bool linked;
};

class SaveBytesInto : public testing::TestWithParam<TSpecialCase> {};

TEST_P(SaveBytesInto, ASpecialFileWritesIntoItAndLeavesItInPlace)
{
    TTempFolder folder;
    std::string node = folder.Name("node");
    // Making a device node needs rights an ordinary user lacks, so a failure here skips the case
    // instead of failing it.
    bool made = GetParam().type == S_IFIFO ? ::mkfifo(node.c_str(), 0600) == 0
                                           : ::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    if (!made)
        GTEST_SKIP() << GetParam().what << " cannot be made here";
    std::string target = node;
    if (GetParam().linked) {
        target = folder.Name("link");
        // The link holds a relative name, which is resolved from the link's own folder and so
        // leads to the node beside it.
        ASSERT_EQ(::symlink("node", target.c_str()), 0);
    }
    // Opened first, so that the write need not wait for a reader.
    int reader = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // O_NONBLOCK lets the reading end of a fifo open at once although no writer is there yet.
    // Without a reader, opening the fifo for writing would block the test.
    ASSERT_GE(reader, 0);
    SaveBytes(SystemFileIo(), target, "through");
    std::string read(16, '\0');
    ssize_t got = ::read(reader, read.data(), read.size());
    ::close(reader);
    // A null device reads as zero bytes and a failed read gives -1; both become an empty string,
    // as a negative count must not be turned into a size.
    read.resize(got > 0 ? static_cast<std::size_t>(got) : 0);

    struct stat info {};
    // lstat looks at the node itself and follows no link, so a regular file put in its place is
    // seen by its type.
    ASSERT_EQ(::lstat(node.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, GetParam().type);
    // Only the fifo gives back what was written. The null device discards it, so for that case the
    // type and the folder's contents are the whole check.
    if (GetParam().type == S_IFIFO) {
        EXPECT_EQ(read, "through");
    }
    // Two entries are the node and the link to it, one is the node alone; a temporary file left
    // behind would raise either count.
    EXPECT_EQ(folder.Entries().size(), GetParam().linked ? 2u : 1u) << "a file was left beside it";
}

// The last argument names each case after its what member. Test names may hold letters, digits and
// underscores, so a new case must keep to these.
INSTANTIATE_TEST_SUITE_P(Cases, SaveBytesInto,
                         testing::Values(TSpecialCase{"fifo", S_IFIFO, false}, TSpecialCase{"link_to_fifo", S_IFIFO, true},
                                         TSpecialCase{"device", S_IFCHR, false},
                                         TSpecialCase{"link_to_device", S_IFCHR, true}),
                         [](const testing::TestParamInfo<TSpecialCase>& info) { return info.param.what; });
#endif

TEST(SaveAllEntries, AFolderThatCannotBeMadeIsReported)
{
    TTempFolder folder;
    folder.Write("blocker", "a file, not a folder");
    TInspectedSource source({TNamedBytes{"x", "y"}});
    try {
        // "blocker" is a plain file, so no folder can be made below it. The file must also survive
        // the attempt, which the last check reads back.
        SaveAllEntries(SystemFileIo(), source.inspection.DropFormats(), folder.Name("blocker/sub"));
        FAIL() << "no error";
    } catch (const EBcFileError& error) {
        EXPECT_THAT(error.what(), HasSubstr(folder.Name("blocker/sub")));
    }
    EXPECT_EQ(ReadBytes(folder.Name("blocker")), "a file, not a folder");
}

} // namespace
