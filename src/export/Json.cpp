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

namespace {

// Read in All Media mode: the medium the bytes came from and the entry's
// index (a virtual file's), which the rows of other reads never carried.
std::string ReadMembers(const TDropFormatInfo& entry)
{
    std::string medium = entry.ReadMediumText();
    if (medium.empty())
        return {};
    return ",\"read_from\":" + JsonString(medium) +
           (entry.FmtEtc().lindex == -1 ? "" : ",\"lindex\":" + std::to_string(entry.FmtEtc().lindex));
}

} // namespace

std::string JsonEntryMembers(const TDropFormatInfo& entry)
{
    TFormatRow row = FormatRowOf(entry);
    const std::string exact = entry.ExactName();
    // A name that is not UTF-8 has no JSON string; index.json adds its bytes.
    const bool cut = exact != row.Name && IsUtf8(exact);
    return "\"name\":" + JsonString(row.Name) + ",\"media\":" + JsonString(row.Tymed) +
           ",\"aspect\":" + JsonString(row.Aspect) + ",\"size\":" + std::to_string(entry.Size()) +
           (cut ? ",\"" + std::string(kJsonExactName) + "\":" + JsonString(exact) : "") +
           (row.Failure.empty() ? "" : ",\"error\":" + JsonString(row.Failure)) +
           (row.Note.empty() ? "" : ",\"note\":" + JsonString(row.Note)) + ReadMembers(entry);
}

std::string JsonReadEntryMembers(const TDropFormatInfo& entry)
{
    return JsonEntryMembers(entry) + (entry.Took() ? ",\"ms\":" + std::to_string(entry.Took()->count()) : "");
}
