/*
 * Turns bytes in a given encoding into UTF-8 text, putting a visible character and a warning where
 * a byte cannot be shown as it stands. AppendDecodedText makes one sink per call and passes it to
 * the loop for the encoding. The loops find characters and faults; the sink writes and counts them
 * and turns local offsets into entry offsets. No decoding state outlives a call, so a character
 * split between two calls is not rejoined; WholeCharacterPrefix finds a cut that avoids this.
 */
#include "decode/TextCodecs.h"

#include "core/Utf.h"
#include "decode/DecodeSupport.h"

#include <string_view>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Zero marks an undefined byte in the table, but byte 0 decodes to 0 as well, so DecodeSingleByte
// also looks at the byte to tell the two apart.
constexpr char32_t kNone = 0;

// 0x80..0x9F; the five bytes Windows-1252 leaves undefined are kNone.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, kNone,  0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, kNone,  0x017D, kNone,  kNone,  0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kNone,  0x017E, 0x0178,
};

// Indexed by byte - 0x80, so order and length matter: byte 0x80 gives U+00C7 and byte 0xFF gives
// U+00A0.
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

char32_t SingleByteCharacter(std::uint8_t byte, TTextEncoding encoding)
{
    if (byte < 0x80 || encoding == TTextEncoding::Latin1)
        return byte;
    if (encoding == TTextEncoding::Oem437)
        return kOem437High[byte - 0x80];
    // Windows-1252 differs from Latin-1 only in 0x80..0x9F: 0x80 becomes U+20AC, while 0xE9 stays
    // U+00E9.
    return byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

// Appends one decoded character, marking NULs and faults.
class TTextSink {
public:
    // Keeps references, so entry and out must outlive the sink; out may be a string inside entry,
    // as when DecodeText passes entry.Body.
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
        // text is a callable, not a string; Warn calls it only if the warning gets listed.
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

void DecodeUtf8(TByteSpan bytes, TTextSink& sink)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        char32_t c = NextUtf8(text, i);
        // U+FFFD can also be real text, stored as the three bytes EF BF BD. Only a step of a
        // single byte means that the byte was invalid.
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
    // Clearing the lowest bit rounds down to whole code units, so unit() never reads past the end:
    // 7 bytes give 6.
    std::size_t end = bytes.size() & ~std::size_t{1};
    for (std::size_t i = 0; i < end; i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 2 < end && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The pair is one character
            // at the offset of its first half, and the extra step skips the second.
            sink.Put(0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00), i);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Only this one unit is used up, so the unit after a lone high surrogate is still
            // decoded on its own.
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
    }
    // Reached only by a value outside the enumeration; the switch has no default, which lets
    // compilers warn about a missing case.
    return "";
}

std::size_t CodeUnitSize(TTextEncoding encoding)
{
    return encoding == TTextEncoding::Utf16LE || encoding == TTextEncoding::Utf16BE ? 2 : 1;
}

std::uint64_t AppendDecodedText(TByteSpan bytes, TTextEncoding encoding, std::uint64_t base,
                                TDecodedEntry& entry, std::string& out)
{
    TTextSink sink(entry, out, base);
    switch (encoding) {
    case TTextEncoding::Utf8: DecodeUtf8(bytes, sink); break;
    case TTextEncoding::Utf16LE: DecodeUtf16(bytes, false, sink); break;
    case TTextEncoding::Utf16BE: DecodeUtf16(bytes, true, sink); break;
    // The single-byte encodings share one loop; a new multi-byte encoding needs its own case above
    // or it would land here.
    default: DecodeSingleByte(bytes, encoding, sink); break;
    }
    return sink.Count();
}

std::size_t WholeCharacterPrefix(TByteSpan bytes, TTextEncoding encoding, std::size_t limit)
{
    if (bytes.size() <= limit)
        return bytes.size();
    std::size_t end = limit;
    if (encoding == TTextEncoding::Utf8) {
        // Step back over continuation bytes to the lead of the cut sequence.
        std::size_t back = 0;
        // end is the first byte left out. If it continues a sequence, the cut is inside one: with
        // limit 10 and a three-byte character at 8..10, back reaches 2 and end becomes 8. A
        // sequence has at most three continuation bytes, so the search stops there.
        while (back < 3 && end > back && (bytes[end - back] & 0xC0) == 0x80)
            ++back;
        // Four continuation bytes in a row belong to no valid sequence, so the cut stays at the
        // limit.
        if ((bytes[end - back] & 0xC0) != 0x80)
            end -= back;
    } else if (CodeUnitSize(encoding) == 2) {
        end &= ~std::size_t{1};
        if (end >= 2) {
            char32_t last = encoding == TTextEncoding::Utf16LE ? (bytes[end - 2] | bytes[end - 1] << 8)
                                                              : (bytes[end - 2] << 8 | bytes[end - 1]);
            // A high surrogate just before the cut may have its other half after it, so it is left
            // out too.
            if (last >= 0xD800 && last <= 0xDBFF)
                end -= 2;
        }
    }
    return end;
}
