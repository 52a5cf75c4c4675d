// For a name no decoder reads: what the bytes show themselves to be. A known
// signature goes to that kind's decoder or is named, text is shown as text,
// and a pointer-sized entry whose name says so is said to be one.
#include "core/Utf.h"
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"

#include <algorithm>
#include <string>

namespace {

// Magic is a view with its own length, so it may contain NULs. DecodeAs stands in for the entry's
// own name, which tells the chosen decoder nothing about the kind of data.
struct TSignature {
    std::string_view Magic;
    const char* Kind;
    TDecodedEntry (*Decode)(std::string_view formatName, TByteSpan bytes); // null: named only
    const char* DecodeAs;                                                  // the name handed to Decode
};

using namespace std::string_view_literals;

// The sv suffix keeps embedded NULs: "II*\0"sv is 4 bytes long, where a plain C string would end
// after 3. The first match wins.
constexpr TSignature kSignatures[] = {
    {"\x89PNG\r\n\x1A\n"sv, "PNG", DecodeImage, "PNG"},
    {"\xFF\xD8\xFF"sv, "JPEG", DecodeImage, "image/jpeg"},
    {"GIF87a"sv, "GIF", DecodeImage, "GIF"},
    {"GIF89a"sv, "GIF", DecodeImage, "GIF"},
    {"BM"sv, "BMP", DecodeImage, "image/bmp"},
    {"PK\x03\x04"sv, "zip", DecodeOfficeZip, "application/zip"},
    {"PK\x05\x06"sv, "zip (empty)", DecodeOfficeZip, "application/zip"},
    {"{\\rtf"sv, "RTF", DecodeText, "text/rtf"},
    {"<?xml"sv, "XML", DecodeText, "application/xml"},
    {"\xEF\xBB\xBF<?xml"sv, "XML", DecodeText, "application/xml"},
    {"II*\0"sv, "TIFF image", nullptr, nullptr},
    {"MM\0*"sv, "TIFF image", nullptr, nullptr},
    {"\0\0\1\0"sv, "Windows icon (ICO)", nullptr, nullptr},
    {"\0\0\2\0"sv, "Windows cursor (CUR)", nullptr, nullptr},
    {"%PDF-"sv, "PDF document", nullptr, nullptr},
    {"\x1F\x8B"sv, "gzip data", nullptr, nullptr},
};

// Must be lower case, as they are looked up in a lowercased name.
constexpr const char* kPointerWords[] = {"pointer", "ptr", "address", "handle"};

// NUL counts as a control, so ASCII stored as UTF-16 fails the UTF-8 test, and the UTF-16 tests
// get their turn.
bool IsTextControl(char32_t c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || (c >= 0x7F && c < 0xA0);
}

// Trailing NULs are a terminator, not a sign of binary data.
TByteSpan WithoutTrailingNuls(TByteSpan bytes, std::size_t unit)
{
    // Rounds down to whole units, then drops the zero ones from the end. For 41 00 00 00, a unit
    // of 2 keeps 41 00, the letter whole, while a unit of 1 keeps only 41. Nothing but NULs gives
    // an empty span.
    std::size_t end = bytes.size() / unit * unit;
    while (end >= unit &&
           std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(end - unit),
                       bytes.begin() + static_cast<std::ptrdiff_t>(end), [](std::uint8_t b) { return b == 0; }))
        end -= unit;
    return bytes.first(end);
}

// Valid UTF-8 without control characters; only the first 64 KiB are looked at.
bool LooksLikeUtf8(TByteSpan bytes)
{
    const TByteSpan body = WithoutTrailingNuls(bytes, 1);
    if (body.empty())
        return false;
    std::size_t probe = std::min<std::size_t>(body.size(), 65536);
    // If the byte after the cut continues a character, the cut moves back to that character's
    // first byte: with a 3-byte character starting at 65535, the probe shrinks from 65536 to
    // 65535.
    while (probe < body.size() && probe > 0 && (body[probe] & 0xC0) == 0x80)
        --probe; // no cut through a character
    const std::string_view text(reinterpret_cast<const char*>(body.data()), probe);
    if (!IsUtf8(text))
        return false;
    // NextUtf8 advances `at`, hence no step in the loop; the validity check has to come first.
    for (std::size_t at = 0; at < text.size();)
        if (IsTextControl(NextUtf8(text, at)))
            return false;
    return true;
}

// Whole UTF-16 units, no unpaired surrogates, no controls or private-use
// characters, and more than half of them in one block of 256 (the
// script's letters, or ASCII), which random bytes rarely are.
bool LooksLikeUtf16(TByteSpan bytes, bool bigEndian)
{
    const TByteSpan body = WithoutTrailingNuls(bytes, 2);
    // Oddness is tested on the original bytes, because the trimmed span has already been rounded
    // to whole units.
    if (body.size() < 2 || bytes.size() % 2)
        return false;
    const std::size_t probe = std::min<std::size_t>(body.size(), 65536) & ~std::size_t{1};
    std::size_t blocks[256] = {};
    bool pendingHigh = false;
    for (std::size_t i = 0; i < probe; i += 2) {
        const char32_t unit = bigEndian ? (body[i] << 8 | body[i + 1]) : (body[i] | body[i + 1] << 8);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF, lowSurrogate = unit >= 0xDC00 && unit <= 0xDFFF;
        // The first comparison catches both kinds of unpaired surrogate: a low one with no high
        // before it, and a high one not followed by a low. D83D DE00 passes, as the low unit
        // arrives while pendingHigh is set.
        if (lowSurrogate != pendingHigh || (pendingHigh && high) || IsTextControl(unit) ||
            (unit >= 0xE000 && unit <= 0xF8FF) || unit == 0xFFFE || unit == 0xFFFF)
            return false;
        pendingHigh = high;
        ++blocks[unit >> 8];
    }
    // probe / 2 is the number of units, so the fullest block needs strictly more than half: 6 of
    // 10 pass, 5 of 10 don't.
    return !pendingHigh && *std::max_element(std::begin(blocks), std::end(blocks)) * 2 > probe / 2;
}

TDecodedEntry Recognised(TDecodedEntry entry, std::string how)
{
    entry.Fields.insert(entry.Fields.begin(), {"Recognised by", std::move(how)});
    return entry;
}

// Matches the words anywhere in the name, in any ASCII case, so "Qarvel Window Pointer" counts.
bool NameSaysPointer(std::string_view formatName)
{
    const std::string name = LowerAscii(formatName);
    return std::any_of(std::begin(kPointerWords), std::end(kPointerWords),
                       [&](const char* word) { return name.find(word) != std::string::npos; });
}

// Expects exactly 8 bytes, which the caller checks, and joins them as one little-endian 64-bit
// value.
TDecodedEntry Pointer(TByteSpan bytes)
{
    std::uint32_t low = 0, high = 0;
    ReadLe32(bytes, 0, low);
    ReadLe32(bytes, 4, high);
    TDecodedEntry entry;
    entry.Title = "In-process pointer";
    AddField(entry, "Value", HexText(std::uint64_t{high} << 32 | low, 16));
    AddField(entry, "Meaning", "an address in the owner's own memory: it means nothing to another process");
    return entry;
}

} // namespace

std::vector<std::string> FallbackNames()
{
    // This decoder has no table of names, so these are samples; the second contains "Pointer" and
    // so can reach the pointer branch.
    return {"application/x-qarvel-unknown", "Qarvel Window Pointer", "chromium/x-renderer-taint"};
}

bool IsUnclaimed(std::string_view) { return true; }

TDecodedEntry DecodeUnclaimed(std::string_view formatName, TByteSpan bytes)
{
    // Goes from the strongest evidence to the weakest: signatures, then size and name, then a
    // byte-order mark, then tests of the content.
    for (const auto& signature : kSignatures) {
        if (!StartsWith(bytes, signature.Magic))
            continue;
        const std::string how = std::string("its bytes: the ") + signature.Kind + " signature";
        if (signature.Decode)
            return Recognised(signature.Decode(signature.DecodeAs, bytes), how);
        TDecodedEntry entry;
        entry.Title = signature.Kind;
        AddField(entry, "Size", BytesText(bytes.size()));
        return Recognised(std::move(entry), how);
    }
    // Comes before the text tests, because the 8 bytes of an address might also pass for text.
    if (bytes.size() == 8 && NameSaysPointer(formatName))
        return Recognised(Pointer(bytes), "its size and its name");
    if (StartsWith(bytes, "\xFF\xFE"sv) || StartsWith(bytes, "\xFE\xFF"sv))
        return Recognised(DecodeText("text/plain;charset=utf-16", bytes), "its bytes: a UTF-16 byte-order mark");
    // For 00 48 00 69, UTF-8 fails on the NUL; as little-endian the units are 4800 and 6900, in
    // two blocks with no majority; as big-endian both fall in block 0, so it is read as "Hi".
    if (LooksLikeUtf8(bytes))
        return Recognised(DecodeText("text/plain;charset=utf-8", bytes), "its bytes: UTF-8 text");
    if (LooksLikeUtf16(bytes, false))
        return Recognised(DecodeText("text/plain;charset=utf-16le", bytes), "its bytes: UTF-16LE text");
    if (LooksLikeUtf16(bytes, true))
        return Recognised(DecodeText("text/plain;charset=utf-16be", bytes), "its bytes: UTF-16BE text");
    return UnclaimedName(formatName, "no known file type or text");
}
