// "DragImageBits": SHDRAGIMAGE (the image's size, the cursor's offset in it,
// the sender's bitmap handle, the colour key) followed by its 32-bit
// pixels, bottom-up. The header is 24 bytes from a 32-bit sender and 32
// from a 64-bit one; the pixel count tells which.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/PixelAlpha.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kNames[] = {"DragImageBits"};
// Size and cursor offset take 8 bytes each. A 32-bit handle and the color key bring that to 24; a
// 64-bit handle, the key and 4 bytes of padding bring it to 32.
constexpr std::size_t kHeader32 = 24, kHeader64 = 32;

// Writes the low `bytes` bytes of the value, lowest first, and drops the rest, so callers must
// keep values within the width they ask for.
void AppendLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A bitmap file's two headers that make the pixels after `headerSize` a
// file the readers accept, counting from the entry's first byte.
std::vector<std::uint8_t> BitmapHeaders(std::uint32_t width, std::uint32_t height, std::uint64_t entrySize,
                                        std::size_t headerSize)
{
    // The file header's 14 bytes and the 40 of a BITMAPINFOHEADER, which the appends below add up
    // to.
    constexpr std::uint32_t kHeaders = 14 + 40;
    std::vector<std::uint8_t> out = {'B', 'M'};
    // The file size covers the whole entry, drag header included. DecodeDragImage refuses entries
    // above 0xFFFFFFFF - 54 bytes, so the sum fits in 4 bytes.
    AppendLe(out, kHeaders + entrySize, 4);
    AppendLe(out, 0, 4);
    // The pixel offset skips the drag header, which stays between these headers and the pixels: 54
    // + 24 = 78 for a 32-bit sender, 54 + 32 = 86 for a 64-bit one.
    AppendLe(out, kHeaders + headerSize, 4);
    AppendLe(out, 40, 4);
    AppendLe(out, width, 4);
    // A positive height marks the rows as bottom-up, the order the drag image has them in.
    AppendLe(out, height, 4);
    AppendLe(out, 1, 2);
    AppendLe(out, 32, 2);
    AppendLe(out, 0, 4);                          // BI_RGB
    AppendLe(out, std::uint64_t{width} * height * 4, 4);
    for (int resolutionsAndColors = 0; resolutionsAndColors < 4; ++resolutionsAndColors)
        AppendLe(out, 0, 4);
    return out;
}

} // namespace

std::vector<std::string> DragImageNames() { return {std::begin(kNames), std::end(kNames)}; }

bool IsDragImage(std::string_view formatName) { return NamedIn(kNames, formatName); }

TDecodedEntry DecodeDragImage(std::string_view, TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Drag image (SHDRAGIMAGE)";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::uint32_t width = 0, height = 0, x = 0, y = 0;
    // Only the smaller header is required here, since which of the two it is can't be known before
    // the dimensions are read.
    if (bytes.size() < kHeader32 || !ReadLe32(bytes, 0, width) || !ReadLe32(bytes, 4, height) ||
        !ReadLe32(bytes, 8, x) || !ReadLe32(bytes, 12, y)) {
        AddWarning(entry, 0, "truncated: " + BytesText(bytes.size()) + " where the 24-byte header is needed");
        return entry;
    }
    // The dimensions are signed in the structure; negative ones are shown as such and lead to the
    // "no pixels" case below.
    auto w = static_cast<std::int32_t>(width), h = static_cast<std::int32_t>(height);
    AddField(entry, "Image size", std::to_string(w) + " \u00D7 " + std::to_string(h));
    AddField(entry, "Cursor offset", PointText(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
    TImageInfo image;
    image.Container = "DIB";
    image.Width = w;
    image.Height = h;
    image.BitsPerPixel = 32;
    // With both dimensions positive the product is at most (2^31 - 1)^2 * 4, which fits 64 bits
    // even after a header size is added.
    std::uint64_t pixelBytes = w > 0 && h > 0 ? std::uint64_t{width} * height * 4 : 0;
    // A 32-bit header is assumed only on an exact match; all other sizes are read as 64-bit. For 2
    // by 2 pixels, 16 bytes, an entry of 40 bytes has the 24-byte header and one of 48 the 32-byte
    // header.
    std::size_t headerSize = bytes.size() == kHeader32 + pixelBytes ? kHeader32 : kHeader64;
    AddField(entry, "Header", BytesText(headerSize) + (headerSize == kHeader32 ? ", from a 32-bit sender"
                                                                                : ", from a 64-bit sender"));
    std::uint32_t handleLow = 0, handleHigh = 0, colorKey = 0;
    ReadLe32(bytes, 16, handleLow);
    // The upper half exists only in the 64-bit layout; in the 32-bit one, byte 20 already holds
    // the color key.
    if (headerSize == kHeader64)
        ReadLe32(bytes, 20, handleHigh);
    ReadLe32(bytes, headerSize == kHeader32 ? 20 : 24, colorKey);
    AddField(entry, "Bitmap handle", HexText((std::uint64_t{handleHigh} << 32) | handleLow, headerSize == kHeader32 ? 8 : 16));
    AddField(entry, "Color key", HexText(colorKey, 8));
    if (pixelBytes == 0) {
        AddWarning(entry, 0, "the image has no pixels: " + std::to_string(w) + " by " + std::to_string(h));
        image.PixelsRefused = "the image has no pixels";
    } else if (bytes.size() < kHeader64 + pixelBytes && headerSize == kHeader64) {
        // Only the 64-bit layout can come up short, as the 32-bit one was chosen for matching
        // exactly. The position and the count are limited to the entry's size, which may be less
        // than 32 bytes.
        AddWarning(entry, std::min<std::uint64_t>(headerSize, bytes.size()), BytesText(pixelBytes) + " of pixels are needed; " +
                                          BytesText(bytes.size() > headerSize ? bytes.size() - headerSize : 0) +
                                          " follow the header");
        image.PixelsRefused = "the pixels are cut short";
    } else if (std::uint64_t{width} * height > kMaxDecodedPixels || bytes.size() > 0xFFFFFFFF - 54) {
        image.PixelsRefused = "more than " + std::to_string(kMaxDecodedPixels) + " pixels";
    } else {
        if (bytes.size() > headerSize + pixelBytes)
            AddField(entry, "After the pixels", BytesText(bytes.size() - headerSize - pixelBytes));
        // The checks above ensure that headerSize + pixelBytes lies within the entry, which this
        // slice relies on.
        AddField(entry, "Alpha", AlphaText(bytes.subspan(headerSize, pixelBytes)));
        // Set only when the pixels are complete and within the limits; the refused cases set
        // PixelsRefused instead.
        image.FileHeader = BitmapHeaders(width, height, bytes.size(), headerSize);
    }
    entry.Image = std::move(image);
    return entry;
}
