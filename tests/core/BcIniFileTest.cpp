// The INI store against real files: what it reads, what it writes back, and
// what it reads as an integer.
#include "BcIniTestFiles.h"

#include "bc/BcIniFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <iterator>
#include <functional>

namespace {

// Checks the INI store on real files in a temporary folder, comparing saved bytes or returned
// integers with each case's expectation. Rewrite cases load and save without a change, write cases
// alter values in between, and read cases only query. A save is checked by reading the disk after
// UpdateFile. The last group repeats the save through symbolic links and is built only where the
// platform is not Windows.
std::string Utf16LE(const std::u16string& text, bool bigEndian = false)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        // Splitting each unit by value makes the bytes independent of the machine's own order:
        // 0x20AC is written as AC 20, or as 20 AC with bigEndian. A character above 0xFFFF arrives
        // as two units, which keep their order.
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string Utf16BE(const std::u16string& text) { return Utf16LE(text, true); }

// Name ends up in the test's name, so it must be unique and hold only letters and digits. In and
// Out are raw bytes, with mark and line ends.
struct TRewriteCase {
    const char* Name;
    std::string In;
    std::string Out;
};

class IniRewrite : public testing::TestWithParam<TRewriteCase> {};

// Read a file and write it straight back.
TEST_P(IniRewrite, WritesBackTheLayout)
{
    TTempFolder folder;
    std::string fileName = folder.Write("settings.ini", GetParam().In);
    TMemIniFile ini(fileName);
    // Stops before the save when loading failed, so that a read error is not mistaken for a layout
    // mismatch.
    ASSERT_EQ(ini.ReadError(), "");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(fileName), GetParam().Out);
}

// The expected layout drops comments, blank lines and anything before the first section, ends each
// line with CR LF and closes each section with one blank line. Only the first equals sign divides
// key from value: "key \t=  two = words" becomes "key=two = words". A later [a] adds its keys to
// the earlier [A], while duplicate keys stay separate lines. A byte order mark is kept, even when
// the file holds nothing else.
INSTANTIATE_TEST_SUITE_P(
    Files, IniRewrite,
    testing::Values(
        TRewriteCase{"Empty", "", ""},
        TRewriteCase{"OnlyUtf8Mark", "\xEF\xBB\xBF", "\xEF\xBB\xBF"},
        TRewriteCase{"OnlyUtf16Mark", "\xFF\xFE", "\xFF\xFE"},
        TRewriteCase{"Plain", "[A]\r\nx=1\r\n\r\n", "[A]\r\nx=1\r\n\r\n"},
        TRewriteCase{"CommentsBlanksAndPreamble", "stray=1\r\n; note\r\n\r\n[A]\r\n  ; indented\r\n\r\nx=1\r\n",
                     "[A]\r\nx=1\r\n\r\n"},
        TRewriteCase{"BlanksAroundFirstEquals", "[ A ]\n  key \t=  two = words  \n", "[A]\r\nkey=two = words\r\n\r\n"},
        TRewriteCase{"NoTrailingLineEnd", "[A]\r\nx=1", "[A]\r\nx=1\r\n\r\n"},
        TRewriteCase{"MixedLineEnds", "[A]\rx=1\ny=2\r\n[B]", "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\n\r\n"},
        TRewriteCase{"KeyWithoutEquals", "[A]\r\n  lonely  \r\nx=1\r\n", "[A]\r\nlonely\r\nx=1\r\n\r\n"},
        TRewriteCase{"DuplicateKeysKept", "[A]\nx=1\nx=2\n", "[A]\r\nx=1\r\nx=2\r\n\r\n"},
        TRewriteCase{"DuplicateSectionsMerge", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n",
                     "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n"},
        TRewriteCase{"UnclosedBracketIsAKey", "[A]\n[B\n", "[A]\r\n[B\r\n\r\n"},
        TRewriteCase{"Utf8MarkKept", "\xEF\xBB\xBF[\xC3\x84]\nk=\xC3\xA9\n", "\xEF\xBB\xBF[\xC3\x84]\r\nk=\xC3\xA9\r\n\r\n"},
        TRewriteCase{"Utf8InvalidBytesKept", "\xEF\xBB\xBF[A]\nk=\xFF\xC3\n", "\xEF\xBB\xBF[A]\r\nk=\xFF\xC3\r\n\r\n"},
        TRewriteCase{"Utf16LE", Utf16LE(u"; c\n[\u00C4]\nk = \u20AC\n"), Utf16LE(u"[\u00C4]\r\nk=\u20AC\r\n\r\n")},
        TRewriteCase{"Utf16BE", Utf16BE(u"[A]\r\nk=\U0001F600"), Utf16BE(u"[A]\r\nk=\U0001F600\r\n\r\n")},
        // Windows-1252 'é' without a mark: the ANSI code page there, raw bytes elsewhere.
        TRewriteCase{"NoMarkNonAscii", "[A]\nk=caf\xE9\n", "[A]\r\nk=caf\xE9\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TWriteCase {
    const char* Name;
    std::function<void(TMemIniFile&)> Change;
    std::string Out;
};

class IniWrite : public testing::TestWithParam<TWriteCase> {};

TEST_P(IniWrite, ChangesInPlaceOrAtTheEnd)
{
    TTempFolder folder;
    // The key x occurs twice and a second section follows, so the cases can tell the first
    // duplicate from the last, and the end of a section from the end of the file.
    std::string fileName = folder.Write("settings.ini", "[A]\nx=1\ny=2\nx=3\n[B]\nz=4\n");
    TMemIniFile ini(fileName);
    GetParam().Change(ini);
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(fileName), GetParam().Out);
}

// A changed key keeps its line and spelling: writing 9 to "a" and "X" turns the first x=1 into x=9
// and leaves x=3 alone. A new key follows the last key of its section, before the blank line.
INSTANTIATE_TEST_SUITE_P(
    Changes, IniWrite,
    testing::Values(
        TWriteCase{"ExistingKeyInPlace", [](TMemIniFile& ini) { ini.WriteInteger("A", "y", -7); },
                   "[A]\r\nx=1\r\ny=-7\r\nx=3\r\n\r\n[B]\r\nz=4\r\n\r\n"},
        TWriteCase{"FirstOfDuplicatesIgnoringCase", [](TMemIniFile& ini) { ini.WriteInteger("a", "X", 9); },
                   "[A]\r\nx=9\r\ny=2\r\nx=3\r\n\r\n[B]\r\nz=4\r\n\r\n"},
        TWriteCase{"NewKeyAtSectionEnd", [](TMemIniFile& ini) { ini.WriteInteger("A", "w", 0); },
                   "[A]\r\nx=1\r\ny=2\r\nx=3\r\nw=0\r\n\r\n[B]\r\nz=4\r\n\r\n"},
        TWriteCase{"NewSectionAtFileEnd",
                   [](TMemIniFile& ini) {
                       // INT_MIN has no positive counterpart in the type, so it shows that the
                       // sign is handled without negating the value. The second write must find
                       // the section the first one made, or the header would appear twice.
                       ini.WriteInteger("MainWindow", "Left", INT_MIN);
                       ini.WriteInteger("MainWindow", "State", 2);
                   },
                   "[A]\r\nx=1\r\ny=2\r\nx=3\r\n\r\n[B]\r\nz=4\r\n\r\n"
                   "[MainWindow]\r\nLeft=-2147483648\r\nState=2\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

// None of the cases holds the text 42, so a result of 42 can only be the default.
struct TReadCase {
    const char* Value;
    std::int32_t Expected;  // read with the default 42
};

class IniReadInteger : public testing::TestWithParam<TReadCase> {};

TEST_P(IniReadInteger, YieldsTheValueOrTheDefault)
{
    TTempFolder folder;
    TMemIniFile ini(folder.Write("settings.ini", std::string("[S]\nk=") + GetParam().Value + "\n"));
    EXPECT_EQ(ini.ReadInteger("S", "k", 42), GetParam().Expected);
}

// Blanks around the number are accepted, blanks inside it are not, and the whole text must be a
// decimal integer: "12abc" yields the default, not 12. At the upper limit 2147483647 is read,
// while 2147483648 yields the default instead of wrapping. The cases get numbers as names because
// texts such as "+5" cannot be test names.
INSTANTIATE_TEST_SUITE_P(
    Values, IniReadInteger,
    testing::Values(TReadCase{"12", 12}, TReadCase{"-40", -40}, TReadCase{"+5", 5}, TReadCase{"  7  ", 7},
                    TReadCase{"0", 0}, TReadCase{"2147483647", INT_MAX}, TReadCase{"-2147483648", INT_MIN},
                    TReadCase{"2147483648", 42}, TReadCase{"", 42}, TReadCase{"abc", 42}, TReadCase{"12abc", 42},
                    TReadCase{"1.5", 42}, TReadCase{"0x10", 42}, TReadCase{"+-5", 42}, TReadCase{"- 5", 42},
                    TReadCase{"1 2", 42}));

TEST(IniRead, MissingSectionKeyOrFileYieldsTheDefault)
{
    TTempFolder folder;
    TMemIniFile ini(folder.Write("settings.ini", "[S]\nk=1\nlonely\n"));
    EXPECT_EQ(ini.ReadInteger("S", "k", 5), 1);
    EXPECT_EQ(ini.ReadInteger("s", "K", 5), 1);
    EXPECT_EQ(ini.ReadInteger("S", "other", 5), 5);
    // A line without an equals sign is kept as a key, but reading it as an integer gives the
    // default.
    EXPECT_EQ(ini.ReadInteger("S", "lonely", 5), 5);
    EXPECT_EQ(ini.ReadInteger("T", "k", 5), 5);

    // An absent file counts as an empty store, not as a read error.
    TMemIniFile missing(folder.Name("absent.ini"));
    EXPECT_EQ(missing.ReadError(), "");
    EXPECT_EQ(missing.ReadInteger("S", "k", -1), -1);
}

TEST(IniRead, FirstOfDuplicateKeysCounts)
{
    TTempFolder folder;
    // The section [s] is the same as [S], so k has three values here. The default 0 differs from
    // all of them.
    TMemIniFile ini(folder.Write("settings.ini", "[S]\nk=1\nk=2\n[s]\nk=3\n"));
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 1);
}

TEST(IniFile, NeverCreatedByReadingButByWriting)
{
    TTempFolder folder;
    std::string fileName = folder.Name("settings.ini");
    TMemIniFile ini(fileName);
    // Checked before the first write, while the store has only been constructed.
    EXPECT_TRUE(folder.Entries().empty());
    ini.WriteInteger("MainWindow", "Top", 3);
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(fileName), "[MainWindow]\r\nTop=3\r\n\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.ini"});
}

// Roaming folders carry the user's name, often beyond ASCII.
TEST(IniFile, NonAsciiFolderName)
{
    TTempFolder folder;
    // The folder has to exist first, since Write opens a file but creates no folders. The name is
    // given as UTF-8 bytes and goes through PathFromUtf8, so it does not depend on the system's
    // code page.
    std::filesystem::create_directory(PathFromUtf8(folder.Name("J\xC3\xBCrgen \xE6\x97\xA5\xE6\x9C\xAC")));
    std::string fileName = folder.Write("J\xC3\xBCrgen \xE6\x97\xA5\xE6\x9C\xAC/settings.ini", "[S]\r\nk=1\r\n");
    TMemIniFile ini(fileName);
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 1);
    ini.WriteInteger("S", "k", 2);
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(fileName), "[S]\r\nk=2\r\n\r\n");
}

#ifndef _WIN32
// A settings file kept elsewhere behind a symbolic link (dotfile managers do
// this): the write-back changes the file the link leads to and the link
// stays a link, through a chain of links and to a target not yet created.
struct TLinkCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Links; // link -> what it names
    std::string Target;                                      // where the bytes end up
    bool TargetExists;
};

class IniLinkedFile : public testing::TestWithParam<TLinkCase> {};

TEST_P(IniLinkedFile, WriteBackUpdatesTheTargetAndKeepsTheLink)
{
    TTempFolder folder;
    // Made even when the target is absent: a link may lead to a missing file, but its folder must
    // be there for the save.
    std::filesystem::create_directory(PathFromUtf8(folder.Name("store")));
    if (GetParam().TargetExists)
        folder.Write(GetParam().Target, "[S]\r\nk=1\r\n");
    // The target is stored as written and resolved from the link's own folder, not from the
    // working directory. It need not exist yet, so a chain can be built from its outer link
    // inwards.
    for (const auto& [link, target] : GetParam().Links)
        std::filesystem::create_symlink(target, PathFromUtf8(folder.Name(link)));

    TMemIniFile ini(folder.Name("settings.ini"));
    ini.WriteInteger("S", "k", 2);
    ini.UpdateFile();

    // Read by the target's own name; through the link, a plain file that had replaced the link
    // would pass too.
    EXPECT_EQ(ReadBytes(folder.Name(GetParam().Target)), "[S]\r\nk=2\r\n\r\n");
    for (const auto& [link, target] : GetParam().Links) {
        SCOPED_TRACE(link);
        EXPECT_TRUE(std::filesystem::is_symlink(PathFromUtf8(folder.Name(link))));
        // The stored text must be unchanged as well, so a link made anew with an absolute path
        // would fail.
        EXPECT_EQ(std::filesystem::read_symlink(PathFromUtf8(folder.Name(link))).string(), target);
    }
    // Nothing left beside the target but the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathFromUtf8(folder.Name("store"))),
                            std::filesystem::directory_iterator()),
              1); // no temporary left beside the target
}

INSTANTIATE_TEST_SUITE_P(
    Links, IniLinkedFile,
    testing::Values(TLinkCase{"Relative", {{"settings.ini", "store/real.ini"}}, "store/real.ini", true},
                    TLinkCase{"Chain", {{"settings.ini", "middle.ini"}, {"middle.ini", "store/real.ini"}},
                              "store/real.ini", true},
                    TLinkCase{"TargetNotYetCreated", {{"settings.ini", "store/new.ini"}}, "store/new.ini", false}),
    [](const auto& info) { return std::string(info.param.Name); });
#endif

} // namespace
