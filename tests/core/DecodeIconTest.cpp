// Icons and cursors as their directory lays them out, with PNG and DIB
// images, under the names browsers and file managers offer them by.
#include "decode/DecodedEntry.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// One directory entry and the image bytes it points to. The claims and the bytes are set
// separately, so a case can list 32 × 32 over a PNG of 48 × 48. Width and height have one byte
// each, so 256 is written as 0.
struct TIconImage {
    std::uint8_t Width;
    std::uint8_t Height;
    // In a cursor this pair is the hot spot instead: 5 and 7 come back as (5, 7).
    std::uint16_t PlanesOrHotX;
    std::uint16_t BitsOrHotY;
    std::string Bytes;
};

// The directory, its entries, then each image; `type` 1 is an icon, 2 a cursor.
std::string Icon(std::uint16_t type, const std::vector<TIconImage>& images, std::uint16_t claimedCount = 0)
{
    // A claimedCount of 0 stands for the true count, so only an empty list can claim no images.
    std::string bytes = Le16(0) + Le16(type) + Le16(claimedCount ? claimedCount : static_cast<std::uint16_t>(images.size()));
    // Offsets count from the start of the block: 6 header bytes and 16 for each entry really
    // written, whatever the count claims. One image begins at byte 22, the first of two at 38.
    auto at = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const auto& image : images) {
        bytes += std::string{static_cast<char>(image.Width), static_cast<char>(image.Height), 0, 0} +
                 Le16(image.PlanesOrHotX) + Le16(image.BitsOrHotY) + Le32(static_cast<std::uint32_t>(image.Bytes.size())) +
                 Le32(at);
        at += static_cast<std::uint32_t>(image.Bytes.size());
    }
    // The images must follow in the order of their entries, or the offsets already written would
    // point at the wrong ones.
    for (const auto& image : images)
        bytes += image.Bytes;
    return bytes;
}

// Stops after IHDR, at 33 bytes: 8 of signature, 8 of length and type, 13 of data and 4 of CRC.
std::string PngImage(std::uint32_t width, std::uint32_t height)
{
    return "\x89PNG\r\n\x1A\n"s + Be32(13) + "IHDR" + Be32(width) + Be32(height) + "\x08\x06\0\0\0"s + Be32(0);
}

// A BITMAPINFOHEADER whose height counts the AND mask, and some pixels.
std::string DibImage(std::uint32_t width, std::uint32_t height, std::uint16_t bits)
{
    // The fields and 24 zero bytes make up the 40-byte header. At 16 × 16 and 32 bits the pixels
    // add 1024, hence the 1064 bytes expected below.
    return Le32(40) + Le32(width) + Le32(2 * height) + Le16(1) + Le16(bits) + std::string(24, '\0') +
           std::string(width * height * bits / 8, '\x11');
}

TEST(DecodeIcon, Samples)
{
    const std::string favicon = Icon(1, {{16, 16, 1, 32, DibImage(16, 16, 32)}, {0, 0, 1, 32, PngImage(256, 256)}});
    // A warning's number is the byte it concerns: 6 is the first entry, 14 that entry's size
    // field.
    const TDecodeCase cases[] = {
        {"a browser's favicon, two sizes", "image/x-icon", favicon,
         {{"Images", "2"}, {"Image 1", "16 \u00D7 16, 32 bits per pixel, 1064 bytes at byte 38 (DIB, 32 bits per pixel)"},
          {"Image 2", "256 \u00D7 256, 32 bits per pixel, 33 bytes at byte 1102 (PNG)"}}, {}},
        {"the registered name", "image/vnd.microsoft.icon", favicon, {{"Images", "2"}}, {}},
        {"the alias a file manager offers as text", "text/ico", favicon, {{"Images", "2"}}, {}},
        {"a cursor with its hot spot", "image/x-win-bitmap", Icon(2, {{32, 32, 5, 7, DibImage(32, 32, 1)}}),
         {{"Image 1", "32 \u00D7 32, 168 bytes at byte 22, hot spot (5, 7) (DIB, 1 bits per pixel)"}}, {}},
        {"an entry that disagrees with its image", "image/x-icon", Icon(1, {{32, 32, 1, 8, PngImage(48, 48)}}), {},
         {{6, "listed as 32 \u00D7 32; its PNG is 48 \u00D7 48"}}},
        {"an image past the end", "image/x-icon", Icon(1, {{16, 16, 1, 32, DibImage(16, 16, 32)}}).substr(0, 100), {},
         {{14, "image 1 (1064 bytes at byte 22) lies outside the block"}}},
        {"a depth that disagrees with its DIB", "image/x-icon", Icon(1, {{16, 16, 1, 8, DibImage(16, 16, 4)}}), {},
         {{6, "listed with 8 bits per pixel; its DIB has 4"}}},
        {"more images listed than the block holds", "image/x-icon", Icon(1, {}, 2), {{"Images", "2"}},
         {{6, "the directory lists 2 images; the block ends after 0"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeIcon, ThePictureGoesToTheReadersWhenAnImageIsInside)
{
    TDecodedEntry icon = DecodeEntry("image/x-icon", Span(Icon(1, {{0, 0, 1, 32, PngImage(256, 256)}})));
    ASSERT_TRUE(icon.Image);
    EXPECT_EQ(icon.Image->Container, "ICO");
    EXPECT_EQ(icon.Image->Width, 256);
    EXPECT_EQ(icon.Image->PixelsRefused, "");

    // A PNG signature under an icon's name is not followed up as a PNG.
    TDecodedEntry notAnIcon = DecodeEntry("image/x-icon", Span("\x89PNG\r\n\x1A\n"s));
    EXPECT_FALSE(notAnIcon.Interpreted);
}

} // namespace
