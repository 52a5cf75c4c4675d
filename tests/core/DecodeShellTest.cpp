// The Windows shell's drag-and-drop entries, written as the shell lays
// them out: the ID list array, the drop description, the drag image and the
// one-string entries.
#include "decode/DecodedEntry.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// The leading 16-bit size counts its own two bytes: a three-byte body gives a size of 5 and an ID
// of five bytes.
std::string ItemId(const std::string& body) { return Le16(static_cast<std::uint32_t>(2 + body.size())) + body; }

// A 20-byte ID. The s suffix keeps the zero byte inside the second literal, which a plain C string
// would cut off there.
const std::string kThisPc = ItemId("\x1F\x50"s + Le32(0x20D04FE0) + Le16(0x3AEA) + Le16(0x1069) + "\xA2\xD8\x08\x00\x2B\x30\x30\x9D"s);
// The literal is split after \x2F because the C that follows is a hex digit and would be read as
// part of the escape. With its zero padding the ID is 25 bytes long.
const std::string kDriveC = ItemId("\x2F" "C:\\"s + std::string(19, '\0'));

// Everything but the name takes 17 bytes, so USERS makes an ID of 22 bytes and REPORT.TXT one of
// 27. The byte offsets expected below depend on these lengths.
std::string FileId(const std::string& shortName)
{
    return ItemId("\x32\0"s + Le32(1234) + Le32(0x5A215A21) + Le16(0x20) + shortName + '\0' + "\0\0"s);
}

// The count, the offsets (folder first), then each ID list ended by a zero size.
std::string Cida(const std::vector<std::string>& lists)
{
    // The count leaves out the folder, so the caller must pass at least the folder's list; with no
    // lists the subtraction would wrap around.
    std::string bytes = Le32(static_cast<std::uint32_t>(lists.size() - 1));
    // The first list starts after the count and one offset per list, the folder's included: three
    // lists put the folder at 4 + 12 = 16. Its 67 bytes and the two-byte end put the first item at
    // 85, and the next follows 27 + 2 bytes later, at 114.
    auto at = static_cast<std::uint32_t>(4 + 4 * lists.size());
    for (const auto& list : lists) {
        bytes += Le32(at);
        at += static_cast<std::uint32_t>(list.size() + 2);
    }
    for (const auto& list : lists)
        bytes += list + Le16(0);
    return bytes;
}

TEST(DecodeShellIdList, Samples)
{
    // Only the fields named in a case are compared, but the warnings must match in number and
    // order, so an empty warning list asserts that there are none. A warning's offset points at
    // the faulty value: 8 is where the first item's offset is stored, and 28 is where the block
    // ends after 8 + 20 bytes.
    const TDecodeCase cases[] = {
        {"two files dragged from C:\\Users", "Shell IDList Array",
         Cida({kThisPc + kDriveC + FileId("USERS"), FileId("REPORT.TXT"), FileId("NOTES~1.MD")}),
         {{"Items", "2"}, {"Folder", "This PC \u203A C:\\ \u203A USERS (3 IDs at byte 16)"},
          {"Item 1", "REPORT.TXT (1 IDs at byte 85)"}, {"Item 2", "NOTES~1.MD (1 IDs at byte 114)"}}, {}},
        {"the desktop itself", "Shell IDList Array", Cida({"", ItemId("\x00\x01\x02"s)}),
         {{"Folder", "(empty: the desktop) (0 IDs at byte 12)"}, {"Item 1", "item of kind 0x00, 5 bytes (1 IDs at byte 14)"}}, {}},
        {"an offset past the block", "Shell IDList Array", Le32(1) + Le32(12) + Le32(500) + Le16(0), {{"Items", "1"}},
         {{8, "Item 1's offset 500 lies past the block"}}},
        {"an ID list never ended", "Shell IDList Array", Le32(0) + Le32(8) + kThisPc,
         {{"Folder", "This PC (1 IDs at byte 8)"}}, {{28, "not ended by a zero size"}}},
        {"a count the block cannot hold", "Shell IDList Array", Le32(1000) + Le32(8) + Le16(0), {},
         {{0, "the count calls for 1001 offsets; the block holds 1"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

// The text may have at most 260 characters, since a longer one would make the unsigned subtraction
// wrap. Exactly 260 leave no room for a NUL, which one case below relies on.
std::string Fixed260(const std::string& text) { return Utf16Le(text) + std::string(520 - 2 * text.size(), '\0'); }

TEST(DecodeDropDescription, Samples)
{
    // A whole entry is 4 + 520 + 520 = 1044 bytes, and leaving out the second string gives the 524
    // of the truncated case. The message starts at byte 4, right after the image type.
    const TDecodeCase cases[] = {
        {"move into a folder", "DropDescription", Le32(2) + Fixed260("Move to %1") + Fixed260("Documents"),
         {{"Image type", "DROPIMAGE_MOVE"}, {"Message", "Move to %1"}, {"Insert", "Documents"},
          {"Shown", "Move to Documents"}}, {}},
        {"no image", "DropDescription", Le32(0xFFFFFFFF) + Fixed260("") + Fixed260(""),
         {{"Image type", "DROPIMAGE_INVALID"}, {"Shown", ""}}, {}},
        {"a message with no NUL", "DropDescription", Le32(1) + Utf16Le(std::string(260, 'x')) + Fixed260(""),
         {{"Image type", "DROPIMAGE_COPY"}}, {{4, "szMessage fills its 260 characters with no NUL"}}},
        {"truncated", "DropDescription", Le32(1) + Fixed260("Copy"), {}, {{0, "truncated: 524 bytes where 1044"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

// SHDRAGIMAGE from a 64-bit sender (SIZE, POINT, an 8-byte handle, the key
// and its padding) or a 32-bit one, then the pixels.
std::string DragImage(std::uint32_t width, std::uint32_t height, bool wide, const std::string& pixels)
{
    // The handle and the trailing padding are the only differences in size: 32 bytes of header
    // when wide, 24 when not.
    std::string handle = wide ? Le32(0x0A0B0C0D) + Le32(0) : Le32(0x0A0B0C0D);
    return Le32(width) + Le32(height) + Le32(3) + Le32(4) + handle + Le32(0xFFFFFFFF) + (wide ? Le32(0) : "") + pixels;
}

TEST(DecodeDragImage, Samples)
{
    // Two pixels of four bytes, enough for a 2 by 1 image. The first has alpha 0x80 and each
    // colour at 0x40, so no colour exceeds its alpha; the 4 by 4 case needs 64 bytes and gets only
    // these 8.
    const std::string premultiplied = Le32(0x80404040) + Le32(0x00000000);
    const TDecodeCase cases[] = {
        {"from a 64-bit sender", "DragImageBits", DragImage(2, 1, true, premultiplied),
         {{"Image size", "2 \u00D7 1"}, {"Cursor offset", "(3, 4)"}, {"Header", "32 bytes, from a 64-bit sender"},
          {"Bitmap handle", "0x000000000A0B0C0D"}, {"Color key", "0xFFFFFFFF"},
          {"Alpha", "premultiplied, or straight with no colour above its alpha"}}, {}},
        {"from a 32-bit sender", "DragImageBits", DragImage(2, 1, false, premultiplied),
         {{"Header", "24 bytes, from a 32-bit sender"}, {"Bitmap handle", "0x0A0B0C0D"}}, {}},
        {"pixels cut short", "DragImageBits", DragImage(4, 4, true, premultiplied), {},
         {{32, "64 bytes of pixels are needed; 8 bytes follow the header"}}},
        {"no pixels", "DragImageBits", DragImage(0, 5, true, ""), {}, {{0, "the image has no pixels: 0 by 5"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeDragImage, ThePixelsGetBothBitmapHeaders)
{
    std::string bytes = DragImage(2, 1, true, Le32(0xFF0000FF) + Le32(0xFF00FF00));
    TDecodedEntry entry = DecodeEntry("DragImageBits", Span(bytes));
    ASSERT_TRUE(entry.Image);
    EXPECT_EQ(entry.Image->PixelsRefused, "");
    // The new headers take 14 + 40 = 54 bytes and go before the whole 40-byte entry, drag header
    // included. The pixel offset is therefore 54 + 32 = 86, which skips the drag header, while the
    // file size is 54 + 40 = 94.
    const std::string expected = "BM"s + Le32(54 + 40) + Le32(0) + Le32(54 + 32) + Le32(40) + Le32(2) + Le32(1) +
                                 Le16(1) + Le16(32) + Le32(0) + Le32(8) + std::string(16, '\0');
    EXPECT_EQ(std::string(entry.Image->FileHeader.begin(), entry.Image->FileHeader.end()), expected);
}

// The one-string entries stay with the text decoder, which knows their
// encodings and that a NUL ends them.
TEST(DecodeShellString, PathsAndAddressesReadAsText)
{
    // These cases give a body, so the text is compared whole and the closing NUL must not show up
    // in it. It is two bytes wide for the UTF-16 entries and one for the ANSI ones.
    const TDecodeCase cases[] = {
        {"a dragged file, UTF-16", "FileNameW", Utf16Le("C:\\Users\\me\\r\xE9sum\xE9.txt") + "\0\0"s, {}, {},
         "C:\\Users\\me\\r\u00E9sum\u00E9.txt"},
        {"a dragged file, ANSI", "FileName", "C:\\R\xC9SUM\xC9~1.TXT\0"s, {}, {}, "C:\\R\u00C9SUM\u00C9~1.TXT"},
        {"a link from a browser", "UniformResourceLocatorW", Utf16Le("https://example.org/") + "\0\0"s, {}, {},
         "https://example.org/"},
        {"a link, ANSI", "UniformResourceLocator", "http://a/\0"s, {}, {}, "http://a/"},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

} // namespace
