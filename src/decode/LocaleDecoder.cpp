// CF_LOCALE: the LCID of the keyboard layout the text was typed with.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"

#include <string>

namespace {

// Reads the first four bytes of the block as a little-endian LCID, looks it up in a small table
// and also splits it into its bit fields. The split does not depend on the lookup, so a locale
// outside the table still shows its language, sublanguage and sort order. A block that is too
// short yields its size and a warning, and bytes beyond the LCID are reported by size.
constexpr const char* kNames[] = {"CF_LOCALE"};

struct TLocaleName {
    // Compared with the full 32-bit LCID, so a value with sort order bits set finds no row:
    // 0x00010407 is not taken for 0x0407.
    std::uint16_t Lcid;
    const char* Tag;
    const char* Name;
};

// Codes must stay unique, because the lookup runs through the whole table and would keep the last
// match.
constexpr TLocaleName kLocales[] = {
    {0x0401, "ar-SA", "Arabic (Saudi Arabia)"},  {0x0404, "zh-TW", "Chinese (Taiwan)"},
    {0x0405, "cs-CZ", "Czech (Czechia)"},        {0x0406, "da-DK", "Danish (Denmark)"},
    {0x0407, "de-DE", "German (Germany)"},       {0x0408, "el-GR", "Greek (Greece)"},
    {0x0409, "en-US", "English (United States)"}, {0x040B, "fi-FI", "Finnish (Finland)"},
    {0x040C, "fr-FR", "French (France)"},        {0x040D, "he-IL", "Hebrew (Israel)"},
    {0x040E, "hu-HU", "Hungarian (Hungary)"},    {0x0410, "it-IT", "Italian (Italy)"},
    {0x0411, "ja-JP", "Japanese (Japan)"},       {0x0412, "ko-KR", "Korean (Korea)"},
    {0x0413, "nl-NL", "Dutch (Netherlands)"},    {0x0414, "nb-NO", "Norwegian Bokmål (Norway)"},
    {0x0415, "pl-PL", "Polish (Poland)"},        {0x0416, "pt-BR", "Portuguese (Brazil)"},
    {0x0418, "ro-RO", "Romanian (Romania)"},     {0x0419, "ru-RU", "Russian (Russia)"},
    {0x041D, "sv-SE", "Swedish (Sweden)"},       {0x041E, "th-TH", "Thai (Thailand)"},
    {0x041F, "tr-TR", "Turkish (Türkiye)"},      {0x0421, "id-ID", "Indonesian (Indonesia)"},
    {0x0422, "uk-UA", "Ukrainian (Ukraine)"},    {0x042A, "vi-VN", "Vietnamese (Vietnam)"},
    {0x0804, "zh-CN", "Chinese (China)"},        {0x0807, "de-CH", "German (Switzerland)"},
    {0x0809, "en-GB", "English (United Kingdom)"}, {0x080A, "es-MX", "Spanish (Mexico)"},
    {0x0816, "pt-PT", "Portuguese (Portugal)"},  {0x0C07, "de-AT", "German (Austria)"},
    {0x0C09, "en-AU", "English (Australia)"},    {0x0C0A, "es-ES", "Spanish (Spain)"},
    {0x0C0C, "fr-CA", "French (Canada)"},        {0x1009, "en-CA", "English (Canada)"},
    {0x007F, "", "invariant locale"},            {0x0400, "", "the user's default locale"},
    {0x0800, "", "the system's default locale"},
};

} // namespace

std::vector<std::string> LocaleNames() { return {std::begin(kNames), std::end(kNames)}; }

bool IsLocale(std::string_view formatName) { return NamedIn(kNames, formatName); }

TDecodedEntry DecodeLocale(std::string_view, TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Locale (LCID)";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::uint32_t lcid = 0;
    if (!ReadLe32(bytes, 0, lcid)) {
        AddWarning(entry, 0, "truncated: " + BytesText(bytes.size()) + " where the 4-byte LCID is needed");
        return entry;
    }
    AddField(entry, "LCID", HexText(lcid, 4) + " (" + std::to_string(lcid) + ")");
    const TLocaleName* known = nullptr;
    for (const auto& locale : kLocales)
        if (locale.Lcid == lcid)
            known = &locale;
    // A row with an empty tag shows its name alone, without the comma.
    AddField(entry, "Name", known ? (*known->Tag ? std::string(known->Tag) + ", " : std::string()) + known->Name
                                  : "not in this program's table of common locales");
    // The low 10 bits are the language and the next 6 the sublanguage: 0x0409 gives 0x09 and 1,
    // 0x0C0A gives 0x0A and 3.
    AddField(entry, "Primary language", HexText(lcid & 0x3FF, 2));
    AddField(entry, "Sublanguage", HexText((lcid >> 10) & 0x3F, 2));
    // Bits 16 to 19, so 0x00010407 has sort order 1.
    AddField(entry, "Sort order", std::to_string((lcid >> 16) & 0xF));
    // The top 12 bits belong to no field; shifting down and back up clears the rest, so the
    // warning shows them in place.
    if (lcid >> 20)
        AddWarning(entry, 0, "reserved bits are set: " + HexText(lcid >> 20 << 20, 8));
    if (bytes.size() > 4)
        AddField(entry, "After the LCID", BytesText(bytes.size() - 4));
    return entry;
}
