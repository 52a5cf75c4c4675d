// File names made from format names that any program can choose.
#include "export/ExportFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The format name as a program offers it, and the whole file name it must give, extension
// included.
struct TNameCase {
    std::string format;
    std::string file;
};

class DefaultFileNameOf : public testing::TestWithParam<TNameCase> {};

TEST_P(DefaultFileNameOf, IsSafeAndKeepsWhatItCan)
{
    EXPECT_EQ(DefaultFileName(GetParam().format), GetParam().file);
}

// Each rule has its edge among the cases. In "../../x" the slashes become underscores, each run of
// dots shrinks to one and the leading dot goes, which leaves "_._x". A name with nothing left
// becomes "entry". Device names get an underscore in front, also with an extension or a space
// before it; "COM10" and "CONSOLE" are ordinary names, and superscript 1, 2 and 3 count as device
// digits while superscript 4 does not. Bytes that are not UTF-8 give one underscore each.
INSTANTIATE_TEST_SUITE_P(
    Formats, DefaultFileNameOf,
    testing::Values(TNameCase{"PNG", "PNG.png"}, TNameCase{"image/png", "image_png.png"},
                    TNameCase{"HTML Format", "HTML Format.html"}, TNameCase{"text/html", "text_html.html"},
                    TNameCase{"CF_UNICODETEXT", "CF_UNICODETEXT.txt"}, TNameCase{"UTF8_STRING", "UTF8_STRING.txt"},
                    TNameCase{"text/plain;charset=utf-8", "text_plain;charset=utf-8.txt"},
                    TNameCase{"text/uri-list", "text_uri-list.txt"}, TNameCase{"image/bmp", "image_bmp.bmp"},
                    TNameCase{"CF_DIB", "CF_DIB.bin"}, TNameCase{"application/x-qarvel", "application_x-qarvel.bin"},
                    // Separators and the way out of the folder.
                    TNameCase{"../../x", "_._x.bin"}, TNameCase{"a/b", "a_b.bin"}, TNameCase{"a\\b", "a_b.bin"},
                    TNameCase{"C:x", "C_x.bin"}, TNameCase{"..", "entry.bin"}, TNameCase{"a..b...c", "a.b.c.bin"},
                    TNameCase{".hidden", "hidden.bin"}, TNameCase{"", "entry.bin"}, TNameCase{" . ", "entry.bin"},
                    TNameCase{"trailing. ", "trailing.bin"}, TNameCase{"what?*<>|\"", "what______.bin"},
                    // Devices Windows reserves, in any case and with any extension.
                    TNameCase{"CON", "_CON.bin"}, TNameCase{"nul", "_nul.bin"}, TNameCase{"Com1", "_Com1.bin"},
                    TNameCase{"LPT9", "_LPT9.bin"}, TNameCase{"con.txt", "_con.txt.bin"},
                    TNameCase{"AUX .x", "_AUX .x.bin"}, TNameCase{"CONOUT$", "_CONOUT$.bin"},
                    TNameCase{"CONSOLE", "CONSOLE.bin"}, TNameCase{"COM10", "COM10.bin"},
                    TNameCase{"COM\u00B9", "_COM\u00B9.bin"}, TNameCase{"lpt\u00B3.txt", "_lpt\u00B3.txt.bin"},
                    TNameCase{"Com\u00B2 ", "_Com\u00B2.bin"}, TNameCase{"COM\u2074", "COM\u2074.bin"},
                    TNameCase{"LPT\u00B9\u00B9", "LPT\u00B9\u00B9.bin"},
                    // Control and direction characters, bytes that are not UTF-8.
                    TNameCase{std::string("a\0b", 3), "a_b.bin"}, TNameCase{"tab\there\nnl\x7f", "tab_here_nl_.bin"},
                    TNameCase{"\xff\xfe x", "__ x.bin"}, TNameCase{"evil\u202Egnp.exe", "evil_gnp.exe.bin"},
                    TNameCase{"c1\u0085", "c1_.bin"}, TNameCase{"Gr\u00FC\u00DFe", "Gr\u00FC\u00DFe.bin"}));

TEST(DefaultFileName, LongNamesAreCutOnACharacterBoundary)
{
    // The limit is on the stem in bytes; the extension comes on top of it.
    EXPECT_EQ(DefaultFileName(std::string(300, 'a')), std::string(kMaxStemBytes, 'a') + ".bin");
    std::string accents;
    for (int i = 0; i < 300; ++i)
        accents += "\u00E9";
    // Each of these letters takes two bytes, so the cut falls between two of them when
    // kMaxStemBytes is even.
    EXPECT_EQ(DefaultFileName(accents), accents.substr(0, kMaxStemBytes) + ".bin");
    std::string euros = "x";
    for (int i = 0; i < 100; ++i)
        euros += "\u20AC"; // three bytes each
    // One byte for the x and 33 characters of three bytes make 100 bytes; a 34th would bring it to
    // 103.
    EXPECT_EQ(DefaultFileName(euros), euros.substr(0, 1 + 3 * 33) + ".bin");
}

TEST(ExportFileNames, CollisionsAreNumberedWhateverTheCase)
{
    TExportFileNames names;
    // Keeps the index's own name from being given to an entry. "INDEX.json" in the list does not
    // meet it, because its extension is added to the whole name and gives "INDEX.json.bin".
    names.Reserve("index.json");
    std::vector<std::string> given;
    for (const char* format : {"PNG", "png", "PNG", "a/b", "a\\b", "a:b", "index", "INDEX.json",
                               "\u00C4", "\u00E4", "\u0416", "\u0436"})
        given.push_back(names.Next(format));
    // Names are compared after they are made safe, so "a/b", "a\b" and "a:b" all arrive as "a_b"
    // and are numbered. The number counts on across case, from "png (2)" to "PNG (3)", and each
    // name keeps the letters it was offered with.
    EXPECT_EQ(given, (std::vector<std::string>{"PNG.png", "png (2).png", "PNG (3).png", "a_b.bin", "a_b (2).bin",
                                               "a_b (3).bin", "index.bin", "INDEX.json.bin", "\u00C4.bin",
                                               "\u00E4 (2).bin", "\u0416.bin", "\u0436 (2).bin"}));
}

// Pairs of names in scripts and letters a hand-made table would miss or get
// wrong: each pair either collides on Windows or does not.
struct TCasePair {
    // Both are format names that need no change to be safe, so the expected file name is the name
    // itself with its ending.
    std::string first;
    std::string second;
    bool collide;
};

class ExportFileNamesCase : public testing::TestWithParam<TCasePair> {};

TEST_P(ExportFileNamesCase, CollideExactlyWhenOnlyTheCaseDiffers)
{
    // A fresh set of names for each pair, so the first name always comes out without a number and
    // the second can collide with nothing else.
    TExportFileNames names;
    EXPECT_EQ(names.Next(GetParam().first), GetParam().first + ".bin");
    std::string second = names.Next(GetParam().second);
    EXPECT_EQ(second, GetParam().second + (GetParam().collide ? " (2).bin" : ".bin"));
}

// Pairs marked true differ in case alone, and the ones marked false must both keep their plain
// names. Neighbouring code points are no guide: U+0141 and U+0142 are one letter in two cases,
// U+0142 and U+0143 are two letters.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ExportFileNamesCase,
    testing::Values(TCasePair{"\u0141", "\u0142", true},            // Polish Ł ł
                    TCasePair{"\u0142", "\u0143", false},           // ł and Ń are different letters
                    TCasePair{"\u0143", "\u0144", true},            // Ń ń
                    TCasePair{"\u0531rm", "\u0561RM", true},        // Armenian
                    TCasePair{"\u10A0", "\u2D00", true},            // Georgian Asomtavruli and Nuskhuri
                    TCasePair{"\u13A0", "\uAB70", true},            // Cherokee
                    TCasePair{"\u0178", "\u00FF", true},            // Ÿ ÿ
                    TCasePair{"\u01C4", "\u01C6", true},            // DŽ dž
                    TCasePair{"stra\u00DFe", "STRASSE", false},      // no full folding: ß is not ss
                    TCasePair{"\u6F22\u5B57", "\u6F22\u5B57x", false}, // no case at all
                    TCasePair{"\u00C9t\u00E9", "\u00E9T\u00C9", true}));

TEST(ExportFileNames, NumberedNamesDoNotCollideWithOfferedOnes)
{
    TExportFileNames names;
    // An offered name may look like a numbered one. It takes "x (2).bin", so the second "x" finds
    // both "x.bin" and number 2 in use and goes on to 3.
    EXPECT_EQ(names.Next("x (2)"), "x (2).bin");
    EXPECT_EQ(names.Next("x"), "x.bin");
    EXPECT_EQ(names.Next("x"), "x (3).bin");
}

// Virtual files come with names of the offering program's choosing.
TEST(ExportFileNames, VirtualFilesKeepTheirOwnNamesMadeSafe)
{
    // The cases share one set of names and run in order, so the second "report.pdf" is numbered
    // because of the first. The literals are split after \x9F because the e that follows would be
    // read as another hex digit.
    const struct {
        const char* offered;
        const char* saved;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93.txt", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93.txt"},
        {"folder\\inner/..\\CON.txt", "folder_inner_._CON.txt"},
        {"no extension", "no extension.bin"},
        {"odd.ext ension", "odd.ext ension.bin"},
        {"index.json", "index (2).json"},
        {"report.pdf", "report (2).pdf"},
        {"", "entry.bin"},
    };
    TExportFileNames names;
    // Makes the offered "index.json" come out as "index (2).json", with the number before the
    // extension so that the file keeps its type.
    names.Reserve("index.json");
    // NextFile keeps an extension the name already has, where Next adds one by format. A name
    // without one gets ".bin", and so does "odd.ext ension", whose ending holds a space.
    for (const auto& c : cases)
        EXPECT_EQ(names.NextFile(c.offered), c.saved) << c.offered;
}

} // namespace
