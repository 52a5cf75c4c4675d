// A link as browsers offer it beside the page's text: Firefox's UTF-16
// "URL, line break, title", Netscape's older 8-bit form of the same, and
// Chromium's source URL.
#include "core/Utf.h"
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/TextCodecs.h"

#include <algorithm>
#include <string>

namespace {

struct TUrlName {
    const char* Name;
    bool Utf16;
    bool Titled; // a second line holds the title
};

constexpr TUrlName kUrlNames[] = {
    {"text/x-moz-url", true, true},       {"text/x-moz-url-priv", true, false}, {"text/x-moz-url-data", true, false},
    {"text/x-moz-url-desc", true, false}, {"_NETSCAPE_URL", false, true},       {"chromium/x-source-url", false, false},
};

const TUrlName* UrlName(std::string_view formatName)
{
    for (const auto& named : kUrlNames)
        if (EqualsIgnoringCase(formatName, named.Name))
            return &named;
    return nullptr;
}

// UTF-16 takes its byte order from a mark and is little-endian without
// one; 8-bit links are UTF-8 when they are valid UTF-8, else Latin-1.
TTextEncoding ChooseEncoding(const TUrlName& named, TByteSpan bytes, std::size_t& mark)
{
    mark = 0;
    if (!named.Utf16)
        return IsUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()}) ? TTextEncoding::Utf8
                                                                                   : TTextEncoding::Latin1;
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        mark = 2;
        return TTextEncoding::Utf16BE;
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        mark = 2;
    return TTextEncoding::Utf16LE;
}

} // namespace

std::vector<std::string> BrowserUrlNames() { return NamesOf(kUrlNames); }

bool IsBrowserUrl(std::string_view formatName) { return UrlName(formatName) != nullptr; }

TDecodedEntry DecodeBrowserUrl(std::string_view formatName, TByteSpan bytes)
{
    const TUrlName& named = *UrlName(formatName);
    TDecodedEntry entry;
    entry.Title = "Link";
    std::size_t mark = 0;
    const TTextEncoding encoding = ChooseEncoding(named, bytes, mark);
    AddField(entry, "Encoding", EncodingName(encoding));
    AddField(entry, "Size", BytesText(bytes.size()));
    // The terminator some owners add is left out, not shown as a NUL.
    const std::size_t unit = CodeUnitSize(encoding);
    std::size_t end = mark + (bytes.size() - mark) / unit * unit;
    while (end >= mark + unit &&
           std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(end - unit),
                       bytes.begin() + static_cast<std::ptrdiff_t>(end), [](std::uint8_t b) { return b == 0; }))
        end -= unit;
    if (end == mark + (bytes.size() - mark) / unit * unit)
        end = bytes.size(); // nothing left out: an odd last byte is marked by the decoding
    const TByteSpan text = bytes.subspan(mark, end - mark);
    const std::size_t shown = WholeCharacterPrefix(text, encoding, kDecodedTextLimit);
    AppendDecodedText(text.first(shown), encoding, mark, entry, entry.Body);
    if (shown < text.size())
        AddField(entry, "Shown", "the first " + BytesText(shown) + " of " + BytesText(text.size()));
    const std::string& body = entry.Body;
    const std::size_t lineBreak = body.find_first_of("\r\n");
    AddField(entry, "URL", body.substr(0, lineBreak));
    const std::size_t titleStart =
        lineBreak == std::string::npos ? lineBreak : body.find_first_not_of("\r\n", lineBreak);
    if (named.Titled && titleStart != std::string::npos)
        AddField(entry, "Title", body.substr(titleStart, body.find_first_of("\r\n", titleStart) - titleStart));
    return entry;
}
