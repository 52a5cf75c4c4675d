// Portable code keeps text as UTF-8; UTF-16 appears only at the platform's
// edge (Win32 calls, registered format names).
#pragma once

#include <string>
#include <string_view>

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// The code point at text[at], moving at past it; a malformed sequence gives
// U+FFFD and moves past one byte (a real U+FFFD moves past three).
char32_t NextUtf8(std::string_view text, std::size_t& at);
// One code point (below 0x110000) appended as UTF-8.
void AppendUtf8(std::string& out, char32_t c);
// True when text is well-formed UTF-8: no stray, overlong or surrogate
// sequences.
bool IsUtf8(std::string_view text);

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
