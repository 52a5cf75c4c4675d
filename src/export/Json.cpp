#include "export/Json.h"

#include "core/Utf.h"
#include "inspect/FormatRow.h"

std::string JsonString(std::string_view text)
{
    std::string json = "\"";
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = NextUtf8(text, at);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            static constexpr char kDigits[] = "0123456789abcdef";
            json += "\\u00";
            json += kDigits[c >> 4];
            json += kDigits[c & 15];
        } else {
            AppendUtf8(json, c);
        }
    }
    return json + "\"";
}

std::string JsonEntryMembers(const TDropFormatInfo& entry)
{
    TFormatRow row = FormatRowOf(entry);
    const std::string exact = entry.ExactName();
    // A name that is not UTF-8 has no JSON string; index.json adds its bytes.
    const bool cut = exact != row.Name && IsUtf8(exact);
    return "\"name\":" + JsonString(row.Name) + ",\"media\":" + JsonString(row.Tymed) +
           ",\"aspect\":" + JsonString(row.Aspect) + ",\"size\":" + row.Size +
           (cut ? ",\"" + std::string(kJsonExactName) + "\":" + JsonString(exact) : "") +
           (row.Failure.empty() ? "" : ",\"error\":" + JsonString(row.Failure)) +
           (row.Note.empty() ? "" : ",\"note\":" + JsonString(row.Note));
}
