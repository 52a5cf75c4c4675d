// The decoded view's pictures on Windows from what real programs make: an
// EMF recorded by GDI itself, played back into pixels off the window's
// thread, and an icon read by WIC.
#include "decode/DecodedEntry.h"
#include "win/ui/WicPixelReader.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A 60x40 device-unit EMF: white, with a red rectangle over its left half.
std::vector<std::uint8_t> RecordedEmf()
{
    HDC screen = GetDC(nullptr);
    // Holds pixels per 100 mm, which keeps precision in whole numbers. A screen 1920 pixels and
    // 508 mm wide gives 377, and 60 pixels then become 600000 / 377 = 1591 hundredths of a
    // millimetre.
    int perMmX = GetDeviceCaps(screen, HORZRES) * 100 / GetDeviceCaps(screen, HORZSIZE);
    int perMmY = GetDeviceCaps(screen, VERTRES) * 100 / GetDeviceCaps(screen, VERTSIZE);
    ReleaseDC(nullptr, screen);
    RECT frame{0, 0, 60 * 10000 / perMmX, 40 * 10000 / perMmY}; // 0.01 mm
    // Without a reference DC, GDI takes the screen as reference, so the frame has to be computed
    // from the screen's own measures. The description is two strings, each ended by a null, with
    // one more null to close it.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, L"QarvelTest\0Red half\0");
    RECT white{0, 0, 60, 40}, red{0, 0, 30, 40};
    FillRect(dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &red, brush);
    DeleteObject(brush);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    // The first call, without a buffer, only returns the size; the second copies the bytes, which
    // then outlive the deleted metafile.
    std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(metafile);
    return bytes;
}

// Gives the colour as 0xRRGGBB and drops the fourth byte. Rows are taken as packed, four bytes a
// pixel: at width 60, pixel (15, 20) starts at byte (20 * 60 + 15) * 4 = 4860. Coordinates are not
// checked against the picture.
std::uint32_t PixelAt(const TWinPixels& pixels, unsigned x, unsigned y)
{
    const std::uint8_t* at = pixels.Bgra.data() + (std::size_t{y} * pixels.Width + x) * 4;
    return std::uint32_t{at[2]} << 16 | std::uint32_t{at[1]} << 8 | at[0];
}

TEST(WinPixelReader, AnEmfThatGdiRecordedIsPlayedIntoItsPicture)
{
    std::vector<std::uint8_t> bytes = RecordedEmf();
    ASSERT_FALSE(bytes.empty());
    TDecodedEntry entry = DecodeEntry("CF_ENHMETAFILE", bytes);
    ASSERT_TRUE(entry.Image);
    EXPECT_EQ(entry.Image->Container, "EMF");
    EXPECT_EQ(entry.Image->PixelsRefused, "");
    // The streamed part runs only when the check fails, and then there is a first warning to
    // print.
    EXPECT_TRUE(entry.Warnings.empty()) << entry.Warnings.front().Text;
    // The frame went through whole-number divisions, so the picture need not come out at exactly
    // 60 by 40.
    ASSERT_GT(entry.Image->Width, 10);
    ASSERT_GT(entry.Image->Height, 10);

    std::string error;
    std::unique_ptr<TDecodedPixels> read = TWicPixelReader().Read(*entry.Image, bytes, error);
    ASSERT_TRUE(read) << error;
    const auto& pixels = static_cast<const TWinPixels&>(*read);
    EXPECT_EQ(pixels.Width, static_cast<unsigned>(entry.Image->Width));
    EXPECT_EQ(pixels.Height, static_cast<unsigned>(entry.Image->Height));
    // Both samples lie far from the colour edge at half the width, so rounding or smoothing there
    // cannot change them: at width 60 they are x = 15 and x = 45, with the edge at 30.
    EXPECT_EQ(PixelAt(pixels, pixels.Width / 4, pixels.Height / 2), 0xFF0000u);
    EXPECT_EQ(PixelAt(pixels, pixels.Width * 3 / 4, pixels.Height / 2), 0xFFFFFFu);
}

// Appends the value low byte first, as the Windows structures store it: 40 becomes 28 00 00 00 in
// hex.
void Append32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// An icon and a drag image, each 2x2 and blue, reach the readers as the
// decoders hand them on.
TEST(WinPixelReader, AnIconAndADragImageAreRead)
{
    std::vector<std::uint8_t> dib;
    for (std::uint32_t value : {40u, 2u, 4u}) // the height counts the AND mask
        Append32(dib, value);
    // One plane and 32 bits per pixel, each a 16-bit value.
    for (std::uint8_t byte : {1, 0, 32, 0})
        dib.push_back(byte);
    // Fills the header up to its 40 bytes; the zeros also mean uncompressed pixels.
    dib.resize(40, 0);
    for (int pixel = 0; pixel < 4; ++pixel)
        Append32(dib, 0xFF0000FF);
    dib.resize(dib.size() + 8, 0); // the AND mask: two rows of four bytes
    // The 6-byte icon directory (type 1, one image), then the start of its 16-byte entry: 2 by 2,
    // one plane, 32 bits. The two values appended next finish the entry: the DIB's size, 40 + 16 +
    // 8 = 64, and its offset, 6 + 16 = 22.
    std::vector<std::uint8_t> icon = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0};
    Append32(icon, static_cast<std::uint32_t>(dib.size()));
    Append32(icon, 22);
    icon.insert(icon.end(), dib.begin(), dib.end());

    std::vector<std::uint8_t> drag;
    // Width and height, the cursor's offset, an 8-byte bitmap handle, the colour key and 4 bytes
    // of padding: 32 bytes, with the pixels straight after.
    for (std::uint32_t value : {2u, 2u, 1u, 1u, 0u, 0u, 0xFFFFFFFFu, 0u}) // 64-bit SHDRAGIMAGE
        Append32(drag, value);
    for (int pixel = 0; pixel < 4; ++pixel)
        Append32(drag, 0xFF0000FF);

    for (const auto& [name, bytes] : {std::pair{"image/x-icon", icon}, std::pair{"DragImageBits", drag}}) {
        SCOPED_TRACE(name);
        TDecodedEntry entry = DecodeEntry(name, bytes);
        ASSERT_TRUE(entry.Image);
        ASSERT_EQ(entry.Image->PixelsRefused, "");
        std::string error;
        std::unique_ptr<TDecodedPixels> read = TWicPixelReader().Read(*entry.Image, bytes, error);
        ASSERT_TRUE(read) << error;
        const auto& pixels = static_cast<const TWinPixels&>(*read);
        EXPECT_EQ(pixels.Width, 2u);
        EXPECT_EQ(pixels.Height, 2u);
        // All four pixels are the same blue, so this holds whichever row is stored first.
        EXPECT_EQ(PixelAt(pixels, 1, 1), 0x0000FFu);
    }
}

TEST(WinPixelReader, AMetafileGdiRefusesSaysSo)
{
    // Zeros hold no metafile header. The image description is filled in by hand rather than by
    // DecodeEntry, so the bytes go straight to the reader, which must return nothing and give the
    // reason in error.
    std::vector<std::uint8_t> bytes(200, 0);
    TImageInfo image;
    image.Container = "EMF";
    image.Width = 10;
    image.Height = 10;
    std::string error;
    EXPECT_FALSE(TWicPixelReader().Read(image, bytes, error));
    EXPECT_EQ(error, "GDI refused the metafile");
}

} // namespace
