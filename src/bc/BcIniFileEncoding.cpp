/*
 * Converts the bytes of a text file to UTF-8 and back. DecodeText picks the encoding from the mark
 * at the start, removes the mark and reports its choice; handing that choice to EncodeText puts
 * the same mark and encoding back. Text without a mark goes through the ANSI code page on Windows
 * and is passed on unchanged elsewhere.
 */
#include "bc/BcIniFileEncoding.h"

#include "core/Utf.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

std::string DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    // Stops before an odd last byte, which has no partner to form a unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto first = static_cast<unsigned char>(bytes[i]);
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        // The bytes 41 00 give U+0041 in little-endian order and U+4100 in big-endian order.
        units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    // The replacement character stands in for the half unit, so the damage stays visible in the
    // text.
    if (bytes.size() % 2 != 0)  // a dangling half unit
        units += u'\uFFFD';
    return Utf16ToUtf8(units);
}

std::string EncodeUtf16(std::string_view text, bool bigEndian)
{
    std::string bytes;
    for (char16_t unit : Utf8ToUtf16(text)) {
        // Splitting by shift and mask makes the byte order independent of the machine's own.
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

#ifdef _WIN32
std::string AnsiToUtf8(std::string_view bytes)
{
    // The Windows call treats a zero input length as an error, so empty text is answered here.
    if (bytes.empty())
        return {};
    // The first call, without a buffer, only returns the length needed; the second fills a string
    // of that size.
    int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
    return Utf16ToUtf8(wide.data(), wide.size());
}

std::string Utf8ToAnsi(std::string_view text)
{
    std::u16string utf16 = Utf8ToUtf16(text);
    if (utf16.empty())
        return {};
    // wchar_t is 16 bits wide on Windows, so the units can be passed without conversion.
    auto* wide = reinterpret_cast<const wchar_t*>(utf16.data());
    int units = static_cast<int>(utf16.size());
    // Characters the code page lacks are replaced by a substitute, and the null last argument
    // means nobody is told.
    int length = WideCharToMultiByte(CP_ACP, 0, wide, units, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, units, bytes.data(), length, nullptr, nullptr);
    return bytes;
}
#else
std::string AnsiToUtf8(std::string_view bytes) { return std::string(bytes); }
std::string Utf8ToAnsi(std::string_view text) { return std::string(text); }
#endif

} // namespace

std::string DecodeText(std::string_view bytes, TBcTextEncoding& encoding)
{
    if (bytes.starts_with(kUtf8Mark)) {
        encoding = TBcTextEncoding::Utf8;
        // With the mark left in, the first line would not start with '[' and its section would be
        // missed by an INI reader.
        return std::string(bytes.substr(kUtf8Mark.size()));
    }
    if (bytes.starts_with(kUtf16LEMark)) {
        encoding = TBcTextEncoding::Utf16LE;
        return DecodeUtf16(bytes.substr(kUtf16LEMark.size()), false);
    }
    if (bytes.starts_with(kUtf16BEMark)) {
        encoding = TBcTextEncoding::Utf16BE;
        return DecodeUtf16(bytes.substr(kUtf16BEMark.size()), true);
    }
    encoding = TBcTextEncoding::System;
    return AnsiToUtf8(bytes);
}

std::string EncodeText(std::string_view text, TBcTextEncoding encoding)
{
    switch (encoding) {
    case TBcTextEncoding::Utf8: return std::string(kUtf8Mark) + std::string(text);
    case TBcTextEncoding::Utf16LE: return std::string(kUtf16LEMark) + EncodeUtf16(text, false);
    case TBcTextEncoding::Utf16BE: return std::string(kUtf16BEMark) + EncodeUtf16(text, true);
    case TBcTextEncoding::System: break;
    }
    // Reached for System, which writes no mark, just as DecodeText found none.
    return Utf8ToAnsi(text);
}
