#include "export/Json.h"

#include "core/Utf.h"
#include "inspect/DropFormatInfo.h"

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
    return "\"name\":" + JsonString(entry.FormatName()) + ",\"media\":" + JsonString(entry.TymedString()) +
           ",\"aspect\":" + JsonString(entry.AspectString()) + ",\"size\":" + std::to_string(entry.Size()) +
           (entry.FailureText().empty() ? "" : ",\"error\":" + JsonString(entry.FailureText()));
}
