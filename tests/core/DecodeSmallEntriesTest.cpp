// The entries of one DWORD (locale, drop effects, history markers) and the
// choice of decoder by format name.
#include "decode/DecodedEntry.h"
#include "decode/Decoders.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// The fuzz targets feed each decoder its own names: every one of them must
// reach that decoder, whatever decoders come before it.
TEST(Decoders, EachNameOfADecoderReachesThatDecoder)
{
    // The loop variable has to be a reference: the test compares addresses, and a copy of a
    // decoder would never equal what FindDecoder returns.
    for (const TDecoder& decoder : AllDecoders()) {
        std::vector<std::string> names = decoder.Names();
        // A decoder with no names would run the inner loop zero times and pass unchecked, so an
        // empty list counts as a failure in itself.
        EXPECT_FALSE(names.empty()) << decoder.Id;
        for (const std::string& name : names)
            EXPECT_EQ(FindDecoder(name), &decoder) << decoder.Id << ": " << name;
    }
}

TEST(DecodeLocale, Samples)
{
    // A row names only the fields it cares about, but its warning list is complete, so an empty
    // one demands that there be no warnings. An LCID splits by bits: 0x0409 has 0x09 in its low
    // ten bits (primary language) and 0x0409 >> 10 = 1 as sublanguage. In 0x10407 the bit above
    // the low sixteen gives sort order 1, and in 0xFFF00409 the top twelve bits are the reserved
    // ones.
    const TDecodeCase cases[] = {
        {"US English, as Wine offers it", "CF_LOCALE", Le32(0x0409),
         {{"LCID", "0x0409 (1033)"}, {"Name", "en-US, English (United States)"}, {"Primary language", "0x09"},
          {"Sublanguage", "0x01"}, {"Sort order", "0"}}, {}},
        {"German with phone-book sorting", "CF_LOCALE", Le32(0x10407),
         {{"Name", "not in this program's table of common locales"}, {"Sort order", "1"}}, {}},
        {"the user's default", "CF_LOCALE", Le32(0x0400), {{"Name", "the user's default locale"}}, {}},
        {"bytes after the LCID", "CF_LOCALE", Le32(0x0809) + "\0\0\0\0"s, {{"After the LCID", "4 bytes"}}, {}},
        {"reserved bits", "CF_LOCALE", Le32(0xFFF00409), {}, {{0, "reserved bits are set: 0xFFF00000"}}},
        {"truncated", "CF_LOCALE", "\x09\x04"s, {}, {{0, "truncated: 2 bytes where the 4-byte LCID"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeDropEffect, Samples)
{
    // The value is a set of bits, named one by one: 5 is 1 | 4, copy and link. In 0x80000011 the
    // bits 0x80000000 and 1 have names, and the 0x10 left over is printed as a number instead of
    // being dropped. Zero has no bit to name and gets a name of its own.
    const TDecodeCase cases[] = {
        {"cut in a file manager", "Preferred DropEffect", Le32(2), {{"Effect", "DROPEFFECT_MOVE"}}, {}},
        {"copy or link", "DropEffect", Le32(5), {{"Effect", "DROPEFFECT_COPY | DROPEFFECT_LINK"}}, {}},
        {"none", "Performed DropEffect", Le32(0), {{"Effect", "DROPEFFECT_NONE"}, {"Value", "0x00000000"}}, {}},
        {"scroll and unknown bits", "Preferred DropEffect", Le32(0x80000011),
         {{"Effect", "DROPEFFECT_COPY | DROPEFFECT_SCROLL | 0x00000010"}}, {}},
        {"truncated", "Preferred DropEffect", "\1"s, {}, {{0, "truncated: 1 byte where the 4-byte DWORD"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeHistoryMarker, SaysWhatTheOwnerAskedFor)
{
    // The two "Can..." formats carry a DWORD whose value decides the sentence, so two bytes are
    // reported as truncated. The other two speak by being present: no bytes at all, or a lone "x",
    // still give the full request and no warning.
    const TDecodeCase cases[] = {
        {"kept out of the history", "CanIncludeInClipboardHistory", Le32(0),
         {{"Request", "The owner asked that this content stay out of the clipboard history."}}, {}},
        {"allowed in the history", "CanIncludeInClipboardHistory", Le32(1),
         {{"Request", "The owner allows this content in the clipboard history."}}, {}},
        {"kept off the cloud", "CanUploadToCloudClipboard", Le32(0),
         {{"Request", "The owner asked that this content not be uploaded to the cloud clipboard (shared with other devices)."}}, {}},
        {"monitors excluded, with no bytes at all", "ExcludeClipboardContentFromMonitorProcessing", "",
         {{"Request", "The owner asked clipboard monitors, the clipboard history and its cloud copy not to process or "
                      "record this content."}}, {}},
        {"viewers to ignore it", "Clipboard Viewer Ignore", "x",
         {{"Request", "The owner asked clipboard viewers and managers to ignore this content."}}, {}},
        {"a value cut short", "CanUploadToCloudClipboard", "\0\0"s, {{"Request", "none readable"}},
         {{0, "truncated: 2 bytes where the 4-byte DWORD"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeEntry, PicksTheDecoderByNameAndSaysWhyWhenNone)
{
    // Names match whatever their case, as "cf_unicodetext" and "HTML FORMAT" show. The s suffix
    // keeps the NULs inside a literal; without it the string would end at the first one. The
    // CF_HDROP row is the smallest list: the offset 20 equals the header just built, 4 + 16 bytes,
    // and the two NULs after it hold no file name.
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Title;
        const char* Reason; // when not interpreted
    } cases[] = {
        {"application/x-qarvel-probe", "Q\0\1"s, "No interpretation",
         "no decoder reads entries named \"application/x-qarvel-probe\""},
        {"CF_UNICODETEXT", "", "No interpretation",
         "the entry holds no bytes (not offered as global memory, or the request failed)"},
        {"cf_unicodetext", "a\0\0\0"s, "Text", nullptr},
        {"HTML FORMAT", "Version:0.9\r\n", "HTML Format", nullptr},
        {"TEXT/URI-LIST", "file:///a", "URI list", nullptr},
        {"image/svg+xml", "<svg/>", "Text", nullptr},
        {"application/json", "{}", "Text", nullptr},
        {"CF_HDROP", Le32(20) + std::string(16, '\0') + "\0\0"s, "Dropped files (DROPFILES)", nullptr},
    };
    // The empty CF_UNICODETEXT row fails for want of bytes, not of a decoder, so its reason
    // differs from that of the unknown name.
    for (const auto& c : cases) {
        TDecodedEntry entry = DecodeEntry(c.Name, Span(c.Bytes));
        EXPECT_EQ(entry.Title, c.Title) << c.Name;
        EXPECT_EQ(entry.Interpreted, c.Reason == nullptr) << c.Name;
        // A null Reason stands for an interpreted entry. It must not reach the comparison below,
        // which would read a string through the null pointer.
        if (c.Reason) {
            EXPECT_EQ(FieldValue(entry, "Reason"), c.Reason) << c.Name;
        }
    }
}

} // namespace
