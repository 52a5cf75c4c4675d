#include "core/CaseFold.h"

#include "core/Utf.h"

#ifdef _WIN32
#include <windows.h>

#include <stdexcept>
#else
#include <unicode/uchar.h>
#endif

#ifdef _WIN32
// The system's own upper-casing, the one its file systems compare names by.
std::string CaseInsensitiveKey(std::string_view name)
{
    std::wstring wide = WideText(name);
    if (wide.empty())
        return {};
    int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()),
                               nullptr, 0, nullptr, nullptr, 0);
    std::wstring upper(static_cast<std::size_t>(length), L'\0');
    if (length <= 0 || LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                                     static_cast<int>(wide.size()), upper.data(), length, nullptr, nullptr, 0) != length)
        throw std::runtime_error("LCMapStringEx could not upper-case a name");
    return Utf8Text(upper);
}
#else
// ICU's simple upper-case mapping, code point by code point, as the Windows
// file systems' upper-case table maps them.
std::string CaseInsensitiveKey(std::string_view name)
{
    std::string key;
    key.reserve(name.size());
    for (std::size_t at = 0; at < name.size();)
        AppendUtf8(key, static_cast<char32_t>(u_toupper(static_cast<UChar32>(NextUtf8(name, at)))));
    return key;
}
#endif
