/*
 * Turns the header at the front of a DIB into display fields, warnings, image dimensions and the
 * offset of the pixels. ReadDibHeader drives it: it checks the header size against the bytes
 * present, has ReadFields bring the 12-byte layout and the longer ones into one TDibFields, works
 * out where masks and palette end, and then compares the pixels needed with the bytes left. The
 * order matters, since later reads and subtractions rely on the earlier size checks. Offsets
 * within the DIB count from its first byte; `base` is added when a place in the entry is reported.
 */
#include "decode/DibHeader.h"

#include "decode/DecodeSupport.h"
#include "decode/PixelAlpha.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr std::uint32_t kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6;
constexpr std::uint32_t kProfileEmbedded = 0x4D424544, kProfileLinked = 0x4C494E4B; // 'MBED', 'LINK'

// Null means the size has no known name, not that it is refused: ReadDibHeader goes on with an
// unlisted size of 40 or more and shows it as "unknown".
const char* HeaderName(std::uint32_t size)
{
    switch (size) {
    case 12: return "BITMAPCOREHEADER";
    case 40: return "BITMAPINFOHEADER";
    case 52: return "BITMAPV2INFOHEADER";
    case 56: return "BITMAPV3INFOHEADER";
    case 108: return "BITMAPV4HEADER";
    case 124: return "BITMAPV5HEADER";
    default: return nullptr;
    }
}

std::string CompressionName(std::uint32_t compression)
{
    // Indexed by the compression value itself, so the order is fixed: 3 gives BI_BITFIELDS, while
    // 7 is past the end and gives "unknown (7)".
    static const char* const kNames[] = {"BI_RGB", "BI_RLE8", "BI_RLE4", "BI_BITFIELDS", "BI_JPEG", "BI_PNG",
                                         "BI_ALPHABITFIELDS"};
    if (compression < std::size(kNames))
        return kNames[compression];
    return "unknown (" + std::to_string(compression) + ")";
}

// Spells the value from its top byte down, so 0x4C494E4B becomes "LINK". One byte outside
// printable ASCII turns the whole result into hex.
std::string FourCc(std::uint32_t value)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((value >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E)
            return HexText(value, 8);
        text += c;
    }
    return text;
}

// Both header layouts end up here. Width and Height are signed 64-bit, so even the lowest 32-bit
// height can be negated without overflow.
struct TDibFields {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    std::uint32_t Planes = 0;
    std::uint32_t BitCount = 0;
    std::uint32_t Compression = kBiRgb;
    std::uint32_t SizeImage = 0;
    std::uint32_t ColorsUsed = 0;
    std::uint64_t PaletteEntrySize = 4;
};

// The results of the reads go unchecked because ReadDibHeader has already made sure that
// headerSize bytes are present and that the size is 12 or at least 40; the furthest read here ends
// at byte 36.
TDibFields ReadFields(TByteSpan dib, std::uint32_t headerSize)
{
    TDibFields fields;
    if (headerSize == 12) {
        std::uint16_t width = 0, height = 0, planes = 0, bitCount = 0;
        ReadLe16(dib, 4, width);
        ReadLe16(dib, 6, height);
        ReadLe16(dib, 8, planes);
        ReadLe16(dib, 10, bitCount);
        // The core header has 16-bit unsigned dimensions, so its height is never negative, and its
        // palette entries take 3 bytes instead of 4. The values follow the order in which
        // TDibFields declares its members.
        fields = {width, height, planes, bitCount, kBiRgb, 0, 0, 3};
        return fields;
    }
    std::uint32_t width = 0, height = 0;
    std::uint16_t planes = 0, bitCount = 0;
    ReadLe32(dib, 4, width);
    ReadLe32(dib, 8, height);
    ReadLe16(dib, 12, planes);
    ReadLe16(dib, 14, bitCount);
    ReadLe32(dib, 16, fields.Compression);
    ReadLe32(dib, 20, fields.SizeImage);
    ReadLe32(dib, 32, fields.ColorsUsed);
    // The cast to 32 bits signed restores the sign before widening: a stored height of 0xFFFFFFF6
    // becomes -10, a top-down image of 10 rows.
    fields.Width = static_cast<std::int32_t>(width);
    fields.Height = static_cast<std::int32_t>(height);
    fields.Planes = planes;
    fields.BitCount = bitCount;
    return fields;
}

// Bytes of pixels an uncompressed bitmap needs: rows padded to 4 bytes.
bool UncompressedSize(const TDibFields& fields, std::uint64_t& size)
{
    // A negative width counts as no pixels, while a negative height only gives the row order, so
    // its magnitude is used.
    std::uint64_t width = fields.Width < 0 ? 0 : static_cast<std::uint64_t>(fields.Width);
    std::uint64_t rows = static_cast<std::uint64_t>(fields.Height < 0 ? -fields.Height : fields.Height);
    // Rounds the bits of a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 +
    // 31) / 32 = 4 words, so 16 bytes for 15 bytes of color.
    std::uint64_t stride = (width * fields.BitCount + 31) / 32 * 4;
    return !__builtin_mul_overflow(stride, rows, &size);
}

// Shows the color space for headers of 108 bytes or more, and the profile for those of 124 or more
// whose color space says one is embedded or linked. The profile's offset counts from the start of
// the header, not from the pixels.
void CheckProfile(TByteSpan dib, std::uint64_t base, std::uint32_t headerSize, TDecodedEntry& entry)
{
    std::uint32_t csType = 0;
    if (headerSize < 108 || !ReadLe32(dib, 56, csType))
        return;
    AddField(entry, "Color space", csType == 0 ? "LCS_CALIBRATED_RGB" : FourCc(csType));
    std::uint32_t profileData = 0, profileSize = 0;
    if (headerSize < 124 || (csType != kProfileEmbedded && csType != kProfileLinked) ||
        !ReadLe32(dib, 112, profileData) || !ReadLe32(dib, 116, profileSize))
        return;
    AddOffsetField(entry, "Profile", BytesText(profileSize) + " at byte " + std::to_string(base + profileData),
                   base + profileData);
    // Widened to 64 bits before adding, so two large 32-bit values can't wrap around and seem to
    // fit.
    if (std::uint64_t{profileData} + profileSize > dib.size())
        AddWarning(entry, base + 112,
                   "the color profile runs " + BytesText(std::uint64_t{profileData} + profileSize - dib.size()) +
                       " past the end of the block");
}

// The masks say where each channel lies in a pixel; V4 and V5 headers carry
// them always, a BITMAPINFOHEADER only for bit fields (right after it).
std::uint32_t ShowMasks(TByteSpan dib, std::uint32_t headerSize, const TDibFields& fields, TDecodedEntry& entry)
{
    // Returns the alpha mask, or 0 when there is none or a mask can't be read; the caller uses it
    // to decide whether the top byte is alpha.
    bool bitfields = fields.Compression == kBiBitfields || fields.Compression == kBiAlphaBitfields;
    if (!bitfields && headerSize < 108)
        return 0;
    static const char* const kChannels[] = {"Red mask", "Green mask", "Blue mask", "Alpha mask"};
    bool alpha = headerSize >= 56 || fields.Compression == kBiAlphaBitfields;
    std::uint32_t alphaMask = 0;
    for (int channel = 0; channel < (alpha ? 4 : 3); ++channel) {
        std::uint32_t mask = 0;
        // Byte 40 serves both layouts: it is just after a 40-byte header and is also where the
        // longer headers keep their red mask.
        if (!ReadLe32(dib, 40 + 4 * channel, mask))
            return 0;
        AddField(entry, kChannels[channel], HexText(mask, 8));
        if (channel == 3)
            alphaMask = mask;
    }
    return alphaMask;
}

} // namespace

bool ReadDibHeader(TByteSpan dib, std::uint64_t base, TDecodedEntry& entry, TImageInfo& image,
                   std::uint64_t& pixelOffset)
{
    std::uint32_t headerSize = 0;
    // The three early returns from here leave `image` and `pixelOffset` as the caller passed them.
    if (!ReadLe32(dib, 0, headerSize)) {
        AddWarning(entry, base, "truncated bitmap header: " + BytesText(dib.size()) + " where at least 4 are needed");
        return false;
    }
    const char* name = HeaderName(headerSize);
    AddField(entry, "Header", (name ? std::string(name) + ", " : "unknown, ") + BytesText(headerSize));
    if (headerSize > dib.size()) {
        AddWarning(entry, base, "the header says it is " + BytesText(headerSize) + "; only " +
                                    BytesText(dib.size()) + " are there");
        return false;
    }
    if (headerSize < 40 && headerSize != 12) {
        AddWarning(entry, base, "header size " + std::to_string(headerSize) + " is none a bitmap has");
        return false;
    }
    TDibFields fields = ReadFields(dib, headerSize);
    image.Width = fields.Width;
    image.Height = fields.Height < 0 ? -fields.Height : fields.Height;
    image.BitsPerPixel = static_cast<int>(fields.BitCount);
    AddField(entry, "Width", std::to_string(fields.Width));
    AddField(entry, "Height", std::to_string(image.Height) + (fields.Height < 0 ? ", top-down" : ", bottom-up"));
    AddField(entry, "Planes", std::to_string(fields.Planes));
    AddField(entry, "Bits per pixel", std::to_string(fields.BitCount));
    AddField(entry, "Compression", CompressionName(fields.Compression));
    if (headerSize >= 40) {
        AddField(entry, "Image size (header)", BytesText(fields.SizeImage));
        AddField(entry, "Colors used", std::to_string(fields.ColorsUsed));
    }

    // From here on a bad value is noted but reading goes on, so the remaining fields are still
    // shown; the result is false at the end.
    bool sane = true;
    if (fields.Width <= 0 || fields.Height == 0) {
        AddWarning(entry, base + 4, "the image has no pixels: " + std::to_string(fields.Width) + " by " +
                                        std::to_string(fields.Height));
        sane = false;
    }
    if (fields.Planes != 1)
        AddWarning(entry, base + (headerSize == 12 ? 8 : 12), "planes is " + std::to_string(fields.Planes) + ", not 1");
    // 0 is allowed because a JPEG or PNG inside a DIB carries its own depth.
    static constexpr std::uint32_t kBitCounts[] = {0, 1, 2, 4, 8, 16, 24, 32};
    if (std::find(std::begin(kBitCounts), std::end(kBitCounts), fields.BitCount) == std::end(kBitCounts)) {
        AddWarning(entry, base + (headerSize == 12 ? 10 : 14),
                   std::to_string(fields.BitCount) + " bits per pixel is no depth a bitmap has");
        sane = false;
    }

    // Only the 40-byte header has its masks outside it, where they push the palette and pixels
    // back by 12 or 16 bytes; longer headers already count them in their size.
    std::uint64_t masks = 0;
    if (headerSize == 40 && fields.Compression == kBiBitfields)
        masks = 12;
    else if (headerSize == 40 && fields.Compression == kBiAlphaBitfields)
        masks = 16;
    // Up to 8 bits, a count of 0 means the full palette, such as 256 entries for 8 bits. At
    // greater depths the count is taken as it stands, so 0 means no palette. A count above the
    // maximum is warned about but still used for the offset.
    std::uint64_t paletteEntries = fields.ColorsUsed;
    if (fields.BitCount >= 1 && fields.BitCount <= 8) {
        std::uint64_t most = std::uint64_t{1} << fields.BitCount;
        if (paletteEntries == 0)
            paletteEntries = most;
        else if (paletteEntries > most)
            AddWarning(entry, base + 32, "ColorsUsed " + std::to_string(paletteEntries) + " exceeds the " +
                                             std::to_string(most) + " colors of " +
                                             std::to_string(fields.BitCount) + "-bit pixels");
    }
    if (masks)
        AddField(entry, "Color masks", BytesText(masks) + " after the header");
    AddField(entry, "Palette", std::to_string(paletteEntries) + " entries");
    // An 8-bit image with a 40-byte header and ColorsUsed 0 has its pixels at 40 + 0 + 256 * 4 =
    // 1064; with a core header it is 12 + 256 * 3 = 780.
    pixelOffset = headerSize + masks + paletteEntries * fields.PaletteEntrySize;
    AddOffsetField(entry, "Pixels at byte", std::to_string(base + pixelOffset), base + pixelOffset);
    // Must come before `available` is computed and the pixels are sliced, as both need pixelOffset
    // to lie within the block.
    if (pixelOffset > dib.size()) {
        AddWarning(entry, base + headerSize, "the color table runs " + BytesText(pixelOffset - dib.size()) +
                                                 " past the end of the block");
        return false;
    }
    CheckProfile(dib, base, headerSize, entry);

    bool uncompressed = fields.Compression == kBiRgb || fields.Compression == kBiBitfields ||
                        fields.Compression == kBiAlphaBitfields;
    // For compressed pixels the header's own size is all there is to go by; for uncompressed ones
    // UncompressedSize replaces it with the size the dimensions call for.
    std::uint64_t expected = fields.SizeImage;
    if (uncompressed && fields.BitCount != 0) {
        if (!UncompressedSize(fields, expected)) {
            AddWarning(entry, base + 4, "width times height overflows: no block holds these pixels");
            return false;
        }
        // SizeImage may be 0 for uncompressed pixels, so only a nonzero value that differs is
        // reported.
        if (fields.SizeImage != 0 && fields.SizeImage != expected)
            AddWarning(entry, base + 20, "SizeImage says " + BytesText(fields.SizeImage) + "; the dimensions need " +
                                             BytesText(expected));
    }
    std::uint32_t alphaMask = ShowMasks(dib, headerSize, fields, entry);
    std::uint64_t available = dib.size() - pixelOffset;
    // 32-bit pixels keep alpha in their top byte unless the masks say otherwise.
    if (fields.BitCount == 32 && uncompressed && (fields.Compression == kBiRgb || alphaMask == 0xFF000000))
        AddField(entry, "Alpha", AlphaText(dib.subspan(pixelOffset, std::min(expected, available))));
    // Missing pixels give a warning but don't make the result false. Leftover bytes are reported
    // only when the expected size is known, or else all the data of an image without a stated size
    // would count as leftover.
    if (expected > available)
        AddWarning(entry, base + pixelOffset, "the header calls for " + BytesText(expected) + " of pixels; the block holds " +
                                                  BytesText(available) + " after byte " + std::to_string(base + pixelOffset));
    else if (available > expected && expected != 0)
        AddField(entry, "After the pixels", BytesText(available - expected));
    return sane;
}
