// Registered clipboard format names. Like Windows' atoms, names compare
// without regard to case and keep the spelling of their first registration;
// X atoms and MIME types do not, so the desktop's names get numbers of their
// own for every spelling, held only while something uses them.
#include "ole/PosixOle.h"

#include <algorithm>
#include <mutex>
#include <optional>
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
    struct TName {
        std::u16string name;
        std::u16string folded;
        std::size_t holders = 0;
        bool kept = false; // registered case-insensitively: never freed
    };

    std::mutex mutex;
    std::vector<std::optional<TName>> names; // index + kFirstRegistered = format
    std::vector<UINT> freed;                 // numbers free for new names
    std::unordered_map<std::u16string, UINT> byFoldedName;
    std::unordered_map<std::u16string, UINT> byExactName;

    TName* Find(UINT format)
    {
        if (format < kFirstRegistered || format - kFirstRegistered >= names.size())
            return nullptr;
        auto& entry = names[format - kFirstRegistered];
        return entry ? &*entry : nullptr;
    }

    // A new number for name; 0 once the numbers are used up.
    UINT Add(std::u16string name, std::u16string folded)
    {
        UINT format;
        if (!freed.empty()) {
            format = freed.back();
            freed.pop_back();
        } else {
            format = kFirstRegistered + static_cast<UINT>(names.size());
            if (format > kLastRegistered)
                return 0;
            names.emplace_back();
        }
        byExactName.emplace(name, format);
        byFoldedName.emplace(folded, format); // keeps the first spelling's number
        names[format - kFirstRegistered] = TName{std::move(name), std::move(folded)};
        return format;
    }

    void Release(UINT format)
    {
        TName* entry = Find(format);
        if (!entry || entry->holders == 0 || --entry->holders != 0 || entry->kept)
            return;
        byExactName.erase(entry->name);
        if (auto found = byFoldedName.find(entry->folded); found != byFoldedName.end() && found->second == format)
            byFoldedName.erase(found);
        names[format - kFirstRegistered].reset();
        freed.push_back(format);
    }
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

std::u16string Folded(const std::u16string& name)
{
    std::u16string folded = name;
    for (auto& c : folded)
        c = FoldCase(c);
    return folded;
}

} // namespace

UINT RegisterClipboardFormatW(LPCWSTR lpszFormat)
{
    if (!lpszFormat || !*lpszFormat)
        return 0;
    std::u16string name(lpszFormat);
    std::u16string folded = Folded(name);

    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    UINT format;
    if (auto found = registry.byFoldedName.find(folded); found != registry.byFoldedName.end())
        format = found->second;
    else
        format = registry.Add(std::move(name), std::move(folded));
    if (Registry::TName* entry = registry.Find(format))
        entry->kept = true;
    return format;
}

UINT RegisterCaseSensitiveClipboardFormatW(LPCWSTR lpszFormat)
{
    if (!lpszFormat || !*lpszFormat)
        return 0;
    std::u16string name(lpszFormat);
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    UINT format;
    if (auto found = registry.byExactName.find(name); found != registry.byExactName.end())
        format = found->second;
    else
        format = registry.Add(name, Folded(name));
    if (Registry::TName* entry = registry.Find(format))
        ++entry->holders;
    return format;
}

void ReleaseClipboardFormat(UINT format)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.Release(format);
}

// Copies at most cchMaxCount - 1 characters and a terminating zero; returns
// the characters copied, or 0 for a number that names no registered format.
int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount)
{
    if (!lpszFormatName || cchMaxCount <= 0 || format < kFirstRegistered)
        return 0;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const Registry::TName* entry = registry.Find(format);
    if (!entry)
        return 0;
    const std::u16string& name = entry->name;
    std::size_t count = std::min(name.size(), static_cast<std::size_t>(cchMaxCount - 1));
    name.copy(lpszFormatName, count);
    lpszFormatName[count] = 0;
    return static_cast<int>(count);
}
