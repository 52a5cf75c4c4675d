// Office suites' zips and object descriptors, what web pages and browsers
// put beside the page's text, and X11's TEXT and COMPOUND_TEXT: each built
// byte by byte in its documented layout.
#include "decode/DecodedEntry.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using namespace std::string_literals;

std::string Deflated(const std::string& text)
{
    // compressBound covers a stream with zlib's own wrapper and default settings; the extra 16
    // bytes are headroom, since the single deflate call below has to finish within this buffer.
    std::string out(compressBound(static_cast<uLong>(text.size())) + 16, '\0');
    z_stream stream{};
    // Negative window bits ask for a raw deflate stream without zlib's header and trailer, which
    // is how a zip member stores its data.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // zlib declares its input pointer non-const unless told otherwise, but deflate only reads
    // through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Drops the unused tail of the buffer, which would otherwise be counted in the member's
    // compressed size.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Text is the content before packing in either case; Deflate only chooses how Zip stores it.
struct TZipMember {
    std::string Name;
    std::string Text;
    bool Deflate;
};

// Local headers and data, the central directory, the end record.
std::string Zip(const std::vector<TZipMember>& members)
{
    // Both parts grow together, because a central record needs the offset its member gets in the
    // local part.
    std::string local, central;
    for (const auto& member : members) {
        // These 24 bytes, from the version needed to the name length, are the same in the local
        // and the central header. Both sizes are written, and for a stored member they are equal.
        const std::string data = member.Deflate ? Deflated(member.Text) : member.Text;
        // The CRC is left 0: nothing here checks it.
        const std::string common = Le16(20) + Le16(0x0800) + Le16(member.Deflate ? 8 : 0) + Le32(0) + Le32(0) +
                                   Le32(static_cast<std::uint32_t>(data.size())) +
                                   Le32(static_cast<std::uint32_t>(member.Text.size())) +
                                   Le16(static_cast<std::uint32_t>(member.Name.size()));
        // Must run before the member is added to local: the size of local at this moment is the
        // offset of the member's own header. After the append it would point past the member.
        central += Le32(0x02014B50) + Le16(20) + common + Le16(0) + Le16(0) + Le16(0) + Le16(0) + Le32(0) +
                   Le32(static_cast<std::uint32_t>(local.size())) + member.Name;
        local += Le32(0x04034B50) + common + Le16(0) + member.Name + data;
    }
    const auto count = static_cast<std::uint32_t>(members.size());
    // The directory directly follows the local part, so its offset is the size of local. That
    // field is at byte 16 of the 22-byte end record.
    return local + central + Le32(0x06054B50) + Le16(0) + Le16(0) + Le16(count) + Le16(count) +
           Le32(static_cast<std::uint32_t>(central.size())) + Le32(static_cast<std::uint32_t>(local.size())) + Le16(0);
}

// The letters beyond ASCII let the body comparison show that member text comes through as UTF-8.
const std::string kContent = "<?xml version=\"1.0\"?><office:document-content>Grüße</office:document-content>";

TEST(DecodeOfficeZip, Samples)
{
    // The first member takes 30 header bytes, 8 of name and 46 of text, so the cut at 100 below
    // falls in the second member's header and loses the whole directory.
    const std::string spreadsheet = Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
                                         {"content.xml", kContent, false},
                                         {"styles.xml", "<styles/>", true}});
    // content.xml is preferred for showing. Without it the first XML member is taken, and
    // meta.txt, though earlier, is passed over. The last case is an end record alone, whose
    // directory offset 4000 lies far past its 22 bytes; the warning points at the field holding
    // that offset.
    const TDecodeCase cases[] = {
        {"a spreadsheet range as the suite offers it on X11",
         "application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source (XML)\"", spreadsheet,
         {{"Members", "3"}, {"mimetype", "46 bytes, stored"}, {"Shown", "content.xml"},
          {"content.xml", std::to_string(kContent.size()) + " bytes, stored"}},
         {}, kContent},
        {"the same on Windows", "Star Embed Source (XML)", spreadsheet, {{"Shown", "content.xml"}}, {}, kContent},
        {"no content.xml: the first XML member", "Embed Source",
         Zip({{"meta.txt", "x", false}, {"settings.xml", "<s/>", false}}), {{"Shown", "settings.xml"}}, {}, "<s/>"},
        {"cut before the end record", "Embed Source", spreadsheet.substr(0, 100), {},
         {{100, "no end of central directory record"}}},
        {"a central directory pointing nowhere", "Embed Source",
         Le32(0x06054B50) + Le16(0) + Le16(0) + Le16(1) + Le16(1) + Le32(46) + Le32(4000) + Le16(0),
         {{"Members", "1"}}, {{16, "member 1 of 1: no central directory record at 4000"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeOfficeZip, InflatesTheShownMember)
{
    // Packed by the same helper with the same settings as in Zip, so its length is the one in the
    // archive and no number tied to a zlib release has to be written down.
    const std::string packed = Deflated(kContent);
    CheckDecoding({"deflated content.xml", "Embed Source", Zip({{"content.xml", kContent, true}}),
                   {{"content.xml", std::to_string(kContent.size()) + " bytes, deflated to " + std::to_string(packed.size()) + " bytes"},
                    {"Shown", "content.xml"}},
                   {}, kContent});
}

// The literal needs its s suffix: without it the two NULs of the UTF-16 terminator would be an
// empty string.
std::string Utf16Z(const std::string& latin1) { return Utf16Le(latin1) + "\0\0"s; }

// The first three parts of a class id are little-endian numbers and the last eight bytes stand in
// reading order, so this prints as {00020906-0000-0000-C000-000000000046}.
std::string ClassId() { return Le32(0x00020906) + Le16(0) + Le16(0) + "\xC0\0\0\0\0\0\0\x46"s; }

TEST(DecodeObjectDescriptor, Samples)
{
    const std::string typeName = Utf16Z("Microsoft Word Document");
    const std::string source = Utf16Z("C:\\doc.docx");
    // The fixed part is 52 bytes, and both string offsets count from the start of the record. The
    // type name begins at 52 and takes 48 bytes with its terminator, so the source begins at 100.
    // The offsets themselves are at bytes 44 and 48, which is where the cases below cut and
    // replace them. 0xFFFFFFFF is a signed coordinate and reads as -1.
    const std::string ole = Le32(52 + static_cast<std::uint32_t>(typeName.size() + source.size())) + ClassId() +
                            Le32(1) + Le32(2540) + Le32(1270) + Le32(5) + Le32(0xFFFFFFFF) + Le32(0x20) + Le32(52) +
                            Le32(52 + static_cast<std::uint32_t>(typeName.size())) + typeName + source;
    // Here strings are 8-bit, each after a 16-bit length that must match its text: 27 and 6. The
    // two closing numbers are shown as the signature.
    const std::string suiteTail = Le16(27) + "LibreOffice 7.4 Spreadsheet" + Le16(6) + "Blatt1" + Le32(0x27B6A3F0) + Le32(0x10E1E5C1);
    // 40 fixed bytes, without the status and the offsets of the OLE record. The display name's
    // length is thus at 40 + 2 + 27 = 69.
    const std::string suite = Le32(40 + static_cast<std::uint32_t>(suiteTail.size())) + ClassId() + Le32(1) +
                              Le32(4516) + Le32(903) + Le32(0) + Le32(0) + suiteTail;
    // Samples rebuilt from a cut record keep the old size field, so they also expect a size
    // warning at byte 0. A source offset of 0 means there is none. Cutting the suite's record at
    // 72 leaves the display name's length and one of its six letters, and the type name before it
    // is still reported.
    const TDecodeCase cases[] = {
        {"OLE's from a word processor", "Object Descriptor", ole,
         {{"Class id", "{00020906-0000-0000-C000-000000000046}"}, {"Aspect", "DVASPECT_CONTENT"},
          {"Extent", "2540 × 1270 (0.01 mm)"}, {"Drag point", "5, -1"}, {"Status (OLEMISC)", "0x00000020"},
          {"Type name", "Microsoft Word Document"}, {"Source", "C:\\doc.docx"}},
         {}},
        {"a link's, without a source", "Link Source Descriptor", ole.substr(0, 48) + Le32(0) + typeName,
         {{"Source", "none"}, {"Type name", "Microsoft Word Document"}}, {{0, "cbSize says"}}},
        {"an offset past the entry", "Object Descriptor", ole.substr(0, 44) + Le32(900) + Le32(0),
         {{"Source", "none"}}, {{0, "cbSize says"}, {44, "Type name: its offset 900 is past the entry"}}},
        {"truncated", "Object Descriptor", ole.substr(0, 30), {}, {{30, "truncated: 30 bytes"}}},
        {"the office suite's binary record",
         "application/x-openoffice-objectdescriptor-xml;windows_formatname=\"Star Object Descriptor (XML)\";"
         "classname=\"47bbb4cb-ce4c-4e80-a591-42d9ae74950f\"",
         suite,
         {{"Class id", "{00020906-0000-0000-C000-000000000046}"}, {"Extent", "4516 × 903 (0.01 mm)"},
          {"Drag start", "0, 0"}, {"Type name", "LibreOffice 7.4 Spreadsheet"}, {"Display name", "Blatt1"},
          {"Signature", "0x27B6A3F0 0x10E1E5C1"}},
         {}},
        {"the same record on Windows", "Star Object Descriptor (XML)", suite, {{"Display name", "Blatt1"}}, {}},
        {"its display name cut short", "application/x-openoffice-objectdescriptor-xml", suite.substr(0, 72),
         {{"Type name", "LibreOffice 7.4 Spreadsheet"}}, {{0, "its length says"}, {69, "Display name: cut short"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

// The length counts UTF-16 units, not bytes, and zeros pad the text to a multiple of 4 so that the
// next length is aligned. An a takes 4 + 2 + 2 = 8 bytes.
std::string PickleString(const std::string& latin1)
{
    std::string units = Utf16Le(latin1);
    return Le32(static_cast<std::uint32_t>(latin1.size())) + units + std::string((4 - units.size() % 4) % 4, '\0');
}

// The leading size leaves out its own 4 bytes.
std::string Pickle(const std::string& payload) { return Le32(static_cast<std::uint32_t>(payload.size())) + payload; }

// Unlike a pickle's, this length is big-endian and counts bytes, two for each character, and no
// padding follows.
std::string FirefoxString(const std::string& latin1)
{
    return Be32(static_cast<std::uint32_t>(latin1.size() * 2)) + Utf16Le(latin1);
}

TEST(DecodeWebCustomData, Samples)
{
    // The payload is a count of pairs, then a type and its data for each pair.
    const std::string chromium = Pickle(Le32(2) + PickleString("text/x-app") + PickleString("{\"id\":7}") +
                                        PickleString("a/b") + PickleString("c"));
    // A 1 opens a record of type and data, and a 0 ends the list. Removing the last 4 bytes takes
    // away only that end.
    const std::string firefox = Be32(1) + FirefoxString("text/x-app") + FirefoxString("{\"id\":7}") + Be32(0);
    // Pairs read before a fault are kept. With 3 promised and one present, the block ends at 4 + 4
    // + 8 + 8 = 24, the offset of the warning, and a and b are still reported. In the case with a
    // length of 1000, byte 8 is where that length stands, after the payload size and the count.
    const TDecodeCase cases[] = {
        {"Chromium on X11", "chromium/x-web-custom-data", chromium,
         {{"text/x-app", "{\"id\":7}"}, {"a/b", "c"}, {"Types", "2"}}, {}},
        {"Chromium on Windows", "Chromium Web Custom MIME Data Format", chromium, {{"a/b", "c"}}, {}},
        {"a pickle promising more than it holds", "chromium/x-web-custom-data",
         Pickle(Le32(3) + PickleString("a") + PickleString("b")), {{"a", "b"}, {"Types", "1"}},
         {{24, "promises 3 pairs and holds 1"}}},
        {"a string longer than the entry", "chromium/x-web-custom-data", Pickle(Le32(1) + Le32(1000) + "ab"s),
         {{"Types", "0"}}, {{8, "a string runs past the entry"}, {8, "promises 1 pairs and holds 0"}}},
        {"the pickle's size wrong", "chromium/x-web-custom-data", Le32(99) + Le32(0), {{"Types", "0"}},
         {{0, "the pickle says its payload is 99 bytes"}}},
        {"Firefox", "application/x-moz-custom-clipdata", firefox, {{"text/x-app", "{\"id\":7}"}, {"Types", "1"}}, {}},
        {"Firefox without its end record", "application/x-moz-custom-clipdata", firefox.substr(0, firefox.size() - 4),
         {{"Types", "1"}}, {{static_cast<std::uint64_t>(firefox.size() - 4), "no end record"}}},
        {"Firefox with a record of another kind", "application/x-moz-custom-clipdata", Be32(7), {},
         {{0, "a record of unknown kind 7"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeBrowserUrl, Samples)
{
    // A lone 0xE9 is not valid UTF-8, so the second Netscape sample is read as Latin-1. The odd
    // byte in the last case becomes U+FFFD instead of vanishing, and the warning gives its offset,
    // 2. A UTF-16 terminator must not show up in the URL or the body.
    const TDecodeCase cases[] = {
        {"Firefox's link and title", "text/x-moz-url", Utf16Le("https://example.org/\nExample Domain"),
         {{"URL", "https://example.org/"}, {"Title", "Example Domain"}, {"Encoding", "UTF-16LE"}}, {}},
        {"its private URL, terminated", "text/x-moz-url-priv", Utf16Z("https://example.org/a"),
         {{"URL", "https://example.org/a"}}, {}, "https://example.org/a"},
        {"Netscape's, in UTF-8", "_NETSCAPE_URL", "https://example.org/ä\nÄ", {{"URL", "https://example.org/ä"},
         {"Title", "Ä"}, {"Encoding", "UTF-8"}}, {}},
        {"Netscape's, in Latin-1", "_NETSCAPE_URL", "http://x/\nCaf\xE9"s, {{"Title", "Café"},
         {"Encoding", "ISO-8859-1"}}, {}},
        {"Chromium's source URL", "chromium/x-source-url", "https://example.org/page", {{"URL", "https://example.org/page"}},
         {}},
        {"an odd byte left over", "text/x-moz-url", Utf16Le("a") + "b", {{"URL", "a\xEF\xBF\xBD"}},
         {{2, "odd byte left over"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

// TEXT and COMPOUND_TEXT as X11 owners answer them; `replyType` is the
// type their reply names.
TEST(DecodeXText, ByReplyTypeAndInCompoundText)
{
    // ESC - and a letter put a Latin set into the upper half: A is Latin-1, B Latin-2, F Greek, L
    // Cyrillic, b Latin-9. ESC %G to ESC %@ encloses UTF-8. In the extended segment, 0x80 0x88
    // encode the length 0 × 128 + 8: six bytes for the name and its 0x02, two for ä, so the
    // exclamation mark falls outside it. The two Japanese bytes are one character and yield one
    // U+FFFD.
    const struct {
        const char* What;
        const char* Name;
        // Empty when the type is not known, in which case the Reply type field is not checked.
        const char* ReplyType;
        // Some literals are split before a letter such as e or d, because a hex escape would
        // swallow it as one more digit.
        std::string Bytes;
        const char* Encoding;
        const char* ChosenBy;
        std::string Body;
        // Only the number of warnings is compared, not their wording.
        std::size_t Warnings;
    } cases[] = {
        {"TEXT answered as UTF8_STRING (GTK)", "TEXT", "UTF8_STRING", "Gr\xC3\xBC\xC3\x9F" "e", "UTF-8",
         "the reply's type UTF8_STRING", "Grüße", 0},
        {"TEXT answered as STRING", "TEXT", "STRING", "caf\xE9", "ISO-8859-1", "the reply's type STRING", "café", 0},
        {"TEXT answered as COMPOUND_TEXT (Qt)", "TEXT", "COMPOUND_TEXT", "caf\xE9", "compound text (ISO 2022)",
         "the reply's type COMPOUND_TEXT", "café", 0},
        {"TEXT with no reply type known", "TEXT", "", "caf\xE9", "compound text (ISO 2022)",
         "the format name: the reply's type is not known, and compound text reads ASCII and Latin-1 too", "café", 0},
        {"TEXT with no reply type known, in UTF-8 (as over Wayland)", "TEXT", "", "caf\xC3\xA9", "UTF-8",
         "the bytes: the reply's type is not known, and they are valid UTF-8", "café", 0},
        {"TEXT answered as TEXT, in UTF-8 (xclip)", "TEXT", "TEXT", "caf\xC3\xA9", "UTF-8",
         "the bytes: the reply's type TEXT names no encoding, and they are valid UTF-8", "café", 0},
        {"Cyrillic designated into GR", "COMPOUND_TEXT", "COMPOUND_TEXT", "\x1B-L\xBF\xE0\xD8\xD2\xD5\xE2", "compound text (ISO 2022)",
         "the format name", "Привет", 0},
        {"Greek, with the euro and a place left empty", "COMPOUND_TEXT", "", "\x1B-F\xE1\xE2\xA4\xB6\xD2",
         "compound text (ISO 2022)", "the format name", "αβ€Ά\xEF\xBF\xBD", 1},
        {"Central European", "COMPOUND_TEXT", "", "\x1B-B\xA3\xF3" "d\xBC", "compound text (ISO 2022)",
         "the format name", "Łódź", 0},
        {"Latin-9's euro and oe", "COMPOUND_TEXT", "", "\x1B-b\xA4\xBD\xE9", "compound text (ISO 2022)",
         "the format name", "€œé", 0},
        {"back to Latin-1", "COMPOUND_TEXT", "COMPOUND_TEXT", "\x1B-L\xB4\x1B-A\xE9", "compound text (ISO 2022)",
         "the format name", "Дé", 0},
        {"a UTF-8 segment for what no set holds", "COMPOUND_TEXT", "COMPOUND_TEXT",
         "a\x1B%G\xE2\x82\xAC\xF0\x9F\x98\x80\x1B%@b", "compound text (ISO 2022)", "the format name", "a€😀b", 0},
        {"an extended segment named UTF-8", "COMPOUND_TEXT", "", "\x1B%/1\x80\x88utf-8\x02\xC3\xA4!",
         "compound text (ISO 2022)", "the format name", "ä!", 0},
        {"a Japanese set, named and marked", "COMPOUND_TEXT", "", "\x1B$(B\x24\x22\x1B(Bx", "compound text (ISO 2022)",
         "the format name", "\xEF\xBF\xBDx", 1},
        {"an escape cut short", "COMPOUND_TEXT", "", "ab\x1B$", "compound text (ISO 2022)", "the format name",
         "ab\xEF\xBF\xBD$", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TDecodedEntry entry = DecodeEntry(c.Name, Span(c.Bytes), c.ReplyType);
        // Adds the decoded entry to the message of a failed check below, so the cause shows
        // without a debugger.
        SCOPED_TRACE(Described(entry));
        EXPECT_EQ(FieldValue(entry, "Encoding"), c.Encoding);
        EXPECT_EQ(FieldValue(entry, "Chosen by"), c.ChosenBy);
        EXPECT_EQ(entry.Body, c.Body);
        EXPECT_EQ(entry.Warnings.size(), c.Warnings);
        if (*c.ReplyType) {
            EXPECT_EQ(FieldValue(entry, "Reply type"), c.ReplyType);
        }
    }
}

TEST(DecodeXText, Utf8SentAsStringIsSaidSo)
{
    TDecodedEntry entry = DecodeEntry("STRING", Span("caf\xC3\xA9"));
    // STRING names Latin-1, so each of the two bytes becomes a character of its own. The name wins
    // over the guess and the doubt goes into a warning, whereas TEXT of unknown type takes the
    // same bytes as UTF-8.
    EXPECT_EQ(entry.Body, "cafÃ©");
    // Asserted, not just expected, because the next line reads the first warning.
    ASSERT_EQ(entry.Warnings.size(), 1u);
    EXPECT_NE(entry.Warnings[0].Text.find("valid UTF-8 too"), std::string::npos);
    // 0xE9 alone is no valid UTF-8, so there is nothing to warn about.
    EXPECT_TRUE(DecodeEntry("STRING", Span("caf\xE9")).Warnings.empty());
}

// A name no decoder reads: what its bytes are.
TEST(DecodeUnclaimed, BySignatureAndText)
{
    const std::string png = "\x89PNG\r\n\x1A\n"s + Be32(13) + "IHDR" + Be32(3) + Be32(2) + "\x08\x06\0\0\0"s + Be32(0);
    // Many samples are only the opening bytes of their format, which is enough to be named. The
    // BMP is whole and agrees with itself: 14 + 40 + 4 bytes of pixels is the 58 it claims. Of the
    // UTF-16 samples one has a byte-order mark, and the other two have to be told apart by where
    // their zero bytes fall.
    const struct {
        const char* What;
        const char* Name;
        // Strings with NULs need the s suffix here, or they would end at the first one.
        std::string Bytes;
        const char* Title;
        const char* RecognisedBy;
    } cases[] = {
        {"a PNG", "application/x-qarvel-probe", png, "PNG image", "its bytes: the PNG signature"},
        {"a JPEG", "application/x-qarvel-probe", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s, "JPEG image", "its bytes: the JPEG signature"},
        {"a GIF", "x-custom", "GIF89a\x02\0\x03\0\0\0\0"s, "GIF image", "its bytes: the GIF signature"},
        {"a zip", "application/x-libreoffice-internal-id-4242", Zip({{"content.xml", "<a/>", false}}), "Zip archive",
         "its bytes: the zip signature"},
        {"RTF", "x-custom", "{\\rtf1\\ansi hi}", "Text", "its bytes: the RTF signature"},
        {"XML", "x-custom", "<?xml version=\"1.0\"?><a/>", "Text", "its bytes: the XML signature"},
        {"TIFF", "x-custom", "II*\0\x08\0\0\0"s, "TIFF image", "its bytes: the TIFF image signature"},
        {"an icon", "x-custom", "\0\0\1\0\1\0"s, "Windows icon (ICO)", "its bytes: the Windows icon (ICO) signature"},
        {"PDF", "x-custom", "%PDF-1.7\n", "PDF document", "its bytes: the PDF document signature"},
        {"gzip", "x-custom", "\x1F\x8B\x08\0"s, "gzip data", "its bytes: the gzip data signature"},
        {"BMP", "x-custom", "BM"s + Le32(58) + Le32(0) + Le32(54) + Le32(40) + Le32(1) + Le32(1) + Le16(1) + Le16(24) +
         Le32(0) + Le32(4) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + "\0\0\xFF\0"s, "BMP image", "its bytes: the BMP signature"},
        {"UTF-8 text", "x-custom", "Grüße\n", "Text", "its bytes: UTF-8 text"},
        {"UTF-8 text with its terminator", "x-custom", "abc\0"s, "Text", "its bytes: UTF-8 text"},
        {"UTF-16 with a mark", "x-custom", "\xFF\xFE"s + Utf16Le("hi"), "Text", "its bytes: a UTF-16 byte-order mark"},
        {"UTF-16LE without one", "x-custom", Utf16Le("Gr\xFC\xDF" "e") + "\0\0"s, "Text", "its bytes: UTF-16LE text"},
        {"UTF-16BE without one", "x-custom", "\0G\0r\0\xFC"s, "Text", "its bytes: UTF-16BE text"},
        {"a pointer under a name that says so", "GtkTextBufferPointer", Le32(0x5555A0C0) + Le32(0x00007F12), "In-process pointer",
         "its size and its name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TDecodedEntry entry = DecodeEntry(c.Name, Span(c.Bytes));
        SCOPED_TRACE(Described(entry));
        EXPECT_EQ(entry.Title, c.Title);
        EXPECT_EQ(FieldValue(entry, "Recognised by"), c.RecognisedBy);
    }
    // The value is read as one little-endian 64-bit number, so the second word supplies its upper
    // half.
    EXPECT_EQ(FieldValue(DecodeEntry("GtkTextBufferPointer", Span(Le32(0x5555A0C0) + Le32(0x7F12))), "Value"),
              "0x00007F125555A0C0");
}

TEST(DecodeUnclaimed, BinaryBytesStayUninterpreted)
{
    // Each sample comes close to something known. 0xC3 opens a two-byte UTF-8 sequence, but 0x28
    // can't continue it. The pair 0xFF 0xFE is a byte-order mark only at the start, not at byte 4.
    // The two words together have the size of a pointer, but the name x-custom does not speak of
    // one.
    for (const std::string& bytes : {"Q\0\1"s, "\x01\x02\x03\x04\x05\x06\x07\x08"s, "\xC3\x28\xA0\xA1"s,
                                     Le32(0xDEADBEEF) + Le32(0xCAFEBABE),
                                     "\0\1\2\3\xFF\xFE\x80\x81"s}) {
        TDecodedEntry entry = DecodeEntry("x-custom", Span(bytes));
        SCOPED_TRACE(Described(entry));
        EXPECT_FALSE(entry.Interpreted);
        EXPECT_EQ(FieldValue(entry, "Bytes"), "no known file type or text");
    }
}

} // namespace
