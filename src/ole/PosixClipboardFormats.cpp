// Registered clipboard format names. Like Windows' atoms, names compare
// without regard to case and keep the spelling of their first registration;
// X atoms and MIME types do not, so the desktop's names get numbers of their
// own for every spelling.
#include "ole/PosixOle.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

char16_t FoldCase(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - u'a' + u'A');
    // Latin-1 small letters, except the multiplication-sign slot and ÿ.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 0x20);
    return c;
}

struct Registry {
    std::mutex mutex;
    std::vector<std::u16string> names; // index + kFirstRegistered = format
    std::unordered_map<std::u16string, UINT> byFoldedName;
    std::unordered_map<std::u16string, UINT> byExactName;

    // A new number for name; 0 once the numbers are used up.
    UINT Add(std::u16string name, std::u16string folded)
    {
        UINT format = kFirstRegistered + static_cast<UINT>(names.size());
        if (format > kLastRegistered)
            return 0;
        names.push_back(name);
        byExactName.emplace(std::move(name), format);
        byFoldedName.emplace(std::move(folded), format); // keeps the first spelling's number
        return format;
    }
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

UINT RegisterClipboardFormatW(LPCWSTR lpszFormat)
{
    if (!lpszFormat || !*lpszFormat)
        return 0;
    std::u16string name(lpszFormat);
    std::u16string folded = name;
    for (auto& c : folded)
        c = FoldCase(c);

    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (auto found = registry.byFoldedName.find(folded); found != registry.byFoldedName.end())
        return found->second;
    return registry.Add(std::move(name), std::move(folded));
}

UINT RegisterCaseSensitiveClipboardFormatW(LPCWSTR lpszFormat)
{
    if (!lpszFormat || !*lpszFormat)
        return 0;
    std::u16string name(lpszFormat);
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (auto found = registry.byExactName.find(name); found != registry.byExactName.end())
        return found->second;
    std::u16string folded = name;
    for (auto& c : folded)
        c = FoldCase(c);
    return registry.Add(std::move(name), std::move(folded));
}

// Copies at most cchMaxCount - 1 characters and a terminating zero; returns
// the characters copied, or 0 for a number that names no registered format.
int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount)
{
    if (!lpszFormatName || cchMaxCount <= 0 || format < kFirstRegistered)
        return 0;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::size_t index = format - kFirstRegistered;
    if (index >= registry.names.size())
        return 0;
    const std::u16string& name = registry.names[index];
    std::size_t count = std::min(name.size(), static_cast<std::size_t>(cchMaxCount - 1));
    name.copy(lpszFormatName, count);
    lpszFormatName[count] = 0;
    return static_cast<int>(count);
}
