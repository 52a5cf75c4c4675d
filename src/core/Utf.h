// Portable code keeps text as UTF-8; UTF-16 appears only at the platform's
// edge (Win32 calls, registered format names).
#pragma once

#include <string>
#include <string_view>

std::string Utf16ToUtf8(std::u16string_view text);
// The code point whose UTF-8 sequence starts at text[at] and the sequence's
// length; 0 when no valid sequence starts there.
std::size_t NextUtf8(std::string_view text, std::size_t at, char32_t& c);
// One code point (below 0x110000) appended as UTF-8.
void AppendUtf8(std::string& out, char32_t c);
std::u16string Utf8ToUtf16(std::string_view text);

// Windows' WCHAR is a 16-bit wchar_t there and char16_t in our own layer.
template <typename Char16>
    requires(sizeof(Char16) == 2)
std::string Utf16ToUtf8(const Char16* text, std::size_t length)
{
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

#ifdef _WIN32
// Win32's wide strings.
std::wstring WideText(std::string_view text);
std::string Utf8Text(std::wstring_view text);
#endif
