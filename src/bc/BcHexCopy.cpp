/*
 * Turns selected bytes into clipboard text as hex pairs, readable text, Base64 or a C array, and
 * words the captions and the report that go with a copy. HexCopyText first asks HexCopyTextBound
 * how long the result could get, throws when that passes the limit, and otherwise hands the bytes
 * to the builder for the form. The builders keep no state and check no size themselves, so a new
 * form needs a bound that its builder cannot exceed.
 */
#include "bc/BcHexCopy.h"

#include "bc/BcHexCharacters.h"
#include "core/Utf.h"

#include <stdexcept>
#include <string_view>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kCArrayBytesPerLine = 12;
constexpr char32_t kNulSymbol = 0x2400;

std::string_view AsChars(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string HexPairs(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0xF];
    }
    return text;
}

// The reading is chosen once for the whole selection: C3 A9 alone comes out as "é", but with a
// stray FF behind it the three bytes are read singly, as "Ã©ÿ".
std::string AsText(std::span<const std::uint8_t> bytes)
{
    const std::string_view chars = AsChars(bytes);
    const bool utf8 = IsUtf8(chars);
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < chars.size();) {
        // NextUtf8 moves `at` past a whole sequence itself, while the single-byte reading steps by
        // one, which is why the loop header has no increment.
        char32_t c = utf8 ? NextUtf8(chars, at) : HexViewCharacter(bytes[at++]);
        AppendUtf8(text, c == 0 ? kNulSymbol : c);
    }
    return text;
}

std::string Base64(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (count > 1)
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (count > 2)
            group |= bytes[i + 2];
        // One byte fills two digits and two bytes fill three; '=' pads to four. 48 69 makes the
        // group 0x486900, whose six-bit parts 18, 6 and 36 give "SGk=".
        for (std::size_t digit = 0; digit < 4; ++digit)
            text += digit <= count ? kBase64Digits[(group >> (18 - 6 * digit)) & 0x3F] : '=';
    }
    return text;
}

std::string CArray(std::span<const std::uint8_t> bytes)
{
    std::string text = "const unsigned char bytes[" + std::to_string(bytes.size()) + "] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The line break goes before bytes 0, 12, 24 and so on, so an empty selection gets no
        // blank line between the braces.
        text += i % kCArrayBytesPerLine == 0 ? "\n    " : " ";
        text += "0x";
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0xF];
        if (i + 1 < bytes.size())
            text += ',';
    }
    text += "\n};\n";
    return text;
}

} // namespace

std::uint64_t HexCopyTextBound(std::uint64_t byteCount, TBcHexCopyForm form)
{
    switch (form) {
    case TBcHexCopyForm::Hex: return byteCount * 3;
    // A Windows-1252 byte or a NUL takes at most three UTF-8 bytes.
    case TBcHexCopyForm::Text: return byteCount * 3;
    case TBcHexCopyForm::Base64: return (byteCount + 2) / 3 * 4;
    // "0xAB, " and a line's indent and break, plus the declaration.
    case TBcHexCopyForm::CArray: return byteCount * 6 + (byteCount / kCArrayBytesPerLine + 1) * 5 + 64;
    }
    return byteCount * 6 + 64;
}

std::string HexCopyText(std::span<const std::uint8_t> bytes, TBcHexCopyForm form)
{
    // Worked out from the count alone, before a builder reserves memory. As hex, 22369621 bytes
    // have a bound of 67108863 and pass; one byte more gives 67108866 and throws.
    const std::uint64_t bound = HexCopyTextBound(bytes.size(), form);
    if (bound > kMaxHexCopyText)
        throw std::length_error("The selection is too large to copy in this form: " + std::to_string(bytes.size()) +
                                " bytes would give up to " + std::to_string(bound) + " bytes of text, and at most " +
                                std::to_string(kMaxHexCopyText) + " are copied.");
    switch (form) {
    case TBcHexCopyForm::Hex: return HexPairs(bytes);
    case TBcHexCopyForm::Text: return AsText(bytes);
    case TBcHexCopyForm::Base64: return Base64(bytes);
    case TBcHexCopyForm::CArray: return CArray(bytes);
    }
    return {};
}

const char* HexCopyCaption(TBcHexCopyForm form)
{
    switch (form) {
    case TBcHexCopyForm::Hex: return "Copy as Hex";
    case TBcHexCopyForm::Text: return "Copy as Text";
    case TBcHexCopyForm::Base64: return "Copy as Base64";
    case TBcHexCopyForm::CArray: return "Copy as C Array";
    }
    return "";
}

std::string HexCopiedText(std::size_t byteCount, TBcHexCopyForm form)
{
    const char* name = form == TBcHexCopyForm::Hex      ? "hex"
                       : form == TBcHexCopyForm::Text   ? "text"
                       : form == TBcHexCopyForm::Base64 ? "Base64"
                                                        : "a C array";
    return "Copied " + std::to_string(byteCount) + (byteCount == 1 ? " byte" : " bytes") + " as " + name + ".";
}
