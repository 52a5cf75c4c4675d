// The copy forms, the find queries and the search, and the go-to offsets:
// plain functions of bytes and typed text.
#include "bc/BcHexCopy.h"
#include "bc/BcHexFind.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A literal passed here ends at its first NUL, so the cases that hold a zero byte list their bytes
// in braces instead.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(BcHexCopy, FormTable)
{
    // The Text form takes valid UTF-8 as it is and reads anything else as Windows-1252: 0x80
    // becomes the euro sign (E2 82 AC), and 0x81, which has no character there, becomes U+0081 (C2
    // 81). A NUL becomes the visible U+2400. Its expected text is split before "b", which would
    // otherwise be read as one more hex digit of the escape.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        TBcHexCopyForm form;
        std::string text;
    } cases[] = {
        {"hex", {0x4D, 0x5A, 0x00, 0xFF}, TBcHexCopyForm::Hex, "4D 5A 00 FF"},
        {"hex of one byte", {0x0A}, TBcHexCopyForm::Hex, "0A"},
        {"hex of nothing", {}, TBcHexCopyForm::Hex, ""},
        {"UTF-8 text stays", Bytes("gr\xC3\xBC\xC3\x9F"), TBcHexCopyForm::Text, "gr\xC3\xBC\xC3\x9F"},
        {"not UTF-8: Windows-1252", {'a', 0x80, 0xFC, 0x81}, TBcHexCopyForm::Text, "a\xE2\x82\xAC\xC3\xBC\xC2\x81"},
        {"a NUL shown, not cutting", {'a', 0x00, 'b'}, TBcHexCopyForm::Text, "a\xE2\x90\x80" "b"},
        {"Base64, no padding", Bytes("Man"), TBcHexCopyForm::Base64, "TWFu"},
        {"Base64, two pads", Bytes("M"), TBcHexCopyForm::Base64, "TQ=="},
        {"Base64, one pad", Bytes("Ma"), TBcHexCopyForm::Base64, "TWE="},
        {"Base64 of high bytes", {0xFF, 0xFE, 0xFD}, TBcHexCopyForm::Base64, "//79"},
        {"C array", {0x01, 0xAB}, TBcHexCopyForm::CArray, "const unsigned char bytes[2] = {\n    0x01, 0xAB\n};\n"},
        {"C array breaks after twelve",
         std::vector<std::uint8_t>(13, 0x11),
         TBcHexCopyForm::CArray,
         "const unsigned char bytes[13] = {\n    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, "
         "0x11, 0x11,\n    0x11\n};\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = HexCopyText(c.bytes, c.form);
        EXPECT_EQ(text, c.text);
        // The bound is what decides a refusal before the text is built, so it may be too high but
        // never lower than the real length.
        EXPECT_LE(text.size(), HexCopyTextBound(c.bytes.size(), c.form));
    }
}

TEST(BcHexCopy, ASelectionWhoseTextWouldPassTheCapIsRefusedBeforeAllocating)
{
    // Never read: the bound is checked on the length alone.
    const std::uint8_t byte = 0;
    // Claims far more bytes than the one behind the pointer. This is valid only as long as
    // HexCopyText throws before it reads them.
    const std::span<const std::uint8_t> huge(&byte, kMaxHexCopyText);
    // Every form has to refuse, Text included, although a plain ASCII block would give a text no
    // longer than itself.
    for (const TBcHexCopyForm form : kHexCopyForms) {
        SCOPED_TRACE(HexCopyCaption(form));
        EXPECT_THROW(HexCopyText(huge, form), std::length_error);
    }
}

TEST(BcHexFind, PatternTable)
{
    // Blanks may stand around and between hex pairs but not inside one, so "4 D" is refused.
    // UTF-16 patterns are little-endian: U+1F600 is the pair D83D DE00 and is searched as 3D D8 00
    // DE.
    const struct {
        const char* query;
        TBcHexFindKind kind;
        std::vector<std::uint8_t> bytes;  // empty: refused
    } cases[] = {
        {"4D5A", TBcHexFindKind::Hex, {0x4D, 0x5A}},
        {" 4d 5a\t90 ", TBcHexFindKind::Hex, {0x4D, 0x5A, 0x90}},
        {"4D5", TBcHexFindKind::Hex, {}},
        {"4 D", TBcHexFindKind::Hex, {}},
        {"zz", TBcHexFindKind::Hex, {}},
        {"", TBcHexFindKind::Hex, {}},
        {"Hi\xC3\xBC", TBcHexFindKind::Utf8, {'H', 'i', 0xC3, 0xBC}},
        {"Hi\xC3\xBC", TBcHexFindKind::Utf16, {'H', 0, 'i', 0, 0xFC, 0}},
        {"\xF0\x9F\x98\x80", TBcHexFindKind::Utf16, {0x3D, 0xD8, 0x00, 0xDE}},
        {"", TBcHexFindKind::Utf8, {}},
        {"\xFF", TBcHexFindKind::Utf8, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // An empty pattern is never a valid result, which is why it can mark the refused queries.
        if (c.bytes.empty())
            EXPECT_THROW(HexFindPattern(c.query, c.kind), std::invalid_argument);
        else
            EXPECT_EQ(HexFindPattern(c.query, c.kind), c.bytes);
    }
}

TEST(BcHexFind, SearchTable)
{
    // "abc" lies at 0 and 4, "Xab" at 3 and 7, "ab" at 0, 4 and 8. The start offset itself is a
    // candidate in both directions, and it may lie outside the data: -1 going backward wraps to
    // the last match, 1000 going forward wraps to the first.
    const std::vector<std::uint8_t> data = Bytes("abcXabcXab");
    const struct {
        const char* name;
        const char* pattern;
        std::int64_t from;
        bool forward;
        std::int64_t offset;  // -1: none
        bool wrapped;
    } cases[] = {
        {"from the start", "abc", 0, true, 0, false},
        {"after the first", "abc", 1, true, 4, false},
        {"past the last wraps", "abc", 5, true, 0, true},
        {"backward from the end", "abc", 9, false, 4, false},
        {"backward before the second", "abc", 3, false, 0, false},
        {"backward before the first wraps", "abc", -1, false, 4, true},
        {"a match at the very end", "Xab", 4, true, 7, false},
        {"none", "abd", 0, true, -1, false},
        {"longer than the data", "abcXabcXabc", 0, true, -1, false},
        {"from far past the end", "ab", 1000, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> pattern = Bytes(c.pattern);
        const auto found = FindHexPattern(data, pattern, c.from, c.forward);
        // With no match there is no result to look into, so the case ends before the offset is
        // read.
        if (c.offset < 0) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->Offset, static_cast<std::uint64_t>(c.offset));
        EXPECT_EQ(found->Wrapped, c.wrapped);
    }
}

TEST(BcHexFind, OffsetTable)
{
    // Digits without 0x are decimal, so "1F0" is refused. The block is 4096 bytes long, which
    // makes 4095 the last valid offset and refuses 4096 in either notation. The last case does not
    // fit in 64 bits and has to be refused too, not cut down to a number that fits.
    const struct {
        const char* text;
        std::int64_t offset;  // -1: refused
    } cases[] = {
        {"0x1F0", 0x1F0}, {"0X1f0", 0x1F0}, {"496", 496}, {" 12 ", 12}, {"0", 0}, {"0x", -1}, {"1F0", -1},
        {"-1", -1},       {"", -1},         {"4096", -1}, {"0x1000", -1},        {"99999999999999999999", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.offset < 0)
            EXPECT_THROW(ParseHexOffset(c.text, 4096), std::invalid_argument);
        else
            EXPECT_EQ(ParseHexOffset(c.text, 4096), static_cast<std::uint64_t>(c.offset));
    }
}

} // namespace
