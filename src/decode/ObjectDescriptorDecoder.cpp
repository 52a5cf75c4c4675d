// Object descriptors: what an embedded or linked object is (class, aspect,
// extent, type and source), as OLE's OBJECTDESCRIPTOR and as the office
// suite's own binary record under an "-xml" name.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/MediaType.h"
#include "decode/TextCodecs.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kOleNames[] = {"Object Descriptor", "Link Source Descriptor"};
// The suite's own record, under its X11 type and its Windows name.
constexpr const char* kSuiteType = "application/x-openoffice-objectdescriptor-xml";
constexpr const char* kSuiteNames[] = {"Star Object Descriptor (XML)"};

// A name's bytes shown in its field; a hostile offset may point at megabytes.
constexpr std::size_t kNameLimit = 8192;

constexpr TFlagName kAspects[] = {
    {1, "DVASPECT_CONTENT"}, {2, "DVASPECT_THUMBNAIL"}, {4, "DVASPECT_ICON"}, {8, "DVASPECT_DOCPRINT"}};

std::string SignedText(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

// The fields both records share, from `at`: class id, aspect, extent and a point.
bool AddCommonFields(TByteSpan bytes, std::size_t at, const char* pointName, TDecodedEntry& entry)
{
    std::uint32_t aspect = 0, cx = 0, cy = 0, x = 0, y = 0;
    if (!ReadLe32(bytes, at + 32, y)) {
        AddWarning(entry, bytes.size(),
                   "truncated: " + BytesText(bytes.size()) + " where the record needs " + BytesText(at + 36) +
                       " at least");
        return false;
    }
    ReadLe32(bytes, at + 16, aspect);
    ReadLe32(bytes, at + 20, cx);
    ReadLe32(bytes, at + 24, cy);
    ReadLe32(bytes, at + 28, x);
    AddField(entry, "Class id", GuidText(bytes, at));
    AddField(entry, "Aspect", FlagsText(aspect, kAspects));
    AddField(entry, "Extent", SignedText(cx) + " × " + SignedText(cy) + " (0.01 mm)");
    AddField(entry, pointName, SignedText(x) + ", " + SignedText(y));
    return true;
}

// A NUL-terminated UTF-16 string at an offset from the record's start, the
// offset read at `field`; 0: none.
void AddOffsetString(TByteSpan bytes, std::size_t field, std::uint32_t offset, const char* name, TDecodedEntry& entry)
{
    if (offset == 0) {
        AddField(entry, name, "none");
        return;
    }
    if (offset >= bytes.size()) {
        AddWarning(entry, field, std::string(name) + ": its offset " + std::to_string(offset) + " is past the entry");
        return;
    }
    std::size_t end = offset;
    while (end + 1 < bytes.size() && (bytes[end] || bytes[end + 1]))
        end += 2;
    if (end + 1 >= bytes.size())
        AddWarning(entry, offset, std::string(name) + ": no terminating NUL");
    const TByteSpan units = bytes.subspan(offset, std::min(end, bytes.size()) - offset);
    const std::size_t shown = WholeCharacterPrefix(units, TTextEncoding::Utf16LE, kNameLimit);
    std::string text;
    AppendDecodedText(units.first(shown), TTextEncoding::Utf16LE, offset, entry, text);
    AddField(entry, name, shown < units.size() ? text + " … (" + BytesText(units.size()) + ")" : text);
}

TDecodedEntry DecodeOleDescriptor(TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Object descriptor (OBJECTDESCRIPTOR)";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::uint32_t size = 0, status = 0, typeName = 0, source = 0;
    if (!ReadLe32(bytes, 0, size) || !AddCommonFields(bytes, 4, "Drag point", entry))
        return entry;
    if (size != bytes.size())
        AddWarning(entry, 0, "cbSize says " + BytesText(size) + ", the entry holds " + BytesText(bytes.size()));
    if (!ReadLe32(bytes, 48, source)) {
        AddWarning(entry, bytes.size(), "truncated before the offsets of the names");
        return entry;
    }
    ReadLe32(bytes, 40, status);
    ReadLe32(bytes, 44, typeName);
    AddField(entry, "Status (OLEMISC)", HexText(status, 8));
    AddOffsetString(bytes, 44, typeName, "Type name", entry);
    AddOffsetString(bytes, 48, source, "Source", entry);
    return entry;
}

// A 16-bit length and that many bytes of UTF-8, moving `at` past them.
bool ReadSuiteString(TByteSpan bytes, std::size_t& at, const char* name, TDecodedEntry& entry)
{
    std::uint16_t length = 0;
    if (!ReadLe16(bytes, at, length) || length > bytes.size() - at - 2) {
        AddWarning(entry, at, std::string(name) + ": cut short");
        return false;
    }
    std::string text;
    AppendDecodedText(bytes.subspan(at + 2, length), TTextEncoding::Utf8, at + 2, entry, text);
    AddField(entry, name, text);
    at += 2u + length;
    return true;
}

// Size, class id, aspect, size, drag point, type name, display name, two
// signature words; little-endian.
TDecodedEntry DecodeSuiteDescriptor(TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Object descriptor (office suite)";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::uint32_t size = 0;
    if (!ReadLe32(bytes, 0, size) || !AddCommonFields(bytes, 4, "Drag start", entry))
        return entry;
    if (size != bytes.size())
        AddWarning(entry, 0, "its length says " + BytesText(size) + ", the entry holds " + BytesText(bytes.size()));
    std::size_t at = 40;
    if (!ReadSuiteString(bytes, at, "Type name", entry) || !ReadSuiteString(bytes, at, "Display name", entry))
        return entry;
    std::uint32_t first = 0, second = 0;
    if (ReadLe32(bytes, at, first) && ReadLe32(bytes, at + 4, second))
        AddField(entry, "Signature", HexText(first, 8) + " " + HexText(second, 8));
    return entry;
}

} // namespace

std::vector<std::string> ObjectDescriptorNames()
{
    std::vector<std::string> names(std::begin(kOleNames), std::end(kOleNames));
    names.push_back(std::string(kSuiteType) + ";windows_formatname=\"Star Object Descriptor (XML)\"");
    names.insert(names.end(), std::begin(kSuiteNames), std::end(kSuiteNames));
    return names;
}

bool IsObjectDescriptor(std::string_view formatName)
{
    return NamedIn(kOleNames, formatName) || NamedIn(kSuiteNames, formatName) ||
           ParseMediaType(formatName).Type == kSuiteType;
}

TDecodedEntry DecodeObjectDescriptor(std::string_view formatName, TByteSpan bytes)
{
    return NamedIn(kOleNames, formatName) ? DecodeOleDescriptor(bytes) : DecodeSuiteDescriptor(bytes);
}
