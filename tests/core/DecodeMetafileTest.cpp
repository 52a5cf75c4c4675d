// Metafiles written as their documented layouts lay them out: EMF, WMF with
// and without the placeable header, and the office suite's VCLMTF.
#include "decode/DecodedEntry.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Takes signed values so that negative coordinates can be written; the cast keeps their bits.
std::string Le32s(std::initializer_list<std::int32_t> values)
{
    std::string bytes;
    for (std::int32_t value : values)
        bytes += Le32(static_cast<std::uint32_t>(value));
    return bytes;
}

// Each record starts with its type and its size in bytes, 12 and 20 here, and EMR_EOF repeats its
// size in its last word. With the 88-byte header that makes the 120 bytes expected below.
const std::string kEmfRecords = Le32s({17, 12, 8}) /* EMR_SETMAPMODE */ + Le32s({14, 20, 0, 16, 20}) /* EMR_EOF */;

// The header and two records; `description` is UTF-16 with its NULs.
std::string Emf(const std::string& description = "", std::int32_t claimedRecords = 3, std::int32_t claimedSize = -1,
                const std::string& records = kEmfRecords)
{
    // Records have to start on a multiple of 4. The outer remainder turns a padding of 4 into none
    // when the length already fits.
    std::string padded = description + std::string((4 - description.size() % 4) % 4, '\0');
    auto headerSize = static_cast<std::int32_t>(88 + padded.size());
    auto total = static_cast<std::int32_t>(headerSize + records.size());
    // A negative claimedSize stands for the true total. The size lands at byte 48 and the record
    // count at 52, where the warnings point. The description's length is counted in UTF-16 units,
    // hence the halving, but its offset of 88 is in bytes.
    std::string header = Le32s({1, headerSize, 0, 0, 99, 49, 0, 0, 2645, 1322}) + Le32(0x464D4520) + Le32(0x10000) +
                         Le32s({claimedSize < 0 ? total : claimedSize, claimedRecords}) + Le16(2) + Le16(0) +
                         Le32s({static_cast<std::int32_t>(description.size() / 2), description.empty() ? 0 : 88, 0,
                                1920, 1080, 508, 286});
    return header + padded + records;
}

// META_HEADER and two records (META_SETMAPMODE, META_EOF), in words.
std::string Wmf(std::uint32_t claimedWords = 0)
{
    // WMF sizes are in 16-bit words: the first record is 4 words, the closing one 3, so 14 bytes
    // in all.
    std::string records = Le32(4) + Le16(0x0103) + Le16(8) + Le32(3) + Le16(0);
    // 18 header bytes and 14 of records are 32 bytes, or 16 words. A claim of 40 words is
    // therefore reported as 80 bytes.
    auto words = static_cast<std::uint32_t>((18 + records.size()) / 2);
    return Le16(1) + Le16(9) + Le16(0x0300) + Le32(claimedWords ? claimedWords : words) + Le16(0) + Le32(4) + Le16(0) +
           records;
}

// Left and top are fixed at 0, so right and bottom are also the width and height. At 1440 units
// per inch, 2880 × 1440 is 50.8 × 25.4 mm, expected as 50 × 25.
std::string Placeable(std::int16_t right, std::int16_t bottom, std::uint16_t inch, bool rightChecksum = true)
{
    std::string header = Le32(0x9AC6CDD7) + Le16(0) + Le16(0) + Le16(0) + Le16(static_cast<std::uint16_t>(right)) +
                         Le16(static_cast<std::uint16_t>(bottom)) + Le16(inch) + Le32(0);
    std::uint16_t sum = 0;
    // The checksum is the XOR of the ten 16-bit words before it, so it lies at byte 20. The casts
    // to an unsigned byte matter: where char is signed, a byte such as 0xD7 would extend its sign
    // over the upper half.
    for (std::size_t at = 0; at < header.size(); at += 2)
        sum ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(header[at]) | static_cast<std::uint8_t>(header[at + 1]) << 8);
    // Flipping one bit is sure to give a checksum that differs.
    return header + Le16(rightChecksum ? sum : sum ^ 1u);
}

// The magic, the versioned header (compression, map mode, size, count), then
// actions of a type and a versioned length.
std::string Vcl(std::uint32_t actions, std::uint32_t claimedActions, std::uint16_t unit = 0)
{
    // The length counts what follows it: 2 for the unit, 8 for the origin, 16 for the two scale
    // fractions and 1 for the closing flag.
    std::string mapMode = Le16(1) + Le32(2 + 8 + 16 + 1) + Le16(unit) + Le32s({0, 0, 1, 1, 1, 1}) + "\1"s;
    std::string body = Le32(0) + mapMode + Le32s({2000, 1000}) + Le32(claimedActions);
    // The length covers the header body alone, not the actions. The body is 49 bytes, so with 12
    // before it the actions begin at byte 61.
    std::string vcl = "VCLMTF"s + Le16(1) + Le32(static_cast<std::uint32_t>(body.size())) + body;
    // An action takes 12 bytes, so a block cut after the first one ends at 61 + 12 = 73, the
    // offset expected below.
    for (std::uint32_t i = 0; i < actions; ++i)
        vcl += Le16(0x66) + Le16(1) + Le32(4) + Le32(i);
    return vcl;
}

TEST(DecodeMetafile, Samples)
{
    // The NULs are added as separate chars because a plain literal would end at the first one. The
    // final pair closes the last string and then the list.
    const std::string description = Utf16Le("Office"s + '\0' + "Drawing"s + '\0' + '\0');
    // Cutting the EMF at 100 keeps the 88-byte header and the first 12-byte record. Records still
    // expects 2, so the header counts as a record, and EMR_EOF is reported missing at byte 100.
    const TDecodeCase cases[] = {
        {"EMF from an office suite, with its description", "image/x-emf", Emf(description),
         {{"Bounds", "(0, 0) to (99, 49) device units"}, {"Frame", "(0, 0) to (2645, 1322) in 0.01 mm (26.45 \u00D7 13.22 mm)"},
          {"Version", "0x00010000"}, {"Records (header)", "3"}, {"Records", "3"}, {"Handles", "2"},
          {"Reference device", "1920 \u00D7 1080 pixels"}, {"Description", "Office / Drawing"}}, {}},
        {"EMF on Windows' own name", "CF_ENHMETAFILE", Emf(), {{"Records", "3"}, {"Description", "<no field Description>"}}, {}},
        {"EMF by the office suite's X11 name",
         "application/x-openoffice-emf;windows_formatname=\"Image EMF\"", Emf(), {{"Size (header)", "120 bytes"}}, {}},
        {"EMF whose record count is wrong", "image/emf", Emf("", 7), {{"Records", "3"}},
         {{52, "nRecords says 7; 3 records end at EMR_EOF"}}},
        {"EMF cut short", "image/x-emf", Emf().substr(0, 100), {{"Records", "2"}},
         {{48, "nBytes says 120 bytes; the block holds 100"}, {100, "no EMR_EOF"}}},
        {"EMF header truncated", "image/x-emf", Emf().substr(0, 60), {}, {{0, "truncated header: 60 bytes where 88"}}},
        {"WMF, plain", "image/x-wmf", Wmf(),
         {{"Type", "in memory"}, {"Version", "0x0300"}, {"Size (header)", "32 bytes"}, {"Records", "2"}}, {}},
        {"WMF, placeable, 1440 units per inch", "image/x-wmf", Placeable(2880, 1440, 1440) + Wmf(),
         {{"Bounding box", "(0, 0) to (2880, 1440)"}, {"Units per inch", "1440"}, {"Picture size", "50 \u00D7 25 mm"},
          {"Records", "2"}}, {}},
        {"WMF, placeable, wrong checksum", "windows/metafile", Placeable(100, 100, 96, false) + Wmf(), {},
         {{20, "the checksum is"}}},
        {"WMF whose size is wrong", "application/x-openoffice-wmf;windows_formatname=\"Image WMF\"", Wmf(40),
         {{"Size (header)", "80 bytes"}}, {{6, "the header says 80 bytes; the block holds 32 bytes"}}},
        {"VCLMTF with its actions", "application/x-openoffice-gdimetafile;windows_formatname=\"GDIMetaFile\"", Vcl(3, 3),
         {{"Map unit", "0.01 mm"}, {"Preferred size", "2000 \u00D7 1000 0.01 mm"}, {"Scale", "1/1 \u00D7 1/1"},
          {"Actions (header)", "3"}, {"Actions", "3"}}, {}},
        {"VCLMTF in twips, cut after one action", "application/x-openoffice-gdimetafile", Vcl(1, 4, 9),
         {{"Map unit", "twip"}, {"Actions", "1"}}, {{73, "the block ends after 1 of 4 actions"}}},
        {"named as EMF, the bytes are a VCLMTF", "image/x-emf", Vcl(0, 0), {{"Actions", "0"}},
         {{0, "named as EMF but the bytes are VCLMTF"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeMetafile, BytesThatAreNoMetafileAreNotInterpreted)
{
    // Another metafile kind under an EMF name is decoded with a warning, as the VCLMTF case shows;
    // a GIF signature is not taken up here.
    TDecodedEntry entry = DecodeEntry("image/x-emf", Span("GIF89a, not a metafile"));
    EXPECT_FALSE(entry.Interpreted);
    EXPECT_EQ(FieldValue(entry, "Reason"), "the bytes do not begin as an EMF does");
}

} // namespace
