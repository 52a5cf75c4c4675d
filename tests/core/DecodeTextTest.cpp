/*
 * Feeds hand-built bytes to DecodeEntry under various format names and checks which encoding is
 * chosen, where the text ends and what is reported as faulty. The two tables go through
 * CheckDecoding, which compares the named fields, the complete list of warnings and the body. The
 * remaining tests call DecodeEntry themselves, because they deal with a refused charset or with
 * sizes computed from kDecodedTextLimit and kDecodeWarningLimit. Bodies are compared as UTF-8,
 * whatever encoding the entry came in.
 */
#include "decode/DecodedEntry.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// The first three are what Wine makes of "Grüße" offered by xclip as UTF8_STRING.
TEST(DecodeText, RealShapedSamples)
{
    // Terminator offsets count bytes, not characters: five UTF-16 units take 10 bytes, so their
    // NUL is at byte 10, while the same word in Windows-1252 ends at byte 5. Literals such as
    // "\xDF" "e" are split because a hex escape would otherwise swallow the following e. A line
    // break at the very end opens no further line, so "a\r\nb\r\n" counts as 2, and the body keeps
    // its CR LF.
    const TDecodeCase cases[] = {
        {"CF_UNICODETEXT from Wine", "CF_UNICODETEXT", "G\0r\0\xFC\0\xDF\0e\0\0\0"s,
         {{"Encoding", "UTF-16LE"}, {"Terminator", "NUL at byte 10"}, {"Characters", "5"}, {"Lines", "1"}}, {},
         "Grüße"},
        {"CF_TEXT from Wine: Windows-1252", "CF_TEXT", "Gr\xFC\xDF" "e\0"s,
         {{"Encoding", "Windows-1252"}, {"Terminator", "NUL at byte 5"}}, {}, "Grüße"},
        {"CF_OEMTEXT from Wine: code page 437", "CF_OEMTEXT", "Gr\x81\xE1" "e\0"s,
         {{"Encoding", "OEM 437"}, {"Size", "6 bytes"}}, {}, "Grüße"},
        {"UTF8_STRING without a terminator", "UTF8_STRING", "Gr\xC3\xBC\xC3\x9F" "e\nzwei"s,
         {{"Terminator", "none"}, {"Lines", "2"}, {"Chosen by", "the format name"}}, {}, "Grüße\nzwei"},
        {"UTF-16 HTML with a byte-order mark", "text/html;charset=utf-16", "\xFF\xFE"s + Utf16Le("<b>"),
         {{"Encoding", "UTF-16LE"}, {"Chosen by", "the byte-order mark"}, {"Byte-order mark", "2 bytes"}}, {}, "<b>"},
        {"UTF-16 HTML a browser wrote without a mark", "text/html", Utf16Le("<p>hi</p>"),
         {{"Encoding", "UTF-16LE"}}, {}, "<p>hi</p>"},
        {"the charset parameter wins, quoted and in capitals", "text/plain; Charset=\"WINDOWS-1252\"", "\x80 5"s,
         {{"Encoding", "Windows-1252"}, {"Chosen by", "charset=windows-1252"}}, {}, "€ 5"},
        {"big-endian UTF-16 by its mark", "text/plain;charset=utf-16", "\xFE\xFF\0A"s, {{"Encoding", "UTF-16BE"}}, {}, "A"},
        {"STRING is Latin-1", "STRING", "caf\xE9"s, {{"Encoding", "ISO-8859-1"}}, {}, "café"},
        {"padding NULs after the terminator", "CF_TEXT", "ab\0\0\0"s,
         {{"Terminator", "NUL at byte 2"}, {"After the terminator", "2 bytes, all NUL"}}, {}, "ab"},
        {"CR LF lines", "UTF8_STRING", "a\r\nb\r\n", {{"Lines", "2"}}, {}, "a\r\nb\r\n"},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeText, FaultsAreMarkedAtTheirBytes)
{
    // Warnings are compared in the order they are reported, which need not be the order of their
    // offsets: for "a\0b" the missing terminator at byte 3, the end, comes before the odd byte at
    // 2. Each bad UTF-8 byte is replaced on its own, so a sequence cut after two bytes gives two
    // U+FFFD, and the "(" after a stray 0xC3 survives. NULs inside the text appear as U+2400, so
    // they stay visible.
    const TDecodeCase cases[] = {
        {"no terminator where Windows expects one", "CF_UNICODETEXT", "a\0b\0"s, {{"Terminator", "none"}},
         {{4, "no terminating NUL"}}, "ab"},
        {"an odd byte at the end", "CF_UNICODETEXT", "a\0b"s, {}, {{3, "no terminating NUL"}, {2, "odd byte"}},
         "a\uFFFD"},
        {"an odd byte after the terminator", "CF_UNICODETEXT", "a\0\0\0x"s, {{"Terminator", "NUL at byte 2"}},
         {{4, "odd byte"}}, "a"},
        {"embedded NULs", "UTF8_STRING", "a\0b\0\0c"s, {}, {{1, "embedded NUL"}, {3, "embedded NUL"}, {4, "embedded NUL"}},
         "a\u2400b\u2400\u2400c"},
        {"invalid UTF-8", "text/plain", "a\xFF\xC3(b"s, {}, {{1, "invalid UTF-8 byte 0xFF"}, {2, "invalid UTF-8 byte 0xC3"}},
         "a\uFFFD\uFFFD(b"},
        {"UTF-8 cut off at the end", "UTF8_STRING", "ok\xE2\x82"s, {}, {{2, "0xE2"}, {3, "0x82"}}, "ok\uFFFD\uFFFD"},
        {"an unpaired surrogate", "CF_UNICODETEXT", "\x00\xD8" "A\0\0\0"s, {}, {{0, "unpaired UTF-16 surrogate 0xD800"}},
         "\uFFFDA"},
        {"a byte Windows-1252 leaves undefined", "CF_TEXT", "a\x81\0"s, {}, {{1, "0x81 has no character in Windows-1252"}},
         "a\uFFFD"},
        {"all NULs", "CF_UNICODETEXT", "\0\0\0\0"s, {{"Terminator", "NUL at byte 0"}, {"Characters", "0"}}, {}, ""},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeText, UnknownCharsetIsNotGuessed)
{
    // The bytes are plain ASCII, which many encodings would read alike, so only the charset in the
    // name can cause the refusal.
    TDecodedEntry entry = DecodeEntry("text/plain;charset=koi8-r", Span("abc"));
    EXPECT_FALSE(entry.Interpreted);
    EXPECT_EQ(FieldValue(entry, "Reason"), "charset=koi8-r is not one this program reads");
}

TEST(DecodeText, LongTextIsShownInPartWithoutCuttingACharacter)
{
    // 'a' then two-byte characters: the limit falls inside one of them.
    std::string text = "a";
    // The "a" takes byte 0, so every two-byte character starts at an odd offset. With an even
    // limit the last one inside starts at limit - 1 and would be split, so the text must stop
    // there, one byte short. The extra 100 bytes make sure that a cut is needed.
    while (text.size() < kDecodedTextLimit + 100)
        text += "\xC3\xA9";
    TDecodedEntry entry = DecodeEntry("UTF8_STRING", Span(text));
    EXPECT_TRUE(entry.Warnings.empty()) << Described(entry);
    EXPECT_EQ(entry.Body.size(), kDecodedTextLimit - 1);
    EXPECT_EQ(FieldValue(entry, "Shown"),
              "the first " + std::to_string(kDecodedTextLimit - 1) + " bytes of " + std::to_string(text.size()) +
                  " bytes of text");

    std::string wide = Utf16Le("a");
    // Here the "a" takes two bytes and each pair four, so pairs start at 2, 6, 10 and so on. With
    // a limit divisible by four the last one starts at limit - 2 and would lose its second half,
    // hence the 2 in the expected text. The count is of bytes in the entry, not of the UTF-8 made
    // from them.
    while (wide.size() < kDecodedTextLimit + 100)
        wide += "\x3D\xD8\x00\xDE"s; // U+1F600 as a surrogate pair
    // The two NUL bytes are the UTF-16 terminator; without them the missing terminator would be a
    // warning of its own.
    entry = DecodeEntry("CF_UNICODETEXT", Span(wide + std::string(2, '\0')));
    EXPECT_EQ(entry.Warnings.size(), 0u) << Described(entry);
    EXPECT_TRUE(FieldValue(entry, "Shown").starts_with("the first " + std::to_string(kDecodedTextLimit - 2) + " bytes"));
}

TEST(DecodeText, WarningsStopBeingListedAtTheLimitAndAreCounted)
{
    // 0xFF can occur nowhere in UTF-8, so each byte gives exactly one warning, and the 50 beyond
    // the limit must turn up in the count alone.
    std::string garbage(kDecodeWarningLimit + 50, '\xFF');
    TDecodedEntry entry = DecodeEntry("UTF8_STRING", Span(garbage));
    EXPECT_EQ(entry.Warnings.size(), kDecodeWarningLimit);
    EXPECT_EQ(entry.WarningsNotListed, 50u);
}

} // namespace
