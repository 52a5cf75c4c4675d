/*
 * Builds small PNG, JPEG, GIF, DIB and BMP blocks and checks what the decoder says of them. The
 * builders nest: chunks make a PNG, and the plain DIB header is the start of the V5 one. Most of
 * them take a claimed size beside the real data, which is how the broken samples are made. Tables
 * of expected fields and warnings go through CheckDecoding; the other tests call DecodeEntry and
 * look at whether the pixels are refused, the file header supplied for a DIB, and the reason given
 * for bytes left uninterpreted.
 */
#include "decode/DecodedEntry.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Eight bytes long, so the first chunk starts at byte 8, where the missing IHDR is reported.
const std::string kPngSignature = "\x89PNG\r\n\x1A\n"s;

// The decoder does not check CRCs (the image readers do), so they are 0 here.
std::string PngChunk(const std::string& type, const std::string& data, std::uint32_t claimed = 0xFFFFFFFF)
{
    // The default claim stands for the true length, so a sample near 2^32 has to use another
    // value, such as 0xFFFFFFF0. Length, type and CRC add 12 bytes to the data.
    return Be32(claimed == 0xFFFFFFFF ? static_cast<std::uint32_t>(data.size()) : claimed) + type + data + Be32(0);
}

// IHDR ends at byte 33, where the next chunk starts. The two bytes in IDAT are no compressed
// pixels, so these samples serve for reading headers, not for drawing.
std::string Png(std::uint32_t width, std::uint32_t height, char depth, char colorType)
{
    // Depth and colour type are chars, so each is appended as one raw byte and not as a digit.
    return kPngSignature + PngChunk("IHDR", Be32(width) + Be32(height) + depth + colorType + "\0\0\0"s) +
           PngChunk("IDAT", "xx") + PngChunk("IEND", "");
}

// BITMAPINFOHEADER; `size` is what biSize claims.
std::string InfoHeader(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t compression = 0,
                       std::uint32_t colorsUsed = 0, std::uint32_t size = 40)
{
    // The casts keep the two's complement bits of a negative height, which marks rows stored
    // top-down. Warnings below point into this layout: width at byte 4, bit count at 14, colours
    // used at 32.
    return Le32(size) + Le32(static_cast<std::uint32_t>(width)) + Le32(static_cast<std::uint32_t>(height)) + Le16(1) +
           Le16(static_cast<std::uint32_t>(bitCount)) + Le32(compression) + Le32(0) + Le32(2835) + Le32(2835) +
           Le32(colorsUsed) + Le32(0);
}

std::string V5Header(std::int32_t width, std::int32_t height)
{
    // Compression 3 is BI_BITFIELDS. The claimed 124 bytes have to match what is appended: 40 + 16
    // of masks + 4 of colour space + 48 + 16.
    std::string header = InfoHeader(width, height, 32, 3, 0, 124);
    header += Le32(0x00FF0000) + Le32(0x0000FF00) + Le32(0x000000FF) + Le32(0xFF000000); // masks
    header += Le32(0x73524742);                                                          // 'sRGB'
    header += std::string(36 + 12, '\0') + Le32(4) + Le32(0) + Le32(0) + Le32(0);       // endpoints, gamma, intent...
    return header;
}

// The length 0x11 is 17 and counts itself: 2 + 1 for precision + 2 + 2 for the size + 1 for the
// component count + 9 for three components. Height comes before width, so 0x1E is the 30 and 0x28
// the 40. Three components of 8 bits give 24 bits per pixel.
const std::string kJpegSof0 = "\xFF\xC0\0\x11\x08\0\x1E\0\x28\x03"s + std::string(9, '\1');
// Has to stay below kJpegSof0: both are built at start-up in the order they stand, and an earlier
// kJpeg would read a string not yet constructed.
const std::string kJpeg = "\xFF\xD8\xFF\xE0\0\x10JFIF\0\1\1\0\0\1\0\1\0\0"s + kJpegSof0 + "\xFF\xDA\0\x02\xFF\xD9"s;

TEST(DecodeImage, RealShapedSamples)
{
    // Pixel sizes follow from rows padded to 4 bytes: two 24-bit pixels take 6 bytes, padded to 8,
    // so two rows take 16. Pixels begin after what follows the header: 40 + 2 palette entries of 4
    // bytes is 48, and 40 + 12 bytes of masks is 52. In the GIF, the flags 0xF7 have the top bit
    // set for a global table and 7 in the low three bits, giving 2^(7+1) = 256 entries.
    const TDecodeCase cases[] = {
        {"PNG, truecolor", "PNG", Png(40, 30, 8, 2),
         {{"Width", "40"}, {"Height", "30"}, {"Color type", "truecolor"}, {"Bits per pixel", "24"}, {"Chunks", "3"}}, {}},
        {"PNG, indexed, by its MIME type", "image/png", Png(1, 1, 4, 3), {{"Bits per pixel", "4"}}, {}},
        {"JPEG, baseline", "image/jpeg", kJpeg,
         {{"Width", "40"}, {"Height", "30"}, {"Coding", "baseline"}, {"Bits per pixel", "24"}}, {}},
        {"GIF with a global color table", "image/gif", "GIF89a\x0A\0\x14\0\xF7\0\0"s,
         {{"Version", "89a"}, {"Width", "10"}, {"Height", "20"}, {"Global color table", "256 entries"},
          {"Bits per pixel", "8"}}, {}},
        {"CF_DIB, 2x2 24-bit", "CF_DIB", InfoHeader(2, 2, 24) + std::string(16, '\x7F'),
         {{"Header", "BITMAPINFOHEADER, 40 bytes"}, {"Height", "2, bottom-up"}, {"Bits per pixel", "24"},
          {"Compression", "BI_RGB"}, {"Palette", "0 entries"}, {"Pixels at byte", "40"}}, {}},
        {"CF_DIB, 1-bit with its palette", "CF_DIB", InfoHeader(8, 1, 1) + std::string(8, '\0') + std::string(4, '\0'),
         {{"Palette", "2 entries"}, {"Pixels at byte", "48"}}, {}},
        {"CF_DIB, BI_BITFIELDS masks after the header", "CF_DIB", InfoHeader(1, -1, 32, 3) + std::string(12 + 4, '\0'),
         {{"Color masks", "12 bytes after the header"}, {"Height", "1, top-down"}, {"Pixels at byte", "52"}}, {}},
        {"CF_DIBV5, top-down 32-bit", "CF_DIBV5", V5Header(2, -2) + std::string(16, '\0'),
         {{"Header", "BITMAPV5HEADER, 124 bytes"}, {"Compression", "BI_BITFIELDS"}, {"Color space", "sRGB"}}, {}},
        {"a BMP file", "image/bmp", "BM"s + Le32(14 + 40 + 16) + Le32(0) + Le32(54) + InfoHeader(2, 2, 24) + std::string(16, '\0'),
         {{"File size (header)", "70 bytes"}, {"Width", "2"}}, {}},
        {"an unnamed image type, recognized by its signature", "image/x-anything", Png(3, 3, 8, 6),
         {{"Bits per pixel", "32"}}, {}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

// CF_DIBV5 as Windows lists it (format 17 has no name there): its masks, and
// what its alpha says, as a program reading it would need to know.
TEST(DecodeImage, DibV5MasksAndAlphaAreSaidPlainly)
{
    // Each value is written as 0xAARRGGBB and stored little-endian, so the bytes in memory run
    // blue, green, red, alpha.
    auto pixels = [](std::initializer_list<std::uint32_t> bgra) {
        std::string bytes;
        for (std::uint32_t pixel : bgra)
            bytes += Le32(pixel);
        return bytes;
    };
    // The alpha verdict compares each colour with its own pixel's alpha. In 0x80FF0000 red 0xFF
    // exceeds alpha 0x80, so the pixels can't be premultiplied; in 0x80800000 red equals alpha,
    // which fits both readings, and the text says so. An expected value of the form <no field ...>
    // checks that a field is absent: a 16-bit DIB with three masks has no alpha to report.
    const TDecodeCase cases[] = {
        {"by its number, alpha all zero", "UNKNOWN(17)", V5Header(2, 1) + pixels({0x00112233, 0x00445566}),
         {{"Header", "BITMAPV5HEADER, 124 bytes"}, {"Red mask", "0x00FF0000"}, {"Green mask", "0x0000FF00"},
          {"Blue mask", "0x000000FF"}, {"Alpha mask", "0xFF000000"}, {"Alpha", "all zero: no alpha given (readers take "
                                                                               "the pixels as opaque, or as wholly transparent)"}},
         {}},
        {"straight alpha", "CF_DIBV5", V5Header(2, 1) + pixels({0x80FF0000, 0xFF000000}),
         {{"Alpha", "straight: a colour exceeds its pixel's alpha, so it is not premultiplied"}}, {}},
        {"premultiplied alpha", "CF_DIBV5", V5Header(2, 1) + pixels({0x80800000, 0x00000000}),
         {{"Alpha", "premultiplied, or straight with no colour above its alpha"}}, {}},
        {"opaque", "CF_DIBV5", V5Header(1, 1) + pixels({0xFF123456}), {{"Alpha", "opaque: every pixel's alpha is 255"}}, {}},
        {"a 32-bit CF_DIB without masks keeps alpha in its top byte", "CF_DIB", InfoHeader(1, 1, 32) + pixels({0x40102030}),
         {{"Alpha", "premultiplied, or straight with no colour above its alpha"}, {"Red mask", "<no field Red mask>"}}, {}},
        {"BI_BITFIELDS after a BITMAPINFOHEADER", "CF_DIB",
         InfoHeader(1, 1, 16, 3) + Le32(0xF800) + Le32(0x07E0) + Le32(0x001F) + std::string(4, '\0'),
         {{"Red mask", "0x0000F800"}, {"Blue mask", "0x0000001F"}, {"Alpha mask", "<no field Alpha mask>"},
          {"Alpha", "<no field Alpha>"}}, {}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeImage, BrokenHeadersAreNamedAndThePixelsRefused)
{
    // Cutting this at 33 leaves the signature and a complete IHDR, so only the missing IEND is
    // left to report.
    std::string png = Png(40, 30, 8, 2);
    // The numbers in the warnings can be worked out from the builders. The IDAT claiming 1000
    // bytes needs 1004 with its CRC, and 6 are there: 998 short. An 8-bit palette takes 256 × 4 =
    // 1024 bytes, and with 100 present it runs 924 over; depth 7 asks for 128 × 4 = 512. The chunk
    // length 0xFFFFFFF0, added to its offset 33, would wrap in 32 bits. The JPEG segment's 6
    // remaining bytes include its length field. INT_MIN is spelled as a subtraction because
    // 2147483648 does not fit an int.
    const TDecodeCase cases[] = {
        {"PNG cut after IHDR", "PNG", png.substr(0, 33), {}, {{33, "no IEND"}}},
        {"PNG chunk longer than the block", "PNG",
         kPngSignature + PngChunk("IHDR", Be32(4) + Be32(4) + "\x08\x02\0\0\0"s) + PngChunk("IDAT", "xx", 1000), {},
         {{33, "chunk IDAT claims 1000 bytes; the block ends 998 bytes short"}, {33, "no IEND"}}},
        {"PNG chunk length near 2^32", "PNG",
         kPngSignature + PngChunk("IHDR", Be32(4) + Be32(4) + "\x08\x02\0\0\0"s) + PngChunk("IDAT", "", 0xFFFFFFF0), {},
         {{33, "claims 4294967280 bytes"}, {33, "no IEND"}}},
        {"PNG without IHDR", "PNG", kPngSignature + PngChunk("IEND", "") + std::string(20, '\0'), {},
         {{8, "no IHDR"}}},
        {"PNG of no pixels", "PNG", Png(0, 5, 8, 2), {}, {{16, "IHDR describes no image"}}},
        {"JPEG segment past the end", "image/jpeg", "\xFF\xD8\xFF\xE0\x10\x00JFIF"s, {},
         {{2, "segment 0xE0 claims 4096 bytes; 6 bytes remain"}, {2, "no frame header"}}},
        {"JPEG with garbage for a marker", "JFIF", "\xFF\xD8\x12\x34\x56\x78"s, {},
         {{2, "expected a marker, found 0x12"}, {2, "no frame header"}}},
        {"GIF cut in its screen descriptor", "GIF", "GIF89a\x0A"s, {}, {{0, "truncated screen descriptor"}}},
        {"DIB whose header lies about its size", "CF_DIB", InfoHeader(2, 2, 24, 0, 0, 124) + std::string(16, '\0'),
         {{"Header", "BITMAPV5HEADER, 124 bytes"}}, {{0, "the header says it is 124 bytes; only 56 bytes are there"}}},
        {"DIB with an impossible header size", "CF_DIB", InfoHeader(2, 2, 24, 0, 0, 20) + std::string(16, '\0'), {},
         {{0, "header size 20 is none a bitmap has"}}},
        {"DIB cut in its size field", "CF_DIBV5", "\x28\0"s, {}, {{0, "truncated bitmap header"}}},
        {"DIB whose palette runs off the end", "CF_DIB", InfoHeader(4, 4, 8) + std::string(100, '\0'), {},
         {{40, "the color table runs 924 bytes past the end"}}},
        {"DIB whose colors used exceed its depth", "CF_DIB", InfoHeader(8, 1, 1, 0, 300) + std::string(1204, '\0'), {},
         {{32, "ColorsUsed 300 exceeds the 2 colors of 1-bit pixels"}}},
        {"DIB with too few pixels", "CF_DIB", InfoHeader(2, 2, 24) + std::string(8, '\0'), {},
         {{40, "the header calls for 16 bytes of pixels; the block holds 8 bytes after byte 40"}}},
        {"DIB whose dimensions overflow", "CF_DIB", InfoHeader(0x7FFFFFFF, -0x7FFFFFFF - 1, 0xFFFF) + std::string(4, '\0'), {},
         {{14, "65535 bits per pixel"}, {4, "overflows"}}},
        {"DIB of no pixels, odd depth", "CF_DIB", InfoHeader(0, 1, 7), {},
         {{4, "no pixels"}, {14, "7 bits per pixel"}, {40, "the color table runs 512 bytes past the end"}}},
        {"BMP whose file header disagrees", "image/bmp", "BM"s + Le32(999) + Le32(0) + Le32(60) + InfoHeader(2, 2, 24) + std::string(16, '\0'), {},
         {{2, "bfSize says 999 bytes; the block holds 70 bytes"}, {10, "bfOffBits says the pixels begin at byte 60; the headers end at byte 54"}}},
        {"named PNG, holding a JPEG", "image/png", kJpeg, {{"Width", "40"}}, {{0, "named as PNG but the bytes are JPEG"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeImage, ThePixelsGoToTheReadersOnlyWhenTheHeadersHold)
{
    // Refused is the whole expected reason, and an empty one means the pixels may be read. The
    // second PNG has sound headers and is refused for its 100000 × 100000 pixels alone.
    const struct {
        const char* What;
        const char* Name;
        std::string Bytes;
        std::string Refused;
    } cases[] = {
        {"a sound PNG", "PNG", Png(40, 30, 8, 2), ""},
        {"a PNG of 10^10 pixels", "PNG", Png(100000, 100000, 8, 2), "more than 40000000 pixels"},
        {"a PNG of no pixels", "PNG", Png(0, 0, 8, 2), "the headers are broken (see the warnings)"},
        {"a DIB whose header lies", "CF_DIB", InfoHeader(2, 2, 24, 0, 0, 124), "the headers are broken (see the warnings)"},
    };
    for (const auto& c : cases) {
        TDecodedEntry entry = DecodeEntry(c.Name, Span(c.Bytes));
        // Image is present even when its pixels are refused, since that is where the reason is
        // kept. A failed ASSERT leaves the whole test, so the cases after it don't run.
        ASSERT_TRUE(entry.Image) << c.What;
        EXPECT_EQ(entry.Image->PixelsRefused, c.Refused) << c.What;
    }
}

TEST(DecodeImage, AClipboardDibGetsTheFileHeaderItLacks)
{
    // ColorsUsed 2 cuts the 8-bit palette from 256 entries to 2, so the block is 40 + 8 of palette
    // + 4 for one padded row = 52 bytes.
    std::string dib = InfoHeader(1, 1, 8, 0, 2) + std::string(8, '\0') + std::string(4, '\0');
    TDecodedEntry entry = DecodeEntry("CF_DIB", Span(dib));
    ASSERT_TRUE(entry.Image);
    // The 14-byte BMP file header: a total of 66 bytes, a reserved zero, and pixels at 62. Taking
    // the palette as 256 entries would move that last offset to 1078.
    std::string expected = "BM"s + Le32(14 + 52) + Le32(0) + Le32(14 + 40 + 8);
    EXPECT_EQ(std::string(entry.Image->FileHeader.begin(), entry.Image->FileHeader.end()), expected);
    EXPECT_EQ(entry.Image->Container, "DIB");

    // A file needs no header of ours.
    entry = DecodeEntry("PNG", Span(Png(1, 1, 8, 0)));
    ASSERT_TRUE(entry.Image);
    EXPECT_TRUE(entry.Image->FileHeader.empty());
}

TEST(DecodeImage, BytesWithoutASignatureAreNotInterpreted)
{
    // These reasons apply when no known signature is found at all; a JPEG under a PNG name is
    // still decoded, with a warning.
    const struct {
        const char* Name;
        const char* Reason;
    } cases[] = {
        {"image/png", "the bytes do not begin with the PNG signature"},
        {"image/x-other", "the bytes begin with no PNG, JPEG, GIF or BMP signature"},
    };
    for (const auto& c : cases) {
        TDecodedEntry entry = DecodeEntry(c.Name, Span("not an image"));
        EXPECT_FALSE(entry.Interpreted);
        // An entry left uninterpreted still carries fields, and Reason tells the user why.
        EXPECT_EQ(FieldValue(entry, "Reason"), c.Reason);
    }
}

} // namespace
