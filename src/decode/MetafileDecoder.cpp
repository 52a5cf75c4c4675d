// Metafiles: EMF, WMF (placeable or not) and the office suite's own VCLMTF.
// The headers' bounds, frame, sizes and record counts, checked against a
// walk of the records.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/MediaType.h"
#include "decode/TextCodecs.h"

#include <algorithm>
#include <string>

namespace {

// Recognises three metafile formats and reports their header fields next to what a walk of the
// records finds. DecodeMetafile takes one kind from the format name and one from the leading
// bytes, lets the bytes win when they disagree, and hands a shared entry to DecodeEmf, DecodeWmf
// or DecodeVcl. Those check that the fixed header is present before reading it, then step from
// record to record by the stored lengths, testing each length against the bytes that remain.
// Damage becomes a warning at its byte offset, and the fields read up to then stay in the entry.
// EMF alone also fills in the entry's picture information.
enum class TMetafile { Unknown, Emf, Wmf, Vcl };

struct TNamedMetafile {
    const char* Name;
    TMetafile Kind;
};

// The one table behind both MetafileNames and NamedKind, so a row added here is listed and
// recognised together. MIME types belong here without parameters, since NamedKind strips those
// before it searches.
constexpr TNamedMetafile kNamedMetafiles[] = {
    {"CF_ENHMETAFILE", TMetafile::Emf},
    {"image/x-emf", TMetafile::Emf},
    {"image/emf", TMetafile::Emf},
    {"application/emf", TMetafile::Emf},
    {"application/x-emf", TMetafile::Emf},
    {"application/x-openoffice-emf", TMetafile::Emf},
    {"image/x-wmf", TMetafile::Wmf},
    {"image/wmf", TMetafile::Wmf},
    {"application/wmf", TMetafile::Wmf},
    {"application/x-wmf", TMetafile::Wmf},
    {"application/x-msmetafile", TMetafile::Wmf},
    {"windows/metafile", TMetafile::Wmf},
    {"application/x-openoffice-wmf", TMetafile::Wmf},
    {"application/x-openoffice-gdimetafile", TMetafile::Vcl},
};

// Stored little-endian at byte 40 of the header record, so the bytes there read 20 45 4D 46.
constexpr std::uint32_t kEmfSignature = 0x464D4520; // " EMF"
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmrHeader = 1, kEmrEof = 14;
// Sizes in bytes of the fixed parts that must be present before any field is read. An EMF header
// may be longer than its 88, with the description stored behind them.
constexpr std::size_t kEmfHeaderSize = 88, kPlaceableSize = 22, kWmfHeaderSize = 18;

TMetafile NamedKind(std::string_view formatName)
{
    const TNamedMetafile* named = RowNamed(kNamedMetafiles, ParseMediaType(formatName).Type);
    return named ? named->Kind : TMetafile::Unknown;
}

// Judges by the bytes alone; Unknown means that none of the patterns fits, which for a WMF need
// not mean that the data is something else.
TMetafile SignatureKind(TByteSpan bytes)
{
    std::uint32_t first = 0, signature = 0;
    std::uint16_t headerWords = 0;
    if (StartsWith(bytes, "VCLMTF"))
        return TMetafile::Vcl;
    // The value 1 alone is too common to prove an EMF, so the signature at byte 40 must agree.
    if (ReadLe32(bytes, 0, first) && first == kEmrHeader && ReadLe32(bytes, 40, signature) && signature == kEmfSignature)
        return TMetafile::Emf;
    // Without a placeable header the test is a type word of 1 or 2 followed by a header length of
    // 9 words, as in 01 00 09 00. An EMF starts 01 00 00 00, whose second word is 0, so the two do
    // not collide.
    if (first == kPlaceableKey || (ReadLe16(bytes, 2, headerWords) && headerWords == 9 && (first & 0xFFFF) <= 2 &&
                                   (first & 0xFFFF) >= 1))
        return TMetafile::Wmf;
    return TMetafile::Unknown;
}

// Coordinates are read as unsigned words but are two's complement: 0xFFFFFFFF becomes -1.
std::int32_t Signed(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// Formats four consecutive 32-bit values as left, top, right and bottom. The reads' results are
// ignored, so the caller must first make sure that 16 bytes are present at the offset; DecodeEmf
// does so with its header check.
std::string Rectangle(TByteSpan bytes, std::uint64_t at)
{
    std::uint32_t v[4] = {};
    for (int i = 0; i < 4; ++i)
        ReadLe32(bytes, at + 4 * i, v[i]);
    return PointText(Signed(v[0]), Signed(v[1])) + " to " + PointText(Signed(v[2]), Signed(v[3]));
}

// Takes two consecutive 32-bit values, 8 bytes in all, which the caller must have checked for.
std::string Pair(TByteSpan bytes, std::uint64_t at, const char* unit)
{
    std::uint32_t x = 0, y = 0;
    ReadLe32(bytes, at, x);
    ReadLe32(bytes, at + 4, y);
    return std::to_string(Signed(x)) + " \u00D7 " + std::to_string(Signed(y)) + " " + unit;
}

// The frame is in hundredths of a millimetre.
std::string FrameText(TByteSpan bytes)
{
    std::uint32_t v[4] = {};
    for (int i = 0; i < 4; ++i)
        ReadLe32(bytes, 24 + 4 * i, v[i]);
    // Widened before subtracting, because the difference of two 32-bit coordinates can need 33
    // bits.
    std::int64_t width = std::int64_t{Signed(v[2])} - Signed(v[0]), height = std::int64_t{Signed(v[3])} - Signed(v[1]);
    auto mm = [](std::int64_t hundredths) {
        // The sign is kept apart because integer division would lose it: -5 becomes "-0.05", while
        // -5 / 100 is plain 0.
        std::string sign = hundredths < 0 ? "-" : "";
        std::uint64_t magnitude = static_cast<std::uint64_t>(hundredths < 0 ? -hundredths : hundredths);
        // A single digit gets a leading zero, so 2105 reads 21.05 and not 21.5.
        std::string cents = std::to_string(magnitude % 100);
        return sign + std::to_string(magnitude / 100) + "." + (cents.size() == 1 ? "0" : "") + cents;
    };
    return Rectangle(bytes, 24) + " in 0.01 mm (" + mm(width) + " \u00D7 " + mm(height) + " mm)";
}

// The header gives a length in UTF-16 units at byte 60 and an offset from the start of the block
// at byte 64. Here headerSize must already be known to fit the block, which DecodeEmf checks
// before calling.
void ReadEmfDescription(TByteSpan bytes, std::uint32_t headerSize, TDecodedEntry& entry)
{
    std::uint32_t characters = 0, at = 0;
    ReadLe32(bytes, 60, characters);
    ReadLe32(bytes, 64, at);
    if (characters == 0)
        return;
    // Computed in 64 bits, so that a huge count cannot wrap round and pass the range test below.
    std::uint64_t end = std::uint64_t{at} + 2 * std::uint64_t{characters};
    // The text has to start after the fixed fields and end within the header. With a 200-byte
    // header, 20 characters at byte 100 end at 140 and pass; 60 would end at 220 and are refused.
    if (at < kEmfHeaderSize || end > headerSize || end > bytes.size()) {
        AddWarning(entry, 60, "the description (" + std::to_string(characters) + " characters at byte " +
                                  std::to_string(at) + ") lies outside the header");
        return;
    }
    std::string text;
    // Whatever the text decoder adds to this entry is thrown away, so separators that belong to
    // the format do not show up as remarks on the metafile.
    TDecodedEntry scratch; // NULs separate the program's name from the picture's
    AppendDecodedText(bytes.subspan(at, end - at), TTextEncoding::Utf16LE, at, scratch, text);
    std::string shown;
    // The decoded text is UTF-8, in which the NUL symbol U+2400 takes three bytes; other bytes are
    // copied one at a time, which leaves longer characters intact.
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 3, "\u2400") == 0) {
            shown += " / ";
            i += 3;
        } else {
            shown += text[i++];
        }
    }
    // The closing NULs became separators too. "App", NUL, "Pic", NUL, NUL first gives two trailing
    // separators, and the loop removes both, leaving "App / Pic".
    while (shown.ends_with(" / "))
        shown.resize(shown.size() - 3);
    AddField(entry, "Description", shown);
}

// The picture at the size of its bounds, in the reference device's pixels.
TImageInfo EmfPicture(TByteSpan bytes, bool ended)
{
    std::uint32_t v[4] = {};
    for (int i = 0; i < 4; ++i)
        ReadLe32(bytes, 8 + 4 * i, v[i]);
    TImageInfo picture;
    picture.Container = "EMF";
    // The bounds include their right and bottom edges, hence the + 1: left 0 and right 99 make 100
    // pixels. Equal edges still hold one pixel, and right must lie below left before the width
    // drops to 0.
    picture.Width = std::int64_t{Signed(v[2])} - Signed(v[0]) + 1;
    picture.Height = std::int64_t{Signed(v[3])} - Signed(v[1]) + 1;
    picture.BitsPerPixel = 32;
    if (!ended)
        picture.PixelsRefused = "the records are broken (see the warnings)";
    else if (picture.Width <= 0 || picture.Height <= 0)
        picture.PixelsRefused = "the bounds hold no pixels";
    else if (static_cast<std::uint64_t>(picture.Width) * static_cast<std::uint64_t>(picture.Height) > kMaxDecodedPixels)
        picture.PixelsRefused = "more than " + std::to_string(kMaxDecodedPixels) + " pixels";
    return picture;
}

// Reached when SignatureKind has found the header type and signature, so neither is tested again
// here.
void DecodeEmf(TByteSpan bytes, TDecodedEntry& entry)
{
    entry.Title = "Enhanced metafile (EMF)";
    std::uint32_t headerSize = 0, version = 0, total = 0, records = 0, palette = 0;
    std::uint16_t handles = 0;
    // Every fixed read below, including those in Rectangle, FrameText, Pair and EmfPicture, lies
    // within these 88 bytes. This return leaves the entry without picture information.
    if (bytes.size() < kEmfHeaderSize) {
        AddWarning(entry, 0, "truncated header: " + BytesText(bytes.size()) + " where " +
                                 std::to_string(kEmfHeaderSize) + " are needed");
        return;
    }
    ReadLe32(bytes, 4, headerSize);
    ReadLe32(bytes, 44, version);
    ReadLe32(bytes, 48, total);
    ReadLe32(bytes, 52, records);
    ReadLe16(bytes, 56, handles);
    ReadLe32(bytes, 68, palette);
    AddField(entry, "Bounds", Rectangle(bytes, 8) + " device units");
    AddField(entry, "Frame", FrameText(bytes));
    AddField(entry, "Version", HexText(version, 8));
    AddField(entry, "Header size", BytesText(headerSize));
    AddField(entry, "Size (header)", BytesText(total));
    AddField(entry, "Records (header)", std::to_string(records));
    AddField(entry, "Handles", std::to_string(handles));
    AddField(entry, "Palette entries", std::to_string(palette));
    AddField(entry, "Reference device", Pair(bytes, 72, "pixels"));
    AddField(entry, "Reference size", Pair(bytes, 80, "mm"));
    // A wrong header size costs the description but does not end the decoding, as the fixed fields
    // do not depend on it.
    if (headerSize < kEmfHeaderSize || headerSize > bytes.size())
        AddWarning(entry, 4, "nSize says the header is " + BytesText(headerSize) + "; it needs " +
                                 std::to_string(kEmfHeaderSize) + " and the block holds " + BytesText(bytes.size()));
    else
        ReadEmfDescription(bytes, headerSize, entry);
    if (total != bytes.size())
        AddWarning(entry, 48, "nBytes says " + BytesText(total) + "; the block holds " + BytesText(bytes.size()));

    // The walk starts at byte 0, so the header counts as the first record, as nRecords expects. A
    // header of 108 bytes, one record of 24 and an EMR_EOF of 20 make three records and stop at
    // byte 152.
    std::uint64_t at = 0, walked = 0;
    bool ended = false;
    while (at + 8 <= bytes.size() && !ended) {
        std::uint32_t type = 0, size = 0;
        ReadLe32(bytes, at, type);
        ReadLe32(bytes, at + 4, size);
        // The size covers the record's own 8 bytes of type and size. Refusing less than 8 also
        // keeps the walk moving, as a size of 0 would repeat the same record for ever.
        if (size < 8 || size % 4 != 0 || size > bytes.size() - at) {
            AddWarning(entry, at, "record " + std::to_string(walked + 1) + " (type " + std::to_string(type) +
                                      ") claims " + BytesText(size) + "; " + BytesText(bytes.size() - at) + " remain");
            break;
        }
        ++walked;
        // Set before at advances, so at ends up just past EMR_EOF and what follows can be
        // measured.
        ended = type == kEmrEof;
        at += size;
    }
    AddField(entry, "Records", std::to_string(walked));
    // A refused record ends up here as well, with a second warning at the same offset. The record
    // count is compared only after EMR_EOF was reached, since a partial walk would differ anyway.
    if (!ended)
        AddWarning(entry, at, "no EMR_EOF record: the metafile is cut short");
    else if (walked != records)
        AddWarning(entry, 52, "nRecords says " + std::to_string(records) + "; " + std::to_string(walked) +
                                  " records end at EMR_EOF");
    if (ended && at < bytes.size())
        AddField(entry, "After EMR_EOF", BytesText(bytes.size() - at));
    entry.Image = EmfPicture(bytes, ended);
}

// Reads the 22 bytes in front of a placeable WMF; DecodeWmf has checked that they are there.
void ReadPlaceable(TByteSpan bytes, TDecodedEntry& entry)
{
    std::uint16_t box[4] = {}, inch = 0, checksum = 0, sum = 0;
    for (int i = 0; i < 4; ++i)
        ReadLe16(bytes, 6 + 2 * i, box[i]);
    ReadLe16(bytes, 14, inch);
    ReadLe16(bytes, 20, checksum);
    // The checksum is the XOR of the ten words before it, bytes 0 to 19, key included. The
    // checksum word at byte 20 stays out of the sum.
    for (int word = 0; word < 10; ++word) {
        std::uint16_t value = 0;
        ReadLe16(bytes, 2 * word, value);
        sum ^= value;
    }
    // The box holds signed 16-bit coordinates: 0xFFFF is -1, not 65535.
    auto s = [](std::uint16_t v) { return static_cast<std::int16_t>(v); };
    AddField(entry, "Bounding box", PointText(s(box[0]), s(box[1])) + " to " + PointText(s(box[2]), s(box[3])));
    AddField(entry, "Units per inch", std::to_string(inch));
    // Guards the divisions below against a zero divisor.
    if (inch != 0) {
        std::int64_t width = std::int64_t{static_cast<std::int16_t>(box[2])} - static_cast<std::int16_t>(box[0]);
        std::int64_t height = std::int64_t{static_cast<std::int16_t>(box[3])} - static_cast<std::int16_t>(box[1]);
        // An inch is 25.4 mm, so the width is multiplied by 254 before dividing, to keep the
        // arithmetic in integers. 2880 units at 1440 per inch give 508 tenths, shown as 50 mm
        // because the fraction is cut off.
        AddField(entry, "Picture size", std::to_string(width * 254 / inch / 10) + " \u00D7 " +
                                            std::to_string(height * 254 / inch / 10) + " mm");
    } else {
        AddWarning(entry, 14, "zero units per inch: the picture has no size");
    }
    AddField(entry, "Checksum", HexText(checksum, 4) + (sum == checksum ? " (matches)" : ""));
    if (sum != checksum)
        AddWarning(entry, 20, "the checksum is " + HexText(checksum, 4) + "; the header's words give " + HexText(sum, 4));
}

void DecodeWmf(TByteSpan bytes, TDecodedEntry& entry)
{
    std::uint32_t key = 0;
    bool placeable = ReadLe32(bytes, 0, key) && key == kPlaceableKey;
    entry.Title = placeable ? "Windows metafile (WMF), placeable" : "Windows metafile (WMF)";
    // Where the standard header starts: 0, or 22 behind a placeable header. Offsets below are
    // relative to it.
    std::uint64_t base = 0;
    if (placeable) {
        if (bytes.size() < kPlaceableSize) {
            AddWarning(entry, 0, "truncated placeable header: " + BytesText(bytes.size()) + " where 22 are needed");
            return;
        }
        ReadPlaceable(bytes, entry);
        base = kPlaceableSize;
    }
    // The subtraction is unsigned and cannot wrap, because a placeable block shorter than base has
    // already returned.
    if (bytes.size() - base < kWmfHeaderSize) {
        AddWarning(entry, base, "truncated header: " + BytesText(bytes.size() - base) + " where 18 are needed");
        return;
    }
    std::uint16_t type = 0, headerWords = 0, version = 0, objects = 0;
    std::uint32_t words = 0, largest = 0;
    ReadLe16(bytes, base, type);
    ReadLe16(bytes, base + 2, headerWords);
    ReadLe16(bytes, base + 4, version);
    ReadLe32(bytes, base + 6, words);
    ReadLe16(bytes, base + 10, objects);
    ReadLe32(bytes, base + 12, largest);
    AddField(entry, "Type", type == 1 ? "in memory" : type == 2 ? "on disk" : "unknown (" + std::to_string(type) + ")");
    AddField(entry, "Version", HexText(version, 4));
    // WMF counts sizes in 16-bit words; widening before doubling keeps a large count from
    // overflowing 32 bits.
    AddField(entry, "Size (header)", BytesText(std::uint64_t{words} * 2));
    AddField(entry, "Objects", std::to_string(objects));
    AddField(entry, "Largest record", BytesText(std::uint64_t{largest} * 2));
    if (type != 1 && type != 2)
        AddWarning(entry, base, "type " + std::to_string(type) + " is neither 1 (memory) nor 2 (disk)");
    if (headerWords != 9)
        AddWarning(entry, base + 2, "the header is " + std::to_string(headerWords) + " words long, not 9");
    // The stored size leaves out the placeable header. A 122-byte placeable file should therefore
    // say 50 words, for the 100 bytes after base.
    if (std::uint64_t{words} * 2 != bytes.size() - base)
        AddWarning(entry, base + 6, "the header says " + BytesText(std::uint64_t{words} * 2) + "; the block holds " +
                                        BytesText(bytes.size() - base) + (placeable ? " after the placeable header" : ""));

    // Unlike in EMF, the header is not a record, so the walk begins behind it, at byte 40 of a
    // placeable file. The fixed 18 bytes are used even when the header states another length.
    std::uint64_t at = base + kWmfHeaderSize, walked = 0;
    bool ended = false;
    while (at + 6 <= bytes.size() && !ended) {
        std::uint32_t recordWords = 0;
        std::uint16_t function = 0;
        ReadLe32(bytes, at, recordWords);
        ReadLe16(bytes, at + 4, function);
        std::uint64_t size = std::uint64_t{recordWords} * 2;
        // Three words is the smallest record: a 4-byte size and a 2-byte function number. A
        // smaller claim would let the walk stall or step into the middle of a record.
        if (size < 6 || size > bytes.size() - at) {
            AddWarning(entry, at, "record " + std::to_string(walked + 1) + " (function " + HexText(function, 4) +
                                      ") claims " + BytesText(size) + "; " + BytesText(bytes.size() - at) + " remain");
            break;
        }
        ++walked;
        // Function 0 is META_EOF, which counts as a record too.
        ended = function == 0;
        at += size;
    }
    AddField(entry, "Records", std::to_string(walked));
    if (!ended)
        AddWarning(entry, at, "no META_EOF record: the metafile is cut short");
}

std::string MapUnitName(std::uint16_t unit)
{
    // Indexed by the stored unit number, so the order is part of the format: 0 is 0.01 mm, 9 is
    // twip, 13 is relative.
    static const char* const kUnits[] = {"0.01 mm", "0.1 mm",  "mm",     "cm",      "0.001 inch", "0.01 inch",
                                         "0.1 inch", "inch",   "point",  "twip",    "pixel",      "system font",
                                         "application font",   "relative"};
    if (unit < std::size(kUnits))
        return kUnits[unit];
    return "unknown (" + std::to_string(unit) + ")";
}

// VCLMTF: the magic, a versioned block holding the compression, the map mode
// (itself versioned) and the preferred size, the action count, then actions
// that each carry a type and a versioned length.
void DecodeVcl(TByteSpan bytes, TDecodedEntry& entry)
{
    entry.Title = "Office suite metafile (VCLMTF)";
    // The sum follows the layout and comes to 61 bytes: magic, version and length, compression,
    // the map mode's version and length, unit, origin, two scale fractions, a single byte,
    // preferred size and action count.
    constexpr std::size_t kHeader = 6 + 6 + 4 + 6 + 2 + 8 + 16 + 1 + 8 + 4;
    if (bytes.size() < kHeader) {
        AddWarning(entry, 0, "truncated header: " + BytesText(bytes.size()) + " where " + std::to_string(kHeader) +
                                 " are needed");
        return;
    }
    std::uint16_t version = 0, unit = 0;
    std::uint32_t length = 0, compression = 0, count = 0, v[6] = {};
    ReadLe16(bytes, 6, version);
    ReadLe32(bytes, 8, length);
    ReadLe32(bytes, 12, compression);
    ReadLe16(bytes, 22, unit);
    // Origin x and y, then numerator and denominator of the horizontal and the vertical scale.
    for (int i = 0; i < 6; ++i)
        ReadLe32(bytes, 24 + 4 * i, v[i]);
    std::uint32_t width = 0, height = 0;
    // The single byte at 48 puts the fields from here on at odd offsets.
    ReadLe32(bytes, 49, width);
    ReadLe32(bytes, 53, height);
    ReadLe32(bytes, 57, count);
    // The fraction is printed, not divided, so a zero denominator does no harm.
    auto fraction = [](std::uint32_t num, std::uint32_t den) {
        return std::to_string(Signed(num)) + "/" + std::to_string(Signed(den));
    };
    AddField(entry, "Version", std::to_string(version));
    AddField(entry, "Header length", BytesText(length));
    AddField(entry, "Compression", compression == 0 ? "none" : HexText(compression, 8));
    AddField(entry, "Map unit", MapUnitName(unit));
    AddField(entry, "Origin", PointText(Signed(v[0]), Signed(v[1])));
    AddField(entry, "Scale", fraction(v[2], v[3]) + " \u00D7 " + fraction(v[4], v[5]));
    AddField(entry, "Preferred size", std::to_string(Signed(width)) + " \u00D7 " + std::to_string(Signed(height)) + " " +
                                          MapUnitName(unit));
    AddField(entry, "Actions (header)", std::to_string(count));
    if (std::uint64_t{length} + 12 > bytes.size())
        AddWarning(entry, 8, "the header claims " + BytesText(length) + "; " + BytesText(bytes.size() - 12) + " remain");

    // The length counts from byte 12, just behind the length field, so a 61-byte header states 49.
    // Capping the start at the block's size keeps the subtractions below from wrapping when the
    // header claims too much.
    std::uint64_t at = std::min<std::uint64_t>(12 + std::uint64_t{length}, bytes.size()), walked = 0;
    // There is no end record here, so the count from the header ends the walk. A huge count costs
    // little, as an action takes up at least 8 bytes and the block soon runs out.
    while (walked < count && at + 8 <= bytes.size()) {
        std::uint32_t actionLength = 0;
        ReadLe32(bytes, at + 4, actionLength);
        // Unlike EMF and WMF sizes, this length leaves out the 8 bytes in front of it and may be
        // 0: an action with length 20 advances at by 28.
        if (actionLength > bytes.size() - at - 8) {
            AddWarning(entry, at, "action " + std::to_string(walked + 1) + " claims " + BytesText(actionLength) +
                                      "; " + BytesText(bytes.size() - at - 8) + " remain");
            break;
        }
        ++walked;
        at += 8 + std::uint64_t{actionLength};
    }
    AddField(entry, "Actions", std::to_string(walked));
    if (walked < count)
        AddWarning(entry, at, "the block ends after " + std::to_string(walked) + " of " + std::to_string(count) +
                                  " actions");
    else if (at < bytes.size())
        AddField(entry, "After the actions", BytesText(bytes.size() - at));
}

const char* KindName(TMetafile kind)
{
    return kind == TMetafile::Emf ? "EMF" : kind == TMetafile::Wmf ? "WMF" : "VCLMTF";
}

} // namespace

std::vector<std::string> MetafileNames() { return NamesOf(kNamedMetafiles); }

bool IsMetafile(std::string_view formatName) { return NamedKind(formatName) != TMetafile::Unknown; }

TDecodedEntry DecodeMetafile(std::string_view formatName, TByteSpan bytes)
{
    TMetafile named = NamedKind(formatName), kind = SignatureKind(bytes);
    // Data named as WMF goes on without a recognised start, so that DecodeWmf can say what is
    // wrong with its header; other names give up here.
    if (kind == TMetafile::Unknown && named != TMetafile::Wmf) // a WMF has no signature of its own
        return NoInterpretation(std::string("the bytes do not begin as an ") + KindName(named) + " does");
    if (kind == TMetafile::Unknown)
        kind = named;
    TDecodedEntry entry;
    AddField(entry, "Size", BytesText(bytes.size()));
    // The name is the sender's claim, so a mismatch is reported and the bytes are decoded as what
    // they are.
    if (kind != named)
        AddWarning(entry, 0, std::string("named as ") + KindName(named) + " but the bytes are " + KindName(kind));
    if (kind == TMetafile::Emf)
        DecodeEmf(bytes, entry);
    else if (kind == TMetafile::Wmf)
        DecodeWmf(bytes, entry);
    else
        DecodeVcl(bytes, entry);
    return entry;
}
