// Icons and cursors (ICO, CUR): the directory, each image's size and depth
// as listed and as its own PNG or DIB header says, and the picture.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/MediaType.h"

#include <algorithm>
#include <string>

namespace {

// Reads an ICO or CUR directory and lists its images, comparing what the directory says with each
// image's own header. DecodeIcon checks the 6-byte header, walks the directory entries and hands
// images that lie inside the block to InnerHeader, which adds a warning where the two disagree.
// Meanwhile it keeps the largest listed size for the entry's picture. No pixels are decoded, and
// the picture is refused when no listed image lies inside the block.
constexpr const char* kIconNames[] = {
    "image/x-icon", "image/vnd.microsoft.icon", "image/ico",  "image/icon",   "image/x-ico",
    "application/ico", "application/x-ico",   "text/ico",    "image/x-cursor", "image/vnd.microsoft.cursor",
    "image/x-win-bitmap",
};

constexpr std::size_t kDirectorySize = 6, kDirectoryEntrySize = 16;

std::string Dimensions(std::uint64_t width, std::uint64_t height)
{
    return std::to_string(width) + " \u00D7 " + std::to_string(height);
}

// Holds the directory's claims, not the image's own. A BitCount of 0 means no depth is known, and
// InnerHeader then skips the depth check.
struct TIconImage {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t BitCount = 0;
    std::uint32_t Size = 0;
    std::uint32_t Offset = 0;
};

// What the image's own header says, or why it says nothing.
std::string InnerHeader(TByteSpan bytes, const TIconImage& listed, std::uint64_t at, TDecodedEntry& entry)
{
    // The caller must have checked that Offset + Size lies inside the block; subspan does not
    // check it.
    TByteSpan image = bytes.subspan(listed.Offset, listed.Size);
    // 24 bytes cover the signature (8), the IHDR length and type (8), and the width and height at
    // 16 and 20, which PNG stores big-endian.
    if (image.size() >= 24 && StartsWith(image, "\x89PNG\r\n\x1A\n")) {
        std::uint32_t width = 0, height = 0;
        ReadBe32(image, 16, width);
        ReadBe32(image, 20, height);
        if (width != listed.Width || height != listed.Height)
            AddWarning(entry, at, "listed as " + Dimensions(listed.Width, listed.Height) + "; its PNG is " +
                                      Dimensions(width, height));
        return "PNG";
    }
    std::uint32_t headerSize = 0, width = 0, height = 0;
    std::uint16_t bitCount = 0;
    // Headers under 40 bytes are turned away because the older 12-byte one keeps its fields at
    // other positions. A 32 × 32 image has 64 as its stored height, hence the halving below.
    if (!ReadLe32(image, 0, headerSize) || headerSize < 40 || !ReadLe32(image, 4, width) ||
        !ReadLe32(image, 8, height) || !ReadLe16(image, 14, bitCount)) {
        AddWarning(entry, listed.Offset, "the image is neither a PNG nor a DIB with a BITMAPINFOHEADER");
        return "unreadable";
    }
    // The DIB's height counts the AND mask below the colour pixels.
    if (width != listed.Width || height / 2 != listed.Height)
        AddWarning(entry, at, "listed as " + Dimensions(listed.Width, listed.Height) + "; its DIB is " +
                                  Dimensions(width, height / 2));
    if (listed.BitCount != 0 && bitCount != listed.BitCount)
        AddWarning(entry, at, "listed with " + std::to_string(listed.BitCount) + " bits per pixel; its DIB has " +
                                  std::to_string(bitCount));
    return "DIB, " + std::to_string(bitCount) + " bits per pixel";
}

} // namespace

std::vector<std::string> IconNames() { return {std::begin(kIconNames), std::end(kIconNames)}; }

bool IsIcon(std::string_view formatName) { return NamedIn(kIconNames, ParseMediaType(formatName).Type); }

TDecodedEntry DecodeIcon(std::string_view, TByteSpan bytes)
{
    std::uint16_t reserved = 0, type = 0, count = 0;
    // Type 1 is an icon and 2 a cursor; the reserved word must be 0.
    if (!ReadLe16(bytes, 0, reserved) || !ReadLe16(bytes, 2, type) || !ReadLe16(bytes, 4, count) || reserved != 0 ||
        (type != 1 && type != 2))
        return NoInterpretation("the bytes do not begin as an icon or cursor directory does (0, then 1 or 2)");
    bool cursor = type == 2;
    TDecodedEntry entry;
    entry.Title = cursor ? "Cursor (CUR)" : "Icon (ICO)";
    AddField(entry, "Size", BytesText(bytes.size()));
    AddField(entry, "Images", std::to_string(count));
    if (count == 0)
        AddWarning(entry, 4, "the directory lists no images");

    TImageInfo picture;
    picture.Container = cursor ? "CUR" : "ICO";
    std::uint64_t largest = 0;
    bool readable = false;
    for (std::uint16_t index = 0; index < count; ++index) {
        if (index == kDecodedItemLimit) {
            AddField(entry, "Images not listed", std::to_string(count - index));
            break;
        }
        // Image 3 has index 2, so its directory entry starts at 6 + 2 * 16 = 38 and ends at 54.
        // The check that follows covers the direct reads of bytes[at] further down.
        std::uint64_t at = kDirectorySize + std::uint64_t{index} * kDirectoryEntrySize;
        if (at + kDirectoryEntrySize > bytes.size()) {
            AddWarning(entry, at, "the directory lists " + std::to_string(count) + " images; the block ends after " +
                                      std::to_string(index));
            break;
        }
        // The same two words hold planes and bit depth in an icon, but the hot spot's x and y in a
        // cursor.
        std::uint16_t planesOrX = 0, bitsOrY = 0;
        TIconImage image;
        // One byte cannot hold 256, so the format writes it as 0.
        image.Width = bytes[at] == 0 ? 256 : bytes[at];
        image.Height = bytes[at + 1] == 0 ? 256 : bytes[at + 1];
        ReadLe16(bytes, at + 4, planesOrX);
        ReadLe16(bytes, at + 6, bitsOrY);
        ReadLe32(bytes, at + 8, image.Size);
        ReadLe32(bytes, at + 12, image.Offset);
        // In a cursor this word is a coordinate, so it must not reach the depth comparison.
        image.BitCount = cursor ? 0 : bitsOrY;
        std::string text = Dimensions(image.Width, image.Height);
        if (!cursor)
            text += ", " + (bitsOrY ? std::to_string(bitsOrY) + " bits per pixel" : std::string("depth not listed"));
        text += ", " + BytesText(image.Size) + " at byte " + std::to_string(image.Offset);
        if (cursor)
            text += ", hot spot " + PointText(planesOrX, bitsOrY);
        // Added in 64 bits: an offset of 0xFFFFFFF0 with a size of 0x20 would wrap to 0x10 in 32
        // bits and seem to fit.
        if (std::uint64_t{image.Offset} + image.Size > bytes.size() || image.Size == 0) {
            AddWarning(entry, at + 8, "image " + std::to_string(index + 1) + " (" + BytesText(image.Size) +
                                          " at byte " + std::to_string(image.Offset) + ") lies outside the block");
        } else {
            text += " (" + InnerHeader(bytes, image, at, entry) + ")";
            // Says only that the image lies inside the block; InnerHeader may still have called it
            // unreadable.
            readable = true;
        }
        // The offset is clamped to the block's size, as an image outside the block is listed too.
        AddOffsetField(entry, "Image " + std::to_string(index + 1), text, std::min<std::uint64_t>(image.Offset, bytes.size()));
        std::uint64_t pixels = std::uint64_t{image.Width} * image.Height;
        // Compares listed sizes, so 48 × 48 (2304) replaces 32 × 32 (1024). Of equal sizes the
        // first one stays.
        if (pixels > largest) {
            largest = pixels;
            picture.Width = image.Width;
            picture.Height = image.Height;
            picture.BitsPerPixel = static_cast<int>(image.BitCount);
        }
        // Ends the walk once no more warnings fit, which keeps a long broken directory from
        // running on.
        if (WarningListFull(entry))
            break;
    }
    // An empty directory ends up here as well.
    if (!readable)
        picture.PixelsRefused = "no image of the directory lies inside the block";
    entry.Image = std::move(picture);
    return entry;
}
