/*
 * Loads a file's version resource once, then answers queries from that copy. The constructor fills
 * FBlock and derives FTranslation, the key under which the strings are filed; StringValue needs
 * both and returns an empty string without them. FileVersion can still answer from the fixed
 * information when the string is absent.
 */
#include "win/ui/VersionInfo.h"

#include "window/WindowTexts.h"
#include "core/Utf.h"

#include <windows.h>

#include <cwchar>

TVersionInfo::TVersionInfo(const std::wstring& fileName)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(fileName.c_str(), &ignored);
    if (size == 0)
        return;
    FBlock.resize(size);
    if (!GetFileVersionInfoW(fileName.c_str(), 0, size, FBlock.data())) {
        // An empty block is the sign for "no version information" that the query methods test.
        FBlock.clear();
        return;
    }
    struct TTranslation {
        WORD language;
        WORD codePage;
    };
    TTranslation* translations = nullptr;
    UINT length = 0;
    if (VerQueryValueW(FBlock.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                       &length) &&
        length >= sizeof(TTranslation)) {
        // Eight hex digits and the terminator. Language 0x0409 with code page 0x04B0 gives
        // "040904B0".
        wchar_t digits[9];
        std::swprintf(digits, 9, L"%04X%04X", translations[0].language, translations[0].codePage);
        FTranslation = digits;
    }
}

std::string TVersionInfo::StringValue(const wchar_t* name) const
{
    if (FBlock.empty() || FTranslation.empty())
        return {};
    std::wstring path = L"\\StringFileInfo\\" + FTranslation + L"\\" + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    // VerQueryValueW only reads, but its block argument is not const.
    auto* block = const_cast<unsigned char*>(FBlock.data());
    if (!VerQueryValueW(block, path.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return {};
    // The reported length may include the terminating zero. The bounded search stops there, and
    // never reads past the length when no zero is stored.
    return Utf8Text(std::wstring_view(value, wcsnlen(value, length)));
}

std::string TVersionInfo::FileVersion() const
{
    std::string version = StringValue(L"FileVersion");
    // The string wins when present; with an empty block there is no fixed information to fall back
    // on either.
    if (!version.empty() || FBlock.empty())
        return version;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    auto* block = const_cast<unsigned char*>(FBlock.data());
    if (!VerQueryValueW(block, L"\\", reinterpret_cast<void**>(&fixed), &length) || length < sizeof *fixed)
        return {};
    return FileVersionFromFixedInfo(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}
