// The entries that name files: CF_HDROP, the file group descriptors and
// URI lists.
#include "decode/DecodedEntry.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Builds a CF_HDROP block: a 20-byte header of five 32-bit fields, then the name list as given.
// `filesAt` counts from the start of the block and is only written down, so it doesn't move the
// list. 20 points right behind the header, and another value makes header and list disagree or
// leaves a gap.
std::string DropFiles(std::uint32_t filesAt, bool wide, const std::string& list)
{
    return Le32(filesAt) + Le32(10) + Le32(static_cast<std::uint32_t>(-20)) + Le32(0) + Le32(wide) + list;
}

TEST(DecodeHdrop, RealShapedSamples)
{
    // The names and lists hold NULs, so their literals carry the `s` suffix; without it a string
    // would stop at the first NUL. In the gap case the header ends at 20, "gap!" fills bytes 20 to
    // 23 and pFiles 24 points at "a". Its NUL is byte 25 and the closing NUL byte 26, which leaves
    // 3 of the 30 bytes as padding.
    const TDecodeCase cases[] = {
        {"UTF-16 names, as Explorer writes them", "CF_HDROP",
         DropFiles(20, true, Utf16Le("C:\\a.txt"s + '\0' + "C:\\b c.txt" + '\0' + '\0')),
         {{"pFiles", "20"}, {"pt", "(10, -20)"}, {"fWide", "TRUE: names in UTF-16LE"}, {"Files", "2"}}, {},
         "C:\\a.txt\nC:\\b c.txt\n"},
        {"ANSI names", "CF_HDROP", DropFiles(20, false, "C:\\caf\xE9.txt\0\0"s),
         {{"fWide", "FALSE: names in Windows-1252"}, {"Files", "1"}}, {}, "C:\\café.txt\n"},
        {"a list after a gap, padding after it", "CF_HDROP", DropFiles(24, false, "gap!a\0\0\0\0\0"s),
         {{"Files", "1"}, {"After the list", "3 bytes"}}, {}, "a\n"},
        {"no files", "CF_HDROP", DropFiles(20, true, "\0\0"s), {{"Files", "0"}}, {}, ""},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeHdrop, BrokenListsAreNamed)
{
    // The number before each message is the byte the warning points at. With pFiles 4 the list
    // starts at the 10 of the drop point: byte 0x0A, then two NULs, which reads as one closed list
    // of one name, hence Files 1 beside the warning. "C:\x.txt" with two NULs is 10 bytes; read as
    // UTF-16 the two NULs make a single one that ends the name, so nothing closes the list at byte
    // 30. In the last case "z" is half a UTF-16 unit and can't close the list either.
    const TDecodeCase cases[] = {
        {"pFiles outside the block", "CF_HDROP", DropFiles(1000, true, "a\0\0\0"s), {},
         {{0, "pFiles (1000) lies 976 bytes past the end of the 24 bytes block"}}},
        {"pFiles inside the header", "CF_HDROP", DropFiles(4, false, ""), {{"Files", "1"}},
         {{0, "pFiles (4) points into the 20-byte header"}}},
        {"a truncated header", "CF_HDROP", Le32(20) + Le32(0), {}, {{0, "truncated DROPFILES header: 8 bytes where 20"}}},
        {"a list without its closing NUL", "CF_HDROP", DropFiles(20, false, "a\0b"s), {{"Files", "2"}},
         {{23, "not closed"}}, "a\nb\n"},
        {"UTF-16 names flagged as ANSI", "CF_HDROP", DropFiles(20, false, Utf16Le("C:\\x"s + '\0' + '\0')), {},
         {{20, "fWide says ANSI, but the list looks like UTF-16"}}},
        {"ANSI names flagged as UTF-16", "CF_HDROP", DropFiles(20, true, "C:\\x.txt\0\0"s), {},
         {{20, "fWide says UTF-16, but the list looks like single-byte text"}, {30, "not closed"}}},
        {"an odd byte after a UTF-16 list", "CF_HDROP", DropFiles(20, true, Utf16Le("a"s + '\0') + "z"), {{"Files", "1"}},
         {{25, "not closed"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

// FILEDESCRIPTORW or FILEDESCRIPTORA: 72 bytes of fields, then the name.
std::string FileDescriptor(std::uint32_t flags, std::uint32_t attributes, std::uint64_t writeTime, std::uint64_t size,
                           const std::string& name, bool wide)
{
    // The fields add up to 4 + 32 + 4 + 16 + 8 + 8 = 72 bytes. The two 64-bit values are split in
    // opposite orders: the write time puts its low half first, the size its high half first.
    // Swapping either pair would still give a record of the right length, but with wrong values.
    std::string record = Le32(flags) + std::string(16 + 8 + 8, '\0') + Le32(attributes) + std::string(16, '\0') +
                         Le32(static_cast<std::uint32_t>(writeTime)) + Le32(static_cast<std::uint32_t>(writeTime >> 32)) +
                         Le32(static_cast<std::uint32_t>(size >> 32)) + Le32(static_cast<std::uint32_t>(size));
    std::string encoded = wide ? Utf16Le(name) : name;
    // The name field has a fixed 260 characters, so a record is 72 + 520 = 592 bytes wide or 72 +
    // 260 = 332 bytes ANSI. A name of exactly 260 characters fills the field and leaves no room
    // for a NUL, which a later case relies on.
    encoded.resize(wide ? 520 : 260, '\0');
    return record + encoded;
}

constexpr std::uint64_t k2024_01_02_030405 = 0x01DA3D285848C080; // FILETIME

TEST(DecodeFileGroupDescriptor, RealShapedSamples)
{
    // The flags say which fields count. 0x80000064 marks attributes, write time, size and Unicode;
    // 0x80000004 leaves out time and size, so the zeros stored for the second file must not be
    // shown as values.
    const std::string twoFiles = Le32(2) + FileDescriptor(0x80000064, 0x20, k2024_01_02_030405, 1234, "report.txt", true) +
                                 FileDescriptor(0x80000004, 0x10, 0, 0, "Ordner \xE4", true);
    // The size 5000000000 doesn't fit in 32 bits: it is 1 in the high half and 705032704 in the
    // low half, so this case fails if the decoder ignores the high half.
    const TDecodeCase cases[] = {
        {"two virtual files, as a mail program offers them", "FileGroupDescriptorW", twoFiles,
         {{"cItems", "2"},
          {"Record size", "592 bytes"},
          {"File 1", "report.txt"},
          {"File 2", "Ordner ä"}},
         {}, "report.txt\nOrdner ä\n"},
        {"ANSI records", "FileGroupDescriptor", Le32(1) + FileDescriptor(0x40, 0, 0, 5000000000, "caf\xE9.txt", false),
         {{"Record size", "332 bytes"}, {"File 1", "café.txt"}, {"    Flags", "FD_FILESIZE"}, {"    Size", "5000000000 bytes"}},
         {}, "café.txt\n"},
    };
    for (const auto& c : cases)
        CheckDecoding(c);

    // Both files have a "    Flags" and an "    Attributes" field, so a lookup by name can't tell
    // them apart. The fields are therefore compared by position, which also checks their order.
    TDecodedEntry entry = DecodeEntry("FileGroupDescriptorW", Span(twoFiles));
    const std::pair<std::string, std::string> first[] = {
        {"File 1", "report.txt"},
        {"    Flags", "FD_ATTRIBUTES | FD_WRITESTIME | FD_FILESIZE | FD_UNICODE"},
        {"    Size", "1234 bytes"},
        {"    Attributes", "ARCHIVE"},
        {"    Written", "2024-01-02 03:04:05 UTC"},
        {"File 2", "Ordner ä"},
        {"    Flags", "FD_ATTRIBUTES | FD_UNICODE"},
        {"    Attributes", "DIRECTORY"},
    };
    // The first 3 fields come before the per-file ones and are skipped. The count must stop the
    // test when it is wrong, because the loop below would otherwise index past the end of Fields.
    ASSERT_EQ(entry.Fields.size(), 3 + std::size(first)) << Described(entry);
    for (std::size_t i = 0; i < std::size(first); ++i) {
        EXPECT_EQ(entry.Fields[3 + i].Name, first[i].first);
        EXPECT_EQ(entry.Fields[3 + i].Value, first[i].second);
    }
}

TEST(DecodeFileGroupDescriptor, CountsAndNamesThatLie)
{
    std::string oneFile = FileDescriptor(0, 0, 0, 0, "a", true);
    // The number of files comes from the bytes present, not from cItems: a claim of 4294967295
    // still lists the one whole record, and 300 of 592 bytes make none. The missing NUL is
    // reported at byte 76, where the name starts: 4 bytes of count plus 72 of fields.
    const TDecodeCase cases[] = {
        {"a count that overflows the block", "FileGroupDescriptorW", Le32(0xFFFFFFFF) + oneFile, {{"File 1", "a"}},
         {{0, "cItems counts 4294967295 files; the block holds 1 whole records"}}},
        {"a record cut short", "FileGroupDescriptorW", Le32(1) + oneFile.substr(0, 300), {{"File 1", "<no field File 1>"}},
         {{0, "cItems counts 1 files; the block holds 0 whole records"}}},
        {"a truncated count", "FileGroupDescriptor", "\1\0"s, {}, {{0, "truncated: 2 bytes where the 4-byte count"}}},
        {"a name without its NUL", "FileGroupDescriptor", Le32(1) + FileDescriptor(0, 0, 0, 0, std::string(260, 'x'), false),
         {{"File 1", std::string(260, 'x')}}, {{76, "file 1: the name has no NUL in its 260 characters"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeFileGroupDescriptor, HugeCountsListABoundedNumberOfFiles)
{
    // The count is honest here and every record is present, so only the decoder's own limit can
    // shorten the list.
    std::string many = Le32(kDecodedItemLimit + 5);
    for (std::size_t i = 0; i < kDecodedItemLimit + 5; ++i)
        many += FileDescriptor(0, 0, 0, 0, "f", false);
    TDecodedEntry entry = DecodeEntry("FileGroupDescriptor", Span(many));
    EXPECT_EQ(FieldValue(entry, "Not listed"), "5 more files");
    EXPECT_EQ(FieldValue(entry, "File " + std::to_string(kDecodedItemLimit)), "f");
    // FieldValue returns this placeholder for a field that isn't there, so the comparison proves
    // that the listing stops right at the limit.
    EXPECT_EQ(FieldValue(entry, "File " + std::to_string(kDecodedItemLimit + 1)),
              "<no field File " + std::to_string(kDecodedItemLimit + 1) + ">");
}

TEST(DecodeUriList, RealShapedSamples)
{
    const TDecodeCase cases[] = {
        {"a file manager's uri-list", "text/uri-list", "file:///home/u/a%20b.txt\r\nhttps://example.org/?q=1\r\n",
         {{"URIs", "2"}, {"URI 1", "file:///home/u/a%20b.txt"}, {"    File", "/home/u/a b.txt"},
          {"URI 2", "https://example.org/?q=1"}},
         {}, "file:///home/u/a%20b.txt\nhttps://example.org/?q=1\n"},
        {"comments are skipped", "text/uri-list", "# from a test\r\nfile:///x\r\n",
         {{"Comments", "1"}, {"URIs", "1"}, {"    File", "/x"}}, {}},
        {"GNOME's copied files", "x-special/gnome-copied-files", "cut\nfile:///tmp/a\nfile://localhost/tmp/%C3%A4",
         {{"Operation", "cut"}, {"URIs", "2"}, {"URI 2", "file://localhost/tmp/%C3%A4"}}, {}},
        {"a NUL at the end", "text/uri-list", "file:///a\n\0"s, {{"Terminator", "NUL at byte 10"}, {"URIs", "1"}}, {}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
    TDecodedEntry gnome = DecodeEntry("x-special/gnome-copied-files", Span("copy\nfile:///tmp/%C3%A4"));
    // One URI, not two: the first line of this format is the operation.
    EXPECT_EQ(gnome.Fields.back().Value, "1");
    EXPECT_EQ(FieldValue(gnome, "    File"), "/tmp/ä");
}

TEST(DecodeUriList, LinesThatAreNoUris)
{
    // Lines that are no URI still count as URIs and only earn a warning at the byte where they
    // start; "hello world" and its line feed take 12 bytes, so the second line starts at 12. An
    // escape cut to "%2" gives no path rather than a half-decoded one.
    const TDecodeCase cases[] = {
        {"plain words", "text/uri-list", "hello world\n:nothing\n", {{"URIs", "2"}},
         {{0, "line 1 is not a URI"}, {12, "line 2 is not a URI"}}},
        {"an unknown operation", "x-special/gnome-copied-files", "paste\nfile:///a", {{"Operation", "paste"}},
         {{0, "neither \"copy\" nor \"cut\""}}},
        {"a broken escape shows no path", "text/uri-list", "file:///a%2", {{"    File", "<no field     File>"}}, {}},
        {"invalid UTF-8 and a NUL inside", "text/uri-list", "file:///\xFF\0x"s, {},
         {{8, "invalid UTF-8"}, {9, "embedded NUL"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

} // namespace
