// Image entries: what the headers say (kind, dimensions, depth), checked
// against the block. The pixels are left to the platform's image readers.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/DibHeader.h"
#include "decode/MediaType.h"

#include <algorithm>
#include <string>

namespace {

// Recognises PNG, JPEG, GIF, BMP and DIB entries and reports what their headers say. DecodeImage
// takes the kind from the leading bytes, except when the name stands for a DIB, which has no
// signature to go by. The reader for that kind fills the shared entry and TImageInfo and returns
// whether the headers describe something that can be drawn. If they do not, or if the pixel count
// is too high, DecodeImage sets PixelsRefused, but it keeps a reason that a reader has already
// given.
enum class TKind { Unknown, Png, Jpeg, Gif, Bmp, Dib };

struct TNamedImage {
    const char* Name;
    TKind Kind;
};

constexpr TNamedImage kNamedImages[] = {
    {"PNG", TKind::Png},          {"image/png", TKind::Png},       {"JFIF", TKind::Jpeg},
    {"image/jpeg", TKind::Jpeg},  {"GIF", TKind::Gif},             {"image/gif", TKind::Gif},
    {"image/bmp", TKind::Bmp},    {"image/x-bmp", TKind::Bmp},     {"image/x-ms-bmp", TKind::Bmp},
    {"CF_DIB", TKind::Dib},       {"CF_BITMAP", TKind::Dib},       {"CF_DIBV5", TKind::Dib},
    {"UNKNOWN(17)", TKind::Dib}, // CF_DIBV5 as the list names it: Windows gives it no name
};

const char* KindName(TKind kind)
{
    // Without a default, a compiler that warns about unhandled enumerators will point here when a
    // kind is added.
    switch (kind) {
    case TKind::Png: return "PNG";
    case TKind::Jpeg: return "JPEG";
    case TKind::Gif: return "GIF";
    case TKind::Bmp: return "BMP";
    case TKind::Dib: return "DIB";
    case TKind::Unknown: break;
    }
    return "unknown";
}

// Compares only the type that ParseMediaType extracts from the name.
TKind NamedKind(std::string_view formatName)
{
    const TNamedImage* named = RowNamed(kNamedImages, ParseMediaType(formatName).Type);
    return named ? named->Kind : TKind::Unknown;
}

TKind SignatureKind(TByteSpan bytes)
{
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return TKind::Png;
    if (StartsWith(bytes, "\xFF\xD8"))
        return TKind::Jpeg;
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a"))
        return TKind::Gif;
    // Two letters are a weak test, so text that begins with "BM" passes too; ReadBmp then reports
    // how its header disagrees with the block.
    if (StartsWith(bytes, "BM"))
        return TKind::Bmp;
    return TKind::Unknown;
}

// Needs four readable bytes at the position. A type that is not all letters is shown as hex, so
// damaged data does not put raw bytes into the report.
std::string ChunkName(TByteSpan bytes, std::size_t at)
{
    std::string name(reinterpret_cast<const char*>(bytes.data() + at), 4);
    bool letters = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    if (letters)
        return name;
    std::uint32_t value = 0;
    ReadBe32(bytes, at, value);
    return HexText(value, 8);
}

bool ReadPng(TByteSpan bytes, TDecodedEntry& entry, TImageInfo& image)
{
    static const char* const kColorTypes[] = {"greyscale", "", "truecolor", "indexed", "greyscale with alpha",
                                              "", "truecolor with alpha"};
    // Indexed by color type, like the names above. A 0 marks types 1 and 5, which PNG does not
    // define.
    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    std::uint32_t length = 0, width = 0, height = 0;
    // 29 bytes are the signature (8), the chunk's length and type (8) and IHDR's 13 bytes of data.
    // The last of them, at 28, is the interlace method.
    if (bytes.size() < 29 || !ReadBe32(bytes, 8, length) || ChunkName(bytes, 12) != "IHDR") {
        AddWarning(entry, 8, "no IHDR chunk after the signature");
        return false;
    }
    if (length != 13)
        AddWarning(entry, 8, "IHDR is " + BytesText(length) + " long, not 13");
    ReadBe32(bytes, 16, width);
    ReadBe32(bytes, 20, height);
    int depth = bytes[24], colorType = bytes[25], interlace = bytes[28];
    image.Width = width;
    image.Height = height;
    AddField(entry, "Width", std::to_string(width));
    AddField(entry, "Height", std::to_string(height));
    AddField(entry, "Bit depth", std::to_string(depth) + " per channel");
    // The range test comes first, as it guards the array access.
    bool knownColor = colorType < 7 && kChannels[colorType] != 0;
    AddField(entry, "Color type", knownColor ? kColorTypes[colorType] : "unknown (" + std::to_string(colorType) + ")");
    AddField(entry, "Interlace", interlace == 0 ? "none" : interlace == 1 ? "Adam7" : std::to_string(interlace));
    bool sane = width != 0 && height != 0 && knownColor;
    if (!sane)
        AddWarning(entry, 16, "IHDR describes no image a reader can draw");
    if (knownColor) {
        // Truecolor with alpha at depth 8 gives 8 * 4 = 32; an indexed image at depth 8 gives 8,
        // the size of the index.
        image.BitsPerPixel = depth * kChannels[colorType];
        AddField(entry, "Bits per pixel", std::to_string(image.BitsPerPixel));
    }

    // Walk the chunks to find where the image really ends.
    std::uint64_t at = 8, chunks = 0;
    bool ended = false;
    // Eight bytes must be left for a chunk's length and type.
    while (at + 8 <= bytes.size() && !ended) {
        ReadBe32(bytes, at, length);
        // Length, type and CRC add 12 bytes to the data, so an IHDR of 13 at byte 8 leads to the
        // next chunk at 33. The sum is 64-bit, so a length near 4 GB cannot wrap.
        std::uint64_t next = at + 12 + length;
        // Stops without moving at, so the missing-IEND warning below points at the chunk that does
        // not fit.
        if (next > bytes.size()) {
            AddWarning(entry, at, "chunk " + ChunkName(bytes, at + 4) + " claims " + BytesText(length) +
                                      "; the block ends " + BytesText(next - bytes.size()) + " short");
            break;
        }
        ++chunks;
        ended = ChunkName(bytes, at + 4) == "IEND";
        at = next;
    }
    AddField(entry, "Chunks", std::to_string(chunks));
    if (!ended)
        AddWarning(entry, at, "no IEND chunk: the image is cut short");
    else if (at < bytes.size())
        AddField(entry, "After IEND", BytesText(bytes.size() - at));
    // Depends on IHDR alone: an image that is cut short is reported but not refused here.
    return sane;
}

std::string JpegCoding(int marker)
{
    switch (marker) {
    case 0xC0: return "baseline";
    case 0xC1: return "extended sequential";
    case 0xC2: return "progressive";
    case 0xC3: return "lossless";
    default: return "SOF" + std::to_string(marker - 0xC0);
    }
}

bool IsStartOfFrame(int marker)
{
    // C4, C8 and CC fall in the same range but are not frame headers: C4 defines Huffman tables,
    // C8 is reserved and CC sets arithmetic coding conditions.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool ReadJpeg(TByteSpan bytes, TDecodedEntry& entry, TImageInfo& image)
{
    // Starts behind the two-byte start-of-image marker that SignatureKind has matched.
    std::uint64_t at = 2;
    bool frame = false;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) {
            AddWarning(entry, at, "expected a marker, found " + HexText(bytes[at], 2));
            break;
        }
        int marker = bytes[at + 1];
        if (marker == 0xFF) { // fill byte
            // Any number of FF bytes may precede a marker. Moving one byte lets the last of them
            // serve as the marker's prefix.
            ++at;
            continue;
        }
        // These markers stand alone, with no length after them; reading one would take the
        // following bytes for a size.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan: no more headers
            break;
        std::uint16_t length = 0;
        ReadBe16(bytes, at + 2, length);
        // The length counts its own two bytes but not the marker's, so less than 2 is impossible.
        // A segment at byte 2 with length 16 is followed by one at 2 + 2 + 16 = 20.
        if (length < 2 || at + 2 + length > bytes.size()) {
            AddWarning(entry, at, "segment " + HexText(static_cast<std::uint64_t>(marker), 2) + " claims " +
                                      BytesText(length) + "; " + BytesText(bytes.size() - at - 2) + " remain");
            break;
        }
        // Eight bytes are the length (2), precision (1), height (2), width (2) and component count
        // (1), which keeps the read at at + 9 inside the segment. The height comes before the
        // width.
        if (IsStartOfFrame(marker) && length >= 8) {
            std::uint16_t height = 0, width = 0;
            ReadBe16(bytes, at + 5, height);
            ReadBe16(bytes, at + 7, width);
            int precision = bytes[at + 4], components = bytes[at + 9];
            image.Width = width;
            image.Height = height;
            // Three components of 8 bits give 24.
            image.BitsPerPixel = precision * components;
            AddField(entry, "Width", std::to_string(width));
            AddField(entry, "Height", std::to_string(height));
            AddField(entry, "Coding", JpegCoding(marker));
            AddField(entry, "Components", std::to_string(components));
            AddField(entry, "Bits per sample", std::to_string(precision));
            AddField(entry, "Bits per pixel", std::to_string(image.BitsPerPixel));
            frame = true;
            break;
        }
        at += 2 + length;
    }
    if (!frame)
        AddWarning(entry, at, "no frame header (SOF) before the image data");
    // JPEG lets the height be 0 when a later segment supplies it; such an image counts as not
    // drawable here.
    return frame && image.Width != 0 && image.Height != 0;
}

bool ReadGif(TByteSpan bytes, TDecodedEntry& entry, TImageInfo& image)
{
    std::uint16_t width = 0, height = 0;
    // The 6-byte signature and the 7-byte screen descriptor make 13.
    if (!ReadLe16(bytes, 6, width) || !ReadLe16(bytes, 8, height) || bytes.size() < 13) {
        AddWarning(entry, 0, "truncated screen descriptor: " + BytesText(bytes.size()) + " where 13 are needed");
        return false;
    }
    int packed = bytes[10];
    bool table = packed & 0x80;
    image.Width = width;
    image.Height = height;
    // With a global table the low three bits give its size, otherwise bits 4 to 6 give the color
    // resolution. A packed byte of 0xF7 has a table, 7 + 1 = 8 bits and 2 << 7 = 256 entries.
    image.BitsPerPixel = table ? (packed & 7) + 1 : ((packed >> 4) & 7) + 1;
    AddField(entry, "Version", std::string(reinterpret_cast<const char*>(bytes.data()) + 3, 3));
    AddField(entry, "Width", std::to_string(width));
    AddField(entry, "Height", std::to_string(height));
    AddField(entry, "Global color table", table ? std::to_string(2 << (packed & 7)) + " entries" : "none");
    AddField(entry, "Bits per pixel", std::to_string(image.BitsPerPixel));
    return width != 0 && height != 0;
}

bool ReadBmp(TByteSpan bytes, TDecodedEntry& entry, TImageInfo& image)
{
    std::uint32_t fileSize = 0, bitsAt = 0;
    // The read at byte 10 succeeds only with 14 bytes present, so the subspan below stays in
    // range.
    if (!ReadLe32(bytes, 2, fileSize) || !ReadLe32(bytes, 10, bitsAt)) {
        AddWarning(entry, 0, "truncated file header: " + BytesText(bytes.size()) + " where 14 are needed");
        return false;
    }
    AddField(entry, "File size (header)", BytesText(fileSize));
    if (fileSize != bytes.size())
        AddWarning(entry, 2, "bfSize says " + BytesText(fileSize) + "; the block holds " + BytesText(bytes.size()));
    std::uint64_t pixelOffset = 0;
    bool sane = ReadDibHeader(bytes.subspan(14), 14, entry, image, pixelOffset);
    // pixelOffset counts from the DIB, bfOffBits from the file. With a 40-byte header and nothing
    // between it and the pixels, both sides give 54.
    if (bitsAt != 14 + pixelOffset)
        AddWarning(entry, 10, "bfOffBits says the pixels begin at byte " + std::to_string(bitsAt) +
                                  "; the headers end at byte " + std::to_string(14 + pixelOffset));
    return sane && bitsAt < bytes.size();
}

// A clipboard DIB is a bitmap file without its first 14 bytes.
bool ReadDib(TByteSpan bytes, TDecodedEntry& entry, TImageInfo& image)
{
    std::uint64_t pixelOffset = 0;
    if (!ReadDibHeader(bytes, 0, entry, image, pixelOffset))
        return false;
    std::uint64_t fileSize = 14 + bytes.size();
    // The file header stores its size in 32 bits. The DIB's own headers are sound at this point,
    // so the result is true, and DecodeImage keeps the reason given here.
    if (fileSize > 0xFFFFFFFF) {
        image.PixelsRefused = "too large for a bitmap file";
        return true;
    }
    std::uint32_t bitsAt = static_cast<std::uint32_t>(14 + pixelOffset);
    auto size32 = static_cast<std::uint32_t>(fileSize);
    // Rebuilds the missing 14 bytes: "BM", then the file size, the two reserved words as one zero,
    // and the pixel offset, each written low byte first. A size of 0x1234 comes out as 34 12 00
    // 00.
    image.FileHeader = {'B', 'M'};
    for (std::uint32_t value : {size32, 0u, bitsAt})
        for (int shift = 0; shift < 32; shift += 8)
            image.FileHeader.push_back(static_cast<std::uint8_t>(value >> shift));
    return true;
}

} // namespace

std::vector<std::string> ImageNames()
{
    std::vector<std::string> names = NamesOf(kNamedImages);
    // These two have no kind of their own in the table, so only the leading bytes decide how they
    // are read.
    names.insert(names.end(), {"image/webp", "application/x-qt-image"});
    return names;
}

bool IsImage(std::string_view formatName)
{
    std::string type = ParseMediaType(formatName).Type;
    // Other image types pass as well, even if no reader exists for them. The "+xml" ones, such as
    // image/svg+xml, are text and stay out.
    return NamedKind(formatName) != TKind::Unknown || type == "application/x-qt-image" ||
           (type.starts_with("image/") && !type.ends_with("+xml"));
}

TDecodedEntry DecodeImage(std::string_view formatName, TByteSpan bytes)
{
    TKind named = NamedKind(formatName);
    // A DIB begins directly with its header size, so the name has to decide. For the rest the
    // bytes do: an "image/png" entry that holds a JPEG is read as JPEG, with a warning.
    TKind kind = named == TKind::Dib ? TKind::Dib : SignatureKind(bytes);
    if (kind == TKind::Unknown) {
        if (bytes.empty())
            return NoInterpretation("the entry holds no bytes");
        return NoInterpretation(named == TKind::Unknown
                                    ? "the bytes begin with no PNG, JPEG, GIF or BMP signature"
                                    : std::string("the bytes do not begin with the ") + KindName(named) + " signature");
    }
    TDecodedEntry entry;
    entry.Title = std::string(KindName(kind)) + " image";
    AddField(entry, "Size", BytesText(bytes.size()));
    if (named != TKind::Unknown && named != kind)
        AddWarning(entry, 0, std::string("named as ") + KindName(named) + " but the bytes are " + KindName(kind));
    TImageInfo image;
    image.Container = KindName(kind);
    bool sane = kind == TKind::Png    ? ReadPng(bytes, entry, image)
              : kind == TKind::Jpeg ? ReadJpeg(bytes, entry, image)
              : kind == TKind::Gif  ? ReadGif(bytes, entry, image)
              : kind == TKind::Bmp  ? ReadBmp(bytes, entry, image)
                                    : ReadDib(bytes, entry, image);
    // Fills in a general reason only where the reader left none.
    if (!sane && image.PixelsRefused.empty())
        image.PixelsRefused = "the headers are broken (see the warnings)";
    std::uint64_t pixels = 0;
    // Multiplied in 64 bits with an overflow check, so that huge dimensions cannot wrap to a small
    // count and slip under the limit. Skipped once the picture is refused, which keeps the first
    // reason.
    if (image.PixelsRefused.empty() &&
        (__builtin_mul_overflow(static_cast<std::uint64_t>(image.Width), static_cast<std::uint64_t>(image.Height),
                                &pixels) ||
         pixels > kMaxDecodedPixels))
        image.PixelsRefused = "more than " + std::to_string(kMaxDecodedPixels) + " pixels";
    entry.Image = std::move(image);
    return entry;
}
