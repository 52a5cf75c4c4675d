/*
 * Converts by way of std::u16string, whose units fit Windows' 16-bit wchar_t one for one.
 */
#include "win/WinText.h"

#include "core/Utf.h"

std::wstring WideText(std::string_view text)
{
    std::u16string wide = Utf8ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

std::string Utf8Text(std::wstring_view text) { return Utf16ToUtf8(text.data(), text.size()); }
