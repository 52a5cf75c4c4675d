/*
 * Turns bytes of a given encoding into UTF-8 text for display, and finds where such bytes can be
 * cut without splitting a character. AppendDecodedText wraps the entry and the output string in
 * one TTextSink and hands it to the decoder for the encoding. Decoders report characters through
 * Put and bad input through Fault, so marks, warnings and the count are made in one place.
 * Compound text carries state, as escape sequences change how later bytes are read, so it must be
 * read from its start. Bad input leaves U+FFFD and a warning, and decoding goes on.
 */
#include "decode/TextCodecs.h"

#include "core/Utf.h"
#include "decode/DecodeSupport.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Marks a byte without a character. It equals U+0000, so callers must tell a real NUL byte apart
// themselves, as DecodeSingleByte does.
constexpr char32_t kNone = 0;

// 0x80..0x9F; the five bytes Windows-1252 leaves undefined are kNone.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, kNone,  0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, kNone,  0x017D, kNone,  kNone,  0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kNone,  0x017E, 0x0178,
};

constexpr char16_t kOem437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Bytes below 0x80 are the same in the encodings handled here. An encoding other than Latin1 and
// Oem437 is read as Windows-1252, which differs from Latin-1 only in 0x80..0x9F. Byte 0x80 gives
// U+0080 in Latin-1, U+00C7 in OEM 437 and U+20AC in Windows-1252.
char32_t SingleByteCharacter(std::uint8_t byte, TTextEncoding encoding)
{
    if (byte < 0x80 || encoding == TTextEncoding::Latin1)
        return byte;
    if (encoding == TTextEncoding::Oem437)
        return kOem437High[byte - 0x80];
    return byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

// Appends one decoded character, marking NULs and faults.
class TTextSink {
public:
    // Keeps references, so entry and out must outlive the sink. Offsets passed in count from the
    // start of the decoded bytes; base turns them into offsets in the entry.
    TTextSink(TDecodedEntry& entry, std::string& out, std::uint64_t base) : FEntry(entry), FOut(out), FBase(base) {}

    void Put(char32_t c, std::size_t at)
    {
        if (c == 0) {
            Warn(at, [] { return std::string("embedded NUL"); });
            c = kNulSymbol;
        }
        AppendUtf8(FOut, c);
        ++FCount;
    }
    template <typename TText>
    void Fault(std::size_t at, TText text)
    {
        Warn(at, text);
        AppendUtf8(FOut, kReplacement);
        ++FCount;
    }
    std::uint64_t Count() const { return FCount; }

private:
    // The text is built only when it will be listed: a block of garbage
    // has millions of faults.
    template <typename TText>
    void Warn(std::size_t at, TText text)
    {
        if (WarningListFull(FEntry))
            ++FEntry.WarningsNotListed;
        else
            AddWarning(FEntry, FBase + at, text());
    }

    TDecodedEntry& FEntry;
    std::string& FOut;
    std::uint64_t FBase;
    std::uint64_t FCount = 0;
};

// The bytes from..end, each fault and character at its offset in `bytes`.
void DecodeUtf8(TByteSpan bytes, std::size_t from, std::size_t end, TTextSink& sink)
{
    // The view starts at byte 0, not at from, so that i is an offset in bytes and can be given to
    // the sink unchanged.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), end);
    std::size_t i = from;
    while (i < text.size()) {
        const std::size_t start = i;
        char32_t c = NextUtf8(text, i);
        // A real U+FFFD in the text takes three bytes, EF BF BD, so only one reached after a
        // single byte is a fault.
        if (c == 0xFFFD && i - start == 1)
            sink.Fault(start, [&] { return "invalid UTF-8 byte " + HexText(bytes[start], 2); });
        else
            sink.Put(c, start);
    }
}

void DecodeUtf16(TByteSpan bytes, bool bigEndian, TTextSink& sink)
{
    auto unit = [&](std::size_t at) -> char32_t {
        return bigEndian ? (bytes[at] << 8 | bytes[at + 1]) : (bytes[at] | bytes[at + 1] << 8);
    };
    std::size_t end = bytes.size() & ~std::size_t{1};
    for (std::size_t i = 0; i < end; i += 2) {
        char32_t c = unit(i);
        // The bounds test must come before unit(i + 2). A high surrogate without a low one after
        // it, like a stray low one, falls to the next branch and is marked alone, so the following
        // unit is still decoded.
        if (c >= 0xD800 && c <= 0xDBFF && i + 2 < end && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            // Example: for D83D DE00, 0x3D << 10 is 0xF400, and with 0x200 and 0x10000 added that
            // is U+1F600.
            sink.Put(0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00), i);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            sink.Fault(i, [&] { return "unpaired UTF-16 surrogate " + HexText(c, 4); });
        } else {
            sink.Put(c, i);
        }
    }
    if (end != bytes.size())
        sink.Fault(end, [] { return std::string("odd byte left over after the last UTF-16 code unit"); });
}

void DecodeSingleByte(TByteSpan bytes, TTextEncoding encoding, TTextSink& sink)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char32_t c = SingleByteCharacter(bytes[i], encoding);
        if (c == kNone && bytes[i] != 0)
            sink.Fault(i, [&] { return "byte " + HexText(bytes[i], 2) + " has no character in " + EncodingName(encoding); });
        else
            sink.Put(c, i);
    }
}

// The right halves this program converts; the rest are named and marked.
enum class TRightHalf { Latin1, Latin2, Latin9, Greek, Cyrillic, Other };

// Final is the last byte of the escape sequence that chooses the set; Half is Other for a set that
// is recognised by name only.
struct TNinetySixSet {
    char Final;
    const char* Name;
    TRightHalf Half;
};

constexpr TNinetySixSet kNinetySixSets[] = {
    {'A', "ISO-8859-1", TRightHalf::Latin1},  {'B', "ISO-8859-2", TRightHalf::Latin2},
    {'C', "ISO-8859-3", TRightHalf::Other},   {'D', "ISO-8859-4", TRightHalf::Other},
    {'F', "ISO-8859-7", TRightHalf::Greek},   {'G', "ISO-8859-6", TRightHalf::Other},
    {'H', "ISO-8859-8", TRightHalf::Other},   {'L', "ISO-8859-5", TRightHalf::Cyrillic},
    {'M', "ISO-8859-9", TRightHalf::Other},   {'b', "ISO-8859-15", TRightHalf::Latin9},
};

// Needs a byte of 0xA0 or above. The exceptions have to be taken out first: 0xF0 would otherwise
// give U+0450 and 0xFD U+045D. An ordinary letter such as 0xD0 gives U+0430.
char32_t CyrillicCharacter(std::uint8_t byte)
{
    if (byte == 0xA0 || byte == 0xAD)
        return byte;
    if (byte == 0xF0)
        return 0x2116;
    if (byte == 0xFD)
        return 0x00A7;
    return 0x0360 + byte; // 0xA1 is U+0401, in order from there
}

// ISO-8859-2 (Central European) from 0xA0.
constexpr char16_t kLatin2High[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164,
    0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170,
    0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Latin-1 with eight places changed, the euro among them.
char32_t Latin9Character(std::uint8_t byte)
{
    switch (byte) {
    case 0xA4: return 0x20AC;
    case 0xA6: return 0x0160;
    case 0xA8: return 0x0161;
    case 0xB4: return 0x017D;
    case 0xB8: return 0x017E;
    case 0xBC: return 0x0152;
    case 0xBD: return 0x0153;
    case 0xBE: return 0x0178;
    default: return byte;
    }
}

// kNone for the three places ISO-8859-7 leaves empty.
char32_t GreekCharacter(std::uint8_t byte)
{
    // Indexed from 0xA0, so a lower byte must not get here; Read sends only 0xA0 and above.
    constexpr char16_t kFirst[20] = {0x00A0, 0x2018, 0x2019, 0x00A3, 0x20AC, 0x20AF, 0x00A6, 0x00A7, 0x00A8, 0x00A9,
                                     0x037A, 0x00AB, 0x00AC, 0x00AD, kNone,  0x2015, 0x00B0, 0x00B1, 0x00B2, 0x00B3};
    if (byte < 0xB4)
        return kFirst[byte - 0xA0];
    if (byte == 0xB7 || byte == 0xBB || byte == 0xBD)
        return byte;
    if (byte == 0xD2 || byte == 0xFF)
        return kNone;
    return 0x02D0 + byte; // 0xB4 is U+0384, in order from there
}

// ISO 2022 as X11 uses it: GL holds ASCII (or a set only named here), GR a
// 96-character set, Latin-1 until designated otherwise; UTF-8 comes in
// extended segments. Sets without a table here are named in a warning and
// their characters marked.
class TCompoundTextReader {
public:
    TCompoundTextReader(TByteSpan bytes, TTextSink& sink) : FBytes(bytes), FSink(sink) {}

    // The order of the tests matters: a two-byte right set is caught before RightHalf would take
    // its bytes singly. Every branch moves FAt on by at least one, or the loop would not end.
    // Controls, space and 0x7F lie outside a 94-character set and pass through as they are even
    // while FLeftName is set.
    void Read()
    {
        while (FAt < FBytes.size()) {
            const std::uint8_t byte = FBytes[FAt];
            if (byte == 0x1B)
                Escape();
            else if (byte == 0x9B)
                Direction();
            else if (byte >= 0xA0 && FRightSize == 2)
                Unconverted(FRightName, 2);
            else if (byte >= 0xA0)
                RightHalf(byte);
            else if (byte > 0x20 && byte < 0x7F && FLeftName)
                Unconverted(FLeftName, FLeftSize);
            else
                FSink.Put(byte, FAt++);
        }
    }

private:
    void RightHalf(std::uint8_t byte)
    {
        const char32_t c = FRightHalf == TRightHalf::Latin1     ? byte
                           : FRightHalf == TRightHalf::Latin2   ? kLatin2High[byte - 0xA0]
                           : FRightHalf == TRightHalf::Latin9   ? Latin9Character(byte)
                           : FRightHalf == TRightHalf::Greek    ? GreekCharacter(byte)
                           : FRightHalf == TRightHalf::Cyrillic ? CyrillicCharacter(byte)
                                                                : kNone;
        // kNone comes back both for a set without a table and for a gap in a converted one;
        // FRightHalf tells which warning fits.
        if (c != kNone)
            FSink.Put(c, FAt);
        else if (FRightHalf == TRightHalf::Other)
            FSink.Fault(FAt, [&] { return std::string(FRightName) + " characters are not converted here"; });
        else
            FSink.Fault(FAt, [&] { return "byte " + HexText(byte, 2) + " has no character in " + FRightName; });
        ++FAt;
    }

    void Unconverted(const char* setName, std::size_t size)
    {
        FSink.Fault(FAt, [&] { return std::string(setName) + " characters are not converted here"; });
        FAt = std::min(FBytes.size(), FAt + size);
    }

    // CSI 1 ], CSI 2 ], CSI ]: the direction of what follows, nothing to show.
    void Direction()
    {
        std::size_t end = FAt + 1;
        while (end < FBytes.size() && end < FAt + 4 && FBytes[end] != ']')
            ++end;
        // For 9B 31 5D this skips three bytes. Without a ] in the four bytes after it only the 9B
        // is skipped, so the text that follows is not lost.
        FAt = end < FBytes.size() && FBytes[end] == ']' ? end + 1 : FAt + 1;
    }

    void Escape()
    {
        const std::size_t start = FAt;
        std::size_t end = start + 1; // past the intermediates to the final byte
        while (end < FBytes.size() && FBytes[end] >= 0x20 && FBytes[end] <= 0x2F)
            ++end;
        if (end >= FBytes.size() || FBytes[end] < 0x30 || FBytes[end] > 0x7E) {
            FSink.Fault(start, [] { return std::string("escape sequence cut short or malformed"); });
            // Only the ESC is given up, so the bytes after it are read again as text.
            FAt = start + 1;
            return;
        }
        const std::string_view intermediates(reinterpret_cast<const char*>(FBytes.data()) + start + 1, end - start - 1);
        const char final = static_cast<char>(FBytes[end]);
        // Moved before the dispatch, because Utf8Segment and ExtendedSegment start reading at FAt.
        // ESC - A, for example, has the intermediate "-" and the final A, and selects ISO-8859-1
        // for the right half.
        FAt = end + 1;
        if (intermediates == "(") { // a 94-character set into GL
            // Null means the bytes are read as ASCII again. Final J, the JIS Roman set, is treated
            // as ASCII too.
            FLeftName = final == 'B' || final == 'J' ? nullptr : "a 94-character set";
            FLeftSize = 1;
        } else if (intermediates == "$(" || intermediates == "$") {
            FLeftName = MultiByteName(final);
            FLeftSize = 2;
        } else if (intermediates == "-") {
            DesignateRight(final);
        } else if (intermediates == ")") {
            FRightHalf = TRightHalf::Other;
            FRightName = "a 94-character set";
            FRightSize = 1;
        } else if (intermediates == "$)") {
            FRightHalf = TRightHalf::Other;
            FRightName = MultiByteName(final);
            FRightSize = 2;
        } else if (intermediates == "%" && final == 'G') {
            Utf8Segment();
        } else if (intermediates == "%/" && final >= '0' && final <= '4') {
            ExtendedSegment(start);
        } else if (!(intermediates == "%" && final == '@')) {
            FSink.Fault(start, [] { return std::string("escape sequence this program does not know"); });
        }
    }

    static const char* MultiByteName(char final)
    {
        switch (final) {
        case 'A': return "GB 2312";
        case 'B': return "JIS X 0208";
        case 'C': return "KS C 5601";
        default: return "a 94×94-character set";
        }
    }

    void DesignateRight(char final)
    {
        // Undoes a two-byte set designated earlier; otherwise the new set's bytes would be taken
        // in pairs.
        FRightSize = 1;
        for (const auto& set : kNinetySixSets)
            if (set.Final == final) {
                FRightHalf = set.Half;
                FRightName = set.Name;
                return;
            }
        FRightHalf = TRightHalf::Other;
        FRightName = "a 96-character set";
    }

    // ESC % G ... ESC % @: UTF-8, X11's way of carrying what no set holds.
    void Utf8Segment()
    {
        // With C3 A9 1B 25 40 after ESC % G, end stops at the 1B, two bytes on, one character is
        // decoded and FAt moves on by five.
        std::size_t end = FAt;
        while (end + 2 < FBytes.size() && !(FBytes[end] == 0x1B && FBytes[end + 1] == '%' && FBytes[end + 2] == '@'))
            ++end;
        // No closing sequence: the rest of the block belongs to the segment, its last two bytes
        // included, which the search could not reach.
        if (end + 2 >= FBytes.size())
            end = FBytes.size();
        DecodeUtf8(FBytes, FAt, end, FSink);
        FAt = std::min(FBytes.size(), end + 3);
    }

    // ESC % / F M L name STX bytes: a segment in an encoding named in it,
    // (M-128)*128 + (L-128) bytes long counted from the name.
    void ExtendedSegment(std::size_t start)
    {
        if (FAt + 2 > FBytes.size() || FBytes[FAt] < 0x80 || FBytes[FAt + 1] < 0x80) {
            // FAt stays on the length bytes here, so they are read as ordinary text.
            FSink.Fault(start, [] { return std::string("extended segment without a valid length"); });
            return;
        }
        // Bytes 81 85 give 1 * 128 + 5 = 133; the largest length is 127 * 128 + 127 = 16383.
        const std::size_t length = (FBytes[FAt] - 128u) * 128u + (FBytes[FAt + 1] - 128u);
        const std::size_t from = FAt + 2;
        const std::size_t end = std::min(FBytes.size(), from + length);
        std::size_t nameEnd = from;
        while (nameEnd < end && FBytes[nameEnd] != 0x02)
            ++nameEnd;
        const std::string name = LowerName(from, nameEnd);
        if (from + length > FBytes.size())
            FSink.Fault(start, [] { return std::string("extended segment longer than the entry"); });
        if (nameEnd < end && (name == "utf-8" || name == "iso10646-1"))
            DecodeUtf8(FBytes, nameEnd + 1, end, FSink);
        else if (nameEnd < end)
            FSink.Fault(start, [&] { return "text in the encoding \"" + name + "\" is not converted here"; });
        // Past the whole segment, converted or not, so its raw bytes do not reach Read as text.
        FAt = end;
    }

    // Makes the name fit to compare and to print in a warning: at most 64 characters, letters
    // lowered, anything outside printable ASCII turned into a question mark.
    std::string LowerName(std::size_t from, std::size_t end) const
    {
        std::string name;
        for (std::size_t i = from; i < end && name.size() < 64; ++i) {
            const char c = static_cast<char>(FBytes[i]);
            name += c >= 0x20 && c < 0x7F ? static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c) : '?';
        }
        return name;
    }

    TByteSpan FBytes;
    TTextSink& FSink;
    std::size_t FAt = 0;
    const char* FLeftName = nullptr; // null: ASCII
    std::size_t FLeftSize = 1;
    TRightHalf FRightHalf = TRightHalf::Latin1;
    const char* FRightName = "ISO-8859-1";
    // Bytes per character in the right half; 2 only after ESC $ ).
    std::size_t FRightSize = 1;
};

} // namespace

const char* EncodingName(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8: return "UTF-8";
    case TTextEncoding::Utf16LE: return "UTF-16LE";
    case TTextEncoding::Utf16BE: return "UTF-16BE";
    case TTextEncoding::Windows1252: return "Windows-1252";
    case TTextEncoding::Oem437: return "OEM 437";
    case TTextEncoding::Latin1: return "ISO-8859-1";
    case TTextEncoding::CompoundText: return "compound text (ISO 2022)";
    }
    return "";
}

std::size_t CodeUnitSize(TTextEncoding encoding)
{
    return encoding == TTextEncoding::Utf16LE || encoding == TTextEncoding::Utf16BE ? 2 : 1;
}

// Appends to out without clearing it, and adds base to the offsets in warnings. The result counts
// characters, with each fault as one, not the bytes of out.
std::uint64_t AppendDecodedText(TByteSpan bytes, TTextEncoding encoding, std::uint64_t base,
                                TDecodedEntry& entry, std::string& out)
{
    TTextSink sink(entry, out, base);
    switch (encoding) {
    case TTextEncoding::Utf8: DecodeUtf8(bytes, 0, bytes.size(), sink); break;
    case TTextEncoding::Utf16LE: DecodeUtf16(bytes, false, sink); break;
    case TTextEncoding::Utf16BE: DecodeUtf16(bytes, true, sink); break;
    case TTextEncoding::CompoundText: TCompoundTextReader(bytes, sink).Read(); break;
    default: DecodeSingleByte(bytes, encoding, sink); break;
    }
    return sink.Count();
}

// Returns at most limit. Past the first test limit is below bytes.size(), which makes bytes[end],
// the first byte cut off, readable.
std::size_t WholeCharacterPrefix(TByteSpan bytes, TTextEncoding encoding, std::size_t limit)
{
    if (bytes.size() <= limit)
        return bytes.size();
    std::size_t end = limit;
    if (encoding == TTextEncoding::Utf8) {
        // Step back over continuation bytes to the lead of the cut sequence.
        std::size_t back = 0;
        // Limit 4 on 61 62 63 E2 82 AC: byte 4 is a continuation, byte 3 the lead, so back is 1
        // and the cut moves to 3.
        while (back < 3 && end > back && (bytes[end - back] & 0xC0) == 0x80)
            ++back;
        // With no lead found within three bytes the text is not valid UTF-8 there, and the cut
        // stays at limit.
        if ((bytes[end - back] & 0xC0) != 0x80)
            end -= back;
    } else if (CodeUnitSize(encoding) == 2) {
        end &= ~std::size_t{1};
        if (end >= 2) {
            char32_t last = encoding == TTextEncoding::Utf16LE ? (bytes[end - 2] | bytes[end - 1] << 8)
                                                              : (bytes[end - 2] << 8 | bytes[end - 1]);
            // A high surrogate at the end would have its low half beyond the cut, so it is left
            // out as well.
            if (last >= 0xD800 && last <= 0xDBFF)
                end -= 2;
        }
    }
    return end;
}
