// Link entries (the office suite's x-openoffice-link, Windows' Link,
// OwnerLink and ObjectLink): application, document and item, each ended by
// a NUL, the three closed by one more.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/MediaType.h"
#include "decode/TextCodecs.h"

#include <string>

namespace {

// Splits a link block at its NULs and shows the parts as fields, with a warning wherever the block
// departs from that layout. IsLink accepts the plain Windows names as well as the office suite's
// MIME type, and LinkNames lists both kinds. DecodeLink asks IsOfficeLink again to choose the text
// encoding, so the format name, not the bytes, decides how the text is read.
constexpr const char* kWindowsLinkNames[] = {"Link", "OwnerLink", "ObjectLink"};
constexpr const char* kOfficeLinkType = "application/x-openoffice-link";
constexpr const char* kPartNames[] = {"Application", "Document", "Item"};

// Parameters are dropped before the comparison, so the type matches with or without
// windows_formatname.
bool IsOfficeLink(std::string_view formatName) { return ParseMediaType(formatName).Type == kOfficeLinkType; }

} // namespace

std::vector<std::string> LinkNames()
{
    std::vector<std::string> names(std::begin(kWindowsLinkNames), std::end(kWindowsLinkNames));
    names.emplace_back(std::string(kOfficeLinkType) + ";windows_formatname=\"Link\"");
    return names;
}

bool IsLink(std::string_view formatName) { return NamedIn(kWindowsLinkNames, formatName) || IsOfficeLink(formatName); }

TDecodedEntry DecodeLink(std::string_view formatName, TByteSpan bytes)
{
    // The office suite writes UTF-8 on X11; Windows' own links are ANSI.
    TTextEncoding encoding = IsOfficeLink(formatName) ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
    TDecodedEntry entry;
    entry.Title = "Link (application, document, item)";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::size_t at = 0, part = 0;
    // An empty part still counts. With "calc", "a.ods" and "A1" the parts start at 0, 5 and 11,
    // and at stops at 14, on the closing NUL.
    while (at < bytes.size() && part < std::size(kPartNames)) {
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] != 0)
            ++end;
        std::string value;
        AppendDecodedText(bytes.subspan(at, end - at), encoding, at, entry, value);
        AddField(entry, kPartNames[part++], value);
        if (end == bytes.size()) {
            // AddField has already advanced part, hence part - 1.
            AddWarning(entry, end, std::string(kPartNames[part - 1]) + " is not ended by a NUL");
            at = end;
            break;
        }
        at = end + 1;
    }
    // An Item that runs to the end of the block leaves part at 3, so the closing check below warns
    // as well.
    if (part < std::size(kPartNames))
        AddWarning(entry, at, "the link names " + std::to_string(part) + " of its 3 parts");
    else if (at >= bytes.size() || bytes[at] != 0)
        AddWarning(entry, at, "the three parts are not closed by a second NUL");
    else if (at + 1 < bytes.size())
        AddField(entry, "After the link", BytesText(bytes.size() - at - 1));
    return entry;
}
