/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, replacing what is malformed
 * instead of failing. NextUtf8 does all the UTF-8 reading and AppendUtf8 all the writing, so both
 * directions and the IsUtf8 check share the same rules. The Windows wrappers pass through the same
 * conversions.
 */
#include "core/Utf.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // U+1F600 leaves 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

} // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Unpaired surrogates become U+FFFD rather than invalid UTF-8.
std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The bound check keeps a high surrogate at the end of the text from reading past it; it
        // is then replaced as unpaired.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// Malformed sequences become U+FFFD, one per offending byte.
char32_t NextUtf8(std::string_view text, std::size_t& at)
{
    // The caller must pass at below text.size(), since this byte is read unchecked.
    auto lead = static_cast<unsigned char>(text[at]);
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
              : (lead & 0xF8) == 0xF0                   ? 3 : -1;
    char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    // Decided before any continuation byte is read: a sequence cut off by the end of the text
    // counts as malformed.
    bool valid = extra >= 0 && at + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
        auto next = static_cast<unsigned char>(text[at + k]);
        valid = (next & 0xC0) == 0x80;
        // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms: C0 80 yields 0, below the two-byte minimum 0x80. valid is tested
    // first because extra may be -1, which must not index the table.
    if (valid && (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
        valid = false;
    if (!valid) {
        ++at;
        return kReplacement;
    }
    at += static_cast<std::size_t>(extra) + 1;
    return c;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size())
        AppendUtf16(out, NextUtf8(text, at));
    return out;
}

#ifdef _WIN32
std::wstring WideText(std::string_view text)
{
    std::u16string wide = Utf8ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

std::string Utf8Text(std::wstring_view text) { return Utf16ToUtf8(text.data(), text.size()); }
#endif

bool IsUtf8(std::string_view text)
{
    std::string again;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t start = at;
        char32_t c = NextUtf8(text, at);
        again.clear();
        AppendUtf8(again, c);
        // A malformed byte comes back as the three bytes of U+FFFD and so differs from the single
        // byte read, while a real U+FFFD matches itself.
        if (again != text.substr(start, at - start))
            return false;
    }
    return true;
}
