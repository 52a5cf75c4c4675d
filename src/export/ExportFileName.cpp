#include "export/ExportFileName.h"

#include "core/CaseFold.h"
#include "core/Utf.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr char32_t kNotUtf8 = 0xFFFD;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return AsciiLower(c); });
    return lower;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Characters that would leave the folder, that Windows refuses in a name,
// or that make a name display as something other than what it is.
bool IsUnsafe(char32_t c)
{
    static constexpr std::string_view kRefused = "/\\:*?\"<>|";
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) ||
           (c < 0x80 && kRefused.find(static_cast<char>(c)) != kRefused.npos) ||
           c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Each code point kept or replaced by '_'; a byte that is not UTF-8 is
// replaced as well, since Windows could not name the file after it.
std::string ReplaceUnsafe(std::string_view name)
{
    std::string safe;
    for (std::size_t at = 0; at < name.size();) {
        char32_t c = NextUtf8(name, at);
        AppendUtf8(safe, c == kNotUtf8 || IsUnsafe(c) ? U'_' : c);
    }
    return safe;
}

std::string CollapseDots(const std::string& name)
{
    std::string collapsed;
    for (char c : name)
        if (c != '.' || collapsed.empty() || collapsed.back() != '.')
            collapsed += c;
    return collapsed;
}

// Windows drops trailing dots and spaces; a leading dot hides a file on Linux.
std::string TrimDotsAndSpaces(const std::string& name)
{
    std::size_t first = name.find_first_not_of(". ");
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(". ") - first + 1);
}

// Cut at a code point boundary: the name is valid UTF-8 by now.
std::string Capped(std::string name, std::size_t maxBytes)
{
    if (name.size() <= maxBytes)
        return name;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<std::uint8_t>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

// CON, NUL, COM1 and the rest name devices on Windows whatever follows
// their first dot, and in any letter case; Windows reads the superscript
// digits ¹ ² ³ after COM and LPT as digits too.
bool IsReservedOnWindows(const std::string& name)
{
    static constexpr std::array<std::string_view, 6> kDevices = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    std::string base = AsciiLower(name.substr(0, name.find('.')));
    base.erase(base.find_last_not_of(' ') + 1);
    if (std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end())
        return true;
    if (!StartsWith(base, "com") && !StartsWith(base, "lpt"))
        return false;
    std::string_view number = std::string_view(base).substr(3);
    static constexpr std::array<std::string_view, 3> kSuperscripts = {"\u00B9", "\u00B2", "\u00B3"};
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') ||
           std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}

} // namespace

std::string DefaultExtension(std::string_view formatName)
{
    std::string name = AsciiLower(formatName.substr(0, formatName.find(';')));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    static constexpr struct {
        std::string_view name;
        std::string_view extension;
    } kKnown[] = {
        {"html format", ".html"}, {"text/html", ".html"},     {"png", ".png"},           {"image/png", ".png"},
        {"cf_text", ".txt"},      {"cf_oemtext", ".txt"},     {"cf_unicodetext", ".txt"}, {"utf8_string", ".txt"},
        {"string", ".txt"},       {"text", ".txt"},           {"image/bmp", ".bmp"},
        {"image/x-bmp", ".bmp"},  {"image/x-ms-bmp", ".bmp"},
    };
    for (const auto& known : kKnown)
        if (name == known.name)
            return std::string(known.extension);
    return StartsWith(name, "text/") ? ".txt" : ".bin";
}

std::string SafeFileStem(std::string_view formatName)
{
    std::string stem = TrimDotsAndSpaces(CollapseDots(ReplaceUnsafe(formatName)));
    stem = TrimDotsAndSpaces(Capped(stem, kMaxStemBytes));
    if (stem.empty())
        return "entry";
    if (IsReservedOnWindows(stem))
        stem = "_" + stem;
    return stem;
}

std::string DefaultFileName(std::string_view formatName)
{
    return SafeFileStem(formatName) + DefaultExtension(formatName);
}

void TExportFileNames::Reserve(const std::string& name) { FTaken.insert(CaseInsensitiveKey(name)); }

std::string TExportFileNames::Next(std::string_view formatName)
{
    return Claim(SafeFileStem(formatName), DefaultExtension(formatName));
}

std::string TExportFileNames::NextFile(std::string_view fileName)
{
    constexpr std::size_t kMaxExtension = 16;
    const std::size_t dot = fileName.rfind('.');
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : fileName.substr(dot + 1);
    const bool plain = !extension.empty() && extension.size() <= kMaxExtension &&
                       std::all_of(extension.begin(), extension.end(), [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                       });
    if (!plain)
        return Claim(SafeFileStem(fileName), ".bin");
    std::string dotted(1, '.');
    dotted.append(extension);
    return Claim(SafeFileStem(fileName.substr(0, dot)), dotted);
}

std::string TExportFileNames::Claim(const std::string& stem, const std::string& extension)
{
    std::string name = stem + extension;
    for (unsigned number = 2; FTaken.count(CaseInsensitiveKey(name)); ++number)
        name = stem + " (" + std::to_string(number) + ")" + extension;
    FTaken.insert(CaseInsensitiveKey(name));
    return name;
}
