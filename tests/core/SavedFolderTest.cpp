// Reading back what Save All wrote: every entry exactly (name bytes, order,
// media, size, bytes, X type and unit), older indexes still readable, and
// hostile folders refused whole with the entry named.
#include "export/EntryExport.h"
#include "export/Json.h"
#include "export/SavedFolder.h"
#include "export/Sha256.h"

#include "BcIniTestFiles.h"
#include "ExportTestSource.h"

#include "bc/BcIniFileIo.h"
#include "inspect/EntryFailure.h"
#include "inspect/GlobalDataObject.h"
#include "ole/GlobalMemory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace {

using testing::HasSubstr;

// What a test puts in, kept apart from TSavedEntry so that the expected values do not pass through
// the code under test. An empty wire means the entry carries no X type or unit.
struct TOffered {
    std::string name; // exact bytes
    std::string bytes;
    std::optional<TWireType> wire;
};

// Entries as the X11 reader hands them on: a wire type names the exact
// target, whatever the registered format's name became.
struct TWiredSource : IFormatRows {
    // The inspection reports its rows to this same object, so the two share one lifetime.
    TFormatInspection inspection{*this};
    explicit TWiredSource(const std::vector<TOffered>& entries)
    {
        // The concrete pointer is kept beside the reference because AddNamed is not part of the
        // IDataObject interface.
        TGlobalDataObject* object = TGlobalDataObject::Create();
        TComRef<IDataObject> data(object);
        for (const auto& entry : entries) {
            HGLOBAL block = GlobalFromBytes(entry.bytes.data(), entry.bytes.size());
            // The two overloads matter: passing a wire type for each entry would hide how saving
            // treats an entry that has none.
            if (entry.wire)
                object->AddNamed(entry.name, block, *entry.wire);
            else
                object->AddNamed(entry.name, block);
        }
        inspection.LoadDataObject(data.Get());
    }
    // The tests use the formats held by the inspection and not the displayed rows, so the row
    // callbacks have nothing to do.
    void ClearRows() override {}
    void AppendRow(const TFormatRow&) override {}
};

// Strings with zero bytes are given explicit lengths, since a plain literal would end at the first
// zero. Byte counts fit their units: 4 bytes make two 16-bit units and 8 bytes make two 32-bit
// units. The odd names cover invalid UTF-8, control characters, a quote and a backslash, which the
// index has to carry without loss.
const std::vector<TOffered> kTable = {
    {"empty", "", std::nullopt},
    {"one", "x", std::nullopt},
    {"UTF8_STRING", "caf\xc3\xa9", TWireType{"UTF8_STRING", "UTF8_STRING", 8}},
    {"application/x-16", std::string("\x01\x00\xff\xfe", 4), TWireType{"application/x-16", "SHORTS", 16}},
    {"application/x-32", std::string("\x01\x00\x00\x00\xff\xff\xff\x7f", 8), TWireType{"application/x-32", "LONGS", 32}},
#ifndef _WIN32 // Windows registers format names without regard to case
    {"Case", "upper", std::nullopt},
    {"case", "lower", std::nullopt},
#endif
    {"bad\xff\xfename", "not UTF-8", TWireType{"bad\xff\xfename", "STRING", 8}},
    {"ctl\t\x01\"\\", std::string("\0\r\n", 3), std::nullopt},
};

// The full round trip used by several tests: the entries go onto a data object, are saved as files
// with an index, and are then read back from the disk alone.
std::vector<TSavedEntry> SaveAndRead(const std::vector<TOffered>& entries, const std::string& folder)
{
    TWiredSource source(entries);
    SaveAllEntries(SystemFileIo(), source.inspection.DropFormats(), folder);
    return ReadSavedFolder(SystemFileIo(), folder);
}

TEST(SavedFolder, ReadsBackEveryEntryExactlyAndInOrder)
{
    TTempFolder folder;
    std::vector<TSavedEntry> read = SaveAndRead(kTable, folder.Name("saved"));
    // Must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(read.size(), kTable.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].Name, kTable[i].name);
        EXPECT_EQ(read[i].Bytes, kTable[i].bytes);
        // Size is checked apart from Bytes, as the two are separate members of what was read.
        EXPECT_EQ(read[i].Size, kTable[i].bytes.size());
        EXPECT_EQ(read[i].Media, "HGLOBAL");
        EXPECT_EQ(read[i].Aspect, "CONTENT");
        // Fatal on a mismatch, since the block below dereferences the expected wire type whenever
        // the read one is present.
        ASSERT_EQ(read[i].Wire.has_value(), kTable[i].wire.has_value());
        if (read[i].Wire) {
            // The target must match byte for byte, even for the name holding \xff\xfe, which is
            // not valid UTF-8 text.
            EXPECT_EQ(read[i].Wire->Target, kTable[i].name);
            EXPECT_EQ(read[i].Wire->Type, kTable[i].wire->Type);
            EXPECT_EQ(read[i].Wire->Unit, kTable[i].wire->Unit);
        }
    }
    std::set<std::string> files;
    for (const auto& entry : read)
        files.insert(entry.File);
    // A set drops repeats, so equal counts mean that each entry was given a file name of its own.
    EXPECT_EQ(files.size(), read.size()) << "names differing only in case share a file";
}

TEST(SavedFolder, SavingWhatWasReadGivesTheSameFolder)
{
    TTempFolder folder;
    std::vector<TSavedEntry> first = SaveAndRead(kTable, folder.Name("first"));
    std::vector<TOffered> again;
    // Only name, bytes and wire type are carried over. File names, sizes and hashes have to be
    // worked out again by the second save.
    for (const auto& entry : first)
        again.push_back({entry.Name, entry.Bytes, entry.Wire});
    SaveAndRead(again, folder.Name("second"));
    // Comparing the two indexes also covers the data, because each lists the size and SHA-256 of
    // its files. It further requires file naming to depend on the entries and not on the folder
    // they go to.
    EXPECT_EQ(ReadBytes(folder.Name("first/index.json")), ReadBytes(folder.Name("second/index.json")));
}

// An index written before it recorded X types and name bytes.
TEST(SavedFolder, ReadsAnIndexWithoutTheNewMembers)
{
    // The index is written by hand with no "xtype", "unit" or "name_bytes". The name must then
    // come from "name" alone, and the missing type must give an empty Wire instead of a refusal.
    TTempFolder folder;
    folder.Write("a.bin", "abc");
    folder.Write("index.json", "{\"formats\":[\n  {\"name\":\"a\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":3,"
                               "\"sha256\":\"" + Sha256Hex("abc", 3) + "\",\"file\":\"a.bin\"}\n]}\n");
    std::vector<TSavedEntry> read = ReadSavedFolder(SystemFileIo(), folder.Name());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Name, "a");
    EXPECT_EQ(read[0].Bytes, "abc");
    EXPECT_FALSE(read[0].Wire);
}

// What real owners answer besides bytes, as the X11 reader hands it on:
// Qt answers SAVE_TARGETS without a property (type None, unit 0), and a
// refused target has no reply at all. Saved, each must read back.
TEST(SavedFolder, ReadsBackEntriesThatCameWithoutAProperty)
{
    TTempFolder folder;
    // The first entry is an ordinary answer with unit 8 and serves as the control. The other two
    // have unit 0, one with a type text and one with an empty type, and neither may come back with
    // a wire type.
    std::vector<TSavedEntry> read = SaveAndRead({{"text/plain", "hello", TWireType{"text/plain", "text/plain", 8}},
                                                 {"SAVE_TARGETS", "", TWireType{"SAVE_TARGETS", "ATOM(0)", 0}},
                                                 {"SAVE_TARGETS_EMPTY", "", TWireType{"SAVE_TARGETS_EMPTY", "", 0}}},
                                                folder.Name("saved"));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(read[0].Wire);
    // Starts at 1 to pass over the ordinary text entry, whose Wire is expected to be present.
    for (std::size_t i = 1; i < read.size(); ++i) {
        SCOPED_TRACE(read[i].Name);
        EXPECT_FALSE(read[i].Wire);
        EXPECT_EQ(read[i].Size, 0u);
    }
    // Reading back without a wire type is not enough: the save itself must leave the zero unit out
    // of the index.
    EXPECT_THAT(ReadBytes(folder.Name("saved/index.json")), testing::Not(HasSubstr("\"unit\":0")));
}

// Entries that had no bytes when read, for each reason, between two with bytes.
TEST(SavedFolder, ReadsBackEntriesThatFailed)
{
    // The order matters, since the results are later matched to this array by position.
    const TEntryFailure failures[] = {TEntryFailure::Refused, TEntryFailure::TimedOut, TEntryFailure::TooLarge,
                                      TEntryFailure::Lost,    TEntryFailure::Forgotten, TEntryFailure::Secret};
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> data(object);
    object->AddNamed("before", GlobalFromBytes("1", 1));
    // The number of the enum value goes into the name, so each failed entry can be told apart in a
    // trace.
    for (TEntryFailure failure : failures)
        object->AddFailed("failed " + std::to_string(static_cast<int>(failure)), EntryFailureResult(failure));
    object->AddNamed("after", GlobalFromBytes("22", 2));
    TInspectedSource source(data.Get());
    TTempFolder folder;
    SaveAllEntries(SystemFileIo(), source.inspection.DropFormats(), folder.Name("saved"));
    std::vector<TSavedEntry> read = ReadSavedFolder(SystemFileIo(), folder.Name("saved"));
    // Six failures and the two entries around them make 8: a failed entry keeps its place in the
    // list and is not dropped.
    ASSERT_EQ(read.size(), std::size(failures) + 2);
    // Position 0 is "before", so the failure at index i - 1 of the array is found at position i of
    // what was read.
    for (std::size_t i = 1; i <= std::size(failures); ++i) {
        SCOPED_TRACE(read[i].Name);
        EXPECT_FALSE(HasSavedBytes(read[i]));
        // The reason survives as text: what is read must equal the wording for the same failure
        // result.
        EXPECT_EQ(read[i].Error, EntryFailureText(EntryFailureResult(failures[i - 1])));
    }
    // Checks that the entries without bytes do not shift the pairing of later entries with their
    // files.
    EXPECT_EQ(read.back().Bytes, "22");
}

// What earlier versions wrote for such an answer.
TEST(SavedFolder, ReadsAnOlderIndexWithAnAnswerOfUnitZero)
{
    TTempFolder folder;
    // An empty file that does exist, so its size of 0 and the hash of no bytes both match the
    // index. The unit of 0 is accepted only together with that emptiness; the refusal cases below
    // include the same unit on an entry with 2 bytes.
    folder.Write("SAVE_TARGETS.bin", "");
    folder.Write("index.json", "{\"formats\":[\n  {\"name\":\"SAVE_TARGETS\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\","
                               "\"size\":0,\"sha256\":\"" + Sha256Hex("", 0) + "\",\"file\":\"SAVE_TARGETS.bin\","
                               "\"xtype\":\"ATOM(0)\",\"unit\":0}\n]}\n");
    std::vector<TSavedEntry> read = ReadSavedFolder(SystemFileIo(), folder.Name());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(read[0].Wire);
}

TEST(SavedFolder, HoldsAFileThatManyEntriesListOnce)
{
    TTempFolder folder;
    // 1 MiB, large enough that a copy for each of the 64 entries would come to 64 MiB.
    std::string bytes(1 << 20, 'x');
    folder.Write("one.bin", bytes);
    std::string index = "{\"formats\":[";
    // Each entry has its own name but the same size, hash and file. The comma goes before every
    // entry except the first, which keeps the list valid JSON.
    for (int i = 0; i < 64; ++i)
        index += std::string(i ? "," : "") + "{\"name\":\"n" + std::to_string(i) +
                 "\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":" + std::to_string(bytes.size()) +
                 ",\"sha256\":\"" + Sha256Hex(bytes.data(), bytes.size()) + "\",\"file\":\"one.bin\"}";
    folder.Write("index.json", index + "]}");
    std::vector<TSavedEntry> read = ReadSavedFolder(SystemFileIo(), folder.Name());
    ASSERT_EQ(read.size(), 64u);
    for (const TSavedEntry& entry : read) {
        // Comparing contents would also pass with 64 separate copies, so the test asks whether the
        // storage is shared with the first entry.
        EXPECT_TRUE(entry.Bytes.SharedWith(read[0].Bytes)) << entry.Name;
        EXPECT_EQ(entry.Bytes.size(), bytes.size());
    }
}

// One hostile change to a good folder of two entries ("first" in first.bin,
// "second" in second.bin), and the words the refusal must hold.
struct THostileCase {
    // Also becomes the test's name once its other characters are replaced, so it must stay unique
    // among the cases.
    std::string what;
    // Runs on a folder that has just been read successfully, and may change the index, the files
    // or both.
    std::function<void(const TTempFolder&)> spoil;
    // Matched as a part of the error text, so a case can give the whole wording or just the words
    // that set it apart.
    std::string message;
};

// The first entry is fixed and good, so a refusal has to come from the second. The argument is
// spliced in after "aspect" and a comma: it must supply size, hash and file itself, without a
// leading comma.
std::string Index(const std::string& secondMembers)
{
    return "{\"formats\":[{\"name\":\"first\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":1,\"sha256\":\"" +
           Sha256Hex("1", 1) + "\",\"file\":\"first.bin\"},{\"name\":\"second\",\"media\":\"HGLOBAL\",\"aspect\":"
           "\"CONTENT\"," + secondMembers + "}]}";
}

// Size and hash always fit the content "22", so a case can vary the file name alone. JsonString
// quotes that name, which matters for an absolute Windows path with its backslashes.
std::string GoodSecond(const std::string& file = "second.bin")
{
    return "\"size\":2,\"sha256\":\"" + Sha256Hex("22", 2) + "\",\"file\":" + JsonString(file);
}

void WriteIndex(const TTempFolder& folder, const std::string& json) { folder.Write("index.json", json); }

class SavedFolderRefuses : public testing::TestWithParam<THostileCase> {};

TEST_P(SavedFolderRefuses, TheWholeFolderNamingTheEntry)
{
    TTempFolder folder;
    folder.Write("first.bin", "1");
    folder.Write("second.bin", "22");
    WriteIndex(folder, Index(GoodSecond()));
    // Proves the folder readable before it is spoiled. Without this, a mistake in the common setup
    // could pass for the refusal a case expects.
    ASSERT_EQ(ReadSavedFolder(SystemFileIo(), folder.Name()).size(), 2u);
    GetParam().spoil(folder);
    try {
        ReadSavedFolder(SystemFileIo(), folder.Name());
        // Reached only when the read returns, which means the spoiled folder was accepted.
        ADD_FAILURE() << "accepted: " << GetParam().what;
    } catch (const ESavedFolder& error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    }
}

// Each case spoils one thing and leaves the rest consistent, so the message shows which check
// refused it. For example, "other bytes" keeps the length at 2 so that only the hash differs, and
// "part of a unit" claims 32-bit units for 2 bytes, which is half a unit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedFolderRefuses,
    testing::Values(
        THostileCase{"malformed", [](const TTempFolder& f) { WriteIndex(f, "{\"formats\":[{]}"); }, "not well-formed"},
        THostileCase{"truncated", [](const TTempFolder& f) { WriteIndex(f, Index(GoodSecond()).substr(0, 150)); },
                     "not well-formed"},
        THostileCase{"no list", [](const TTempFolder& f) { WriteIndex(f, "{\"format\":[]}"); }, "no \"formats\" list"},
        THostileCase{"no index", [](const TTempFolder& f) { std::filesystem::remove(PathFromUtf8(f.Name("index.json"))); },
                     "has no index.json"},
        THostileCase{"missing", [](const TTempFolder& f) { std::filesystem::remove(PathFromUtf8(f.Name("second.bin"))); },
                     "entry 2 \"second\" (file \"second.bin\") is missing"},
        THostileCase{"larger", [](const TTempFolder& f) { f.Write("second.bin", "223"); },
                     "entry 2 \"second\" (file \"second.bin\") holds 3 bytes, not the 2 listed"},
        THostileCase{"smaller", [](const TTempFolder& f) { f.Write("second.bin", "2"); }, "holds 1 bytes, not the 2"},
        THostileCase{"other bytes", [](const TTempFolder& f) { f.Write("second.bin", "23"); },
                     "entry 2 \"second\" (file \"second.bin\") does not match its SHA-256"},
        THostileCase{"dot dot", [](const TTempFolder& f) { WriteIndex(f, Index(GoodSecond("../second.bin"))); },
                     "entry 2 \"second\" (file \"../second.bin\") is not a plain file name"},
        THostileCase{"dot dot alone", [](const TTempFolder& f) { WriteIndex(f, Index(GoodSecond(".."))); },
                     "is not a plain file name"},
        THostileCase{"absolute", [](const TTempFolder& f) { WriteIndex(f, Index(GoodSecond(f.Name("second.bin")))); },
                     "is not a plain file name"},
        THostileCase{"drive", [](const TTempFolder& f) { WriteIndex(f, Index(GoodSecond("C:second.bin"))); },
                     "is not a plain file name"},
        THostileCase{"folder", [](const TTempFolder& f) {
                         // The folder is really created, and "sub" is a plain name, so the refusal
                         // must come from the check on the kind of file and not from the name or a
                         // missing file.
                         std::filesystem::create_directory(PathFromUtf8(f.Name("sub")));
                         WriteIndex(f, Index(GoodSecond("sub")));
                     }, "is not a regular file"},
        THostileCase{"no sha", [](const TTempFolder& f) { WriteIndex(f, Index("\"size\":2,\"file\":\"second.bin\"")); },
                     "entry 2 \"second\" has no \"sha256\""},
        THostileCase{"negative size", [](const TTempFolder& f) {
                         // Hash and file are right, so the sign of the size is the only thing left
                         // to refuse.
                         WriteIndex(f, Index("\"size\":-2,\"sha256\":\"" + Sha256Hex("22", 2) + "\",\"file\":\"second.bin\""));
                     }, "has no \"size\" that is a whole number"},
        THostileCase{"odd unit", [](const TTempFolder& f) { WriteIndex(f, Index(GoodSecond() + ",\"xtype\":\"T\",\"unit\":12")); },
                     "a unit that is not 8, 16 or 32"},
        THostileCase{"no unit with bytes", [](const TTempFolder& f) { WriteIndex(f, Index(GoodSecond() + ",\"xtype\":\"T\",\"unit\":0")); },
                     "a unit that is not 8, 16 or 32"},
        THostileCase{"part of a unit", [](const TTempFolder& f) { WriteIndex(f, Index(GoodSecond() + ",\"xtype\":\"T\",\"unit\":32")); },
                     "not a whole number of its 32-bit units"},
        THostileCase{"past the bound", [](const TTempFolder& f) {
                         // Sparse: it costs no disk, only what reading it would hold.
                         std::filesystem::resize_file(PathFromUtf8(f.Name("second.bin")), kMaxSavedFolderBytes);
                         // The listed size follows the enlarged file, so the size comparison
                         // cannot be what refuses it. With the 1 byte of first.bin the total is
                         // 4294967297, one past the bound. The hash is still that of "22":
                         // expecting the message about the bound means the check must come before
                         // the contents are hashed.
                         WriteIndex(f, Index("\"size\":" + std::to_string(kMaxSavedFolderBytes) + ",\"sha256\":\"" +
                                             Sha256Hex("22", 2) + "\",\"file\":\"second.bin\""));
                     }, "The folder's files hold more than the 4294967296 bytes a folder may offer (entry 2 \"second\""},
        THostileCase{"past the bound as one", [](const TTempFolder& f) {
                         // Here a single file exceeds the bound by one byte with nothing added to
                         // it. The index lists only this entry, so the refusal names entry 1.
                         std::filesystem::resize_file(PathFromUtf8(f.Name("first.bin")), kMaxSavedFolderBytes + 1);
                         WriteIndex(f, "{\"formats\":[{\"name\":\"first\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\","
                                       "\"size\":" + std::to_string(kMaxSavedFolderBytes + 1) + ",\"sha256\":\"" +
                                       Sha256Hex("1", 1) + "\",\"file\":\"first.bin\"}]}");
                     }, "bytes a folder may offer (entry 1 \"first\""},
        THostileCase{"bad name bytes", [](const TTempFolder& f) { WriteIndex(f, Index(GoodSecond() + ",\"name_bytes\":\"zz\"")); },
                     "\"name_bytes\" are not pairs"}),
    [](const testing::TestParamInfo<THostileCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "dot dot"
        // becomes "dot_dot". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name;
        for (char c : info.param.what)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

#ifndef _WIN32
TEST(SavedFolder, RefusesALinkLeadingOutButFollowsOneInside)
{
    TTempFolder outside;
    // Holds the very bytes the index lists for the second entry, so size and hash would both pass
    // and only the place the link leads to can cause the refusal.
    outside.Write("secret", "22");
    TTempFolder folder;
    folder.Write("first.bin", "1");
    folder.Write("real.bin", "22");
    std::filesystem::create_symlink(PathFromUtf8(outside.Name("secret")), PathFromUtf8(folder.Name("second.bin")));
    WriteIndex(folder, Index(GoodSecond()));
    try {
        ReadSavedFolder(SystemFileIo(), folder.Name());
        ADD_FAILURE() << "a link out of the folder was followed";
    } catch (const ESavedFolder& error) {
        EXPECT_THAT(error.what(), HasSubstr("entry 2 \"second\" (file \"second.bin\") is a link that leads out"));
    }
    // The target is relative and so resolves within the folder itself. The link out is still there
    // as second.bin, but the new index no longer lists it.
    std::filesystem::create_symlink("real.bin", PathFromUtf8(folder.Name("inside.bin")));
    WriteIndex(folder, Index(GoodSecond("inside.bin")));
    // Position 1 is the entry read through the link, so its bytes must be those of real.bin.
    EXPECT_EQ(ReadSavedFolder(SystemFileIo(), folder.Name())[1].Bytes, "22");
}
#endif

} // namespace
