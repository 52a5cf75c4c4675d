// Office documents handed over whole, as zips: the members listed from the
// central directory with their sizes, and content.xml (else the first XML
// member) shown as text.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/MediaType.h"
#include "decode/TextCodecs.h"

#include <algorithm>
#include <string>
#include <zlib.h>

namespace {

constexpr const char* kNames[] = {"Embed Source", "Star Embed Source (XML)", "Star Embed Source", "application/zip"};
// Tested with starts_with, so one entry covers a family:
// application/vnd.oasis.opendocument.spreadsheet falls under the second.
constexpr const char* kMediaPrefixes[] = {"application/x-openoffice-embed-source",
                                          "application/vnd.oasis.opendocument.",
                                          "application/vnd.openxmlformats-officedocument."};

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;

// What one central directory record claims about a member. LocalOffset counts from the start of
// the entry, and nothing here is checked against the member's data until PackedBytes.
struct TMember {
    std::string Name;
    std::uint16_t Method = 0;
    std::uint32_t Packed = 0;
    std::uint32_t Size = 0;
    std::uint32_t LocalOffset = 0;
};

// The end record sits in the last 22 bytes plus at most a 64 KiB comment.
bool FindEnd(TByteSpan bytes, std::size_t& at)
{
    if (bytes.size() < kEndSize)
        return false;
    const std::size_t last = bytes.size() - kEndSize;
    const std::size_t first = last > 0xFFFF ? last - 0xFFFF : 0;
    // Runs from the last possible position back to first, both included; the test comes before the
    // decrement, so first may be 0. For 100,000 bytes it tries 99,978 down to 34,443.
    for (std::size_t i = last + 1; i-- > first;) {
        std::uint32_t signature = 0;
        if (ReadLe32(bytes, i, signature) && signature == kEndSignature) {
            at = i;
            return true;
        }
    }
    return false;
}

// The caller must have checked that the name lies inside the entry. Passing at as the base makes a
// warning about a bad byte point into the entry rather than into the name.
std::string MemberName(TByteSpan bytes, std::size_t at, std::size_t length, bool utf8, TDecodedEntry& entry)
{
    std::string name;
    AppendDecodedText(bytes.subspan(at, length), utf8 ? TTextEncoding::Utf8 : TTextEncoding::Oem437, at, entry, name);
    return name;
}

const char* MethodName(std::uint16_t method)
{
    switch (method) {
    case 0: return "stored";
    case 8: return "deflated";
    default: return "packed by an unknown method";
    }
}

// Walks the records one after another from the offset in the end record, since a record's length
// is known only from its own fields. Stops at the first broken record and returns the members read
// so far, so that one of them can still be shown.
std::vector<TMember> ReadCentralDirectory(TByteSpan bytes, std::size_t end, TDecodedEntry& entry)
{
    std::uint16_t count = 0;
    std::uint32_t offset = 0;
    ReadLe16(bytes, end + 10, count);
    ReadLe32(bytes, end + 16, offset);
    AddField(entry, "Members", std::to_string(count));
    if (count == 0xFFFF || offset == 0xFFFFFFFF)
        AddWarning(entry, end, "a zip64 archive: its larger records are not read here");
    std::vector<TMember> members;
    // 64 bits wide, so adding lengths to an offset near 4 GiB cannot wrap.
    std::uint64_t at = offset;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t signature = 0;
        std::uint16_t flags = 0, nameLength = 0, extraLength = 0, commentLength = 0;
        TMember member;
        if (!ReadLe32(bytes, at, signature) || signature != kCentralSignature || at + kCentralSize > bytes.size()) {
            AddWarning(entry, i == 0 ? end + 16 : std::min<std::uint64_t>(at, bytes.size()),
                       "member " + std::to_string(i + 1) + " of " + std::to_string(count) +
                           ": no central directory record at " + std::to_string(at));
            break;
        }
        ReadLe16(bytes, at + 8, flags);
        ReadLe16(bytes, at + 10, member.Method);
        ReadLe32(bytes, at + 20, member.Packed);
        ReadLe32(bytes, at + 24, member.Size);
        ReadLe16(bytes, at + 28, nameLength);
        ReadLe16(bytes, at + 30, extraLength);
        ReadLe16(bytes, at + 32, commentLength);
        ReadLe32(bytes, at + 42, member.LocalOffset);
        if (at + kCentralSize + nameLength > bytes.size()) {
            AddWarning(entry, at, "the name of member " + std::to_string(i + 1) + " runs past the entry");
            break;
        }
        // Flag bit 0x0800 marks the name as UTF-8; without it the name is taken as OEM 437.
        member.Name = MemberName(bytes, static_cast<std::size_t>(at) + kCentralSize, nameLength, flags & 0x0800, entry);
        // The limit only shortens the listing; the member is still kept below, so ShownMember can
        // find a content.xml beyond it.
        if (members.size() < kDecodedItemLimit)
            AddField(entry, member.Name,
                     BytesText(member.Size) + ", " + MethodName(member.Method) +
                         (member.Method ? " to " + BytesText(member.Packed) : std::string()));
        members.push_back(std::move(member));
        // Example: a record named content.xml with no extra field or comment moves at by 46 + 11 =
        // 57 bytes.
        at += kCentralSize + nameLength + extraLength + commentLength;
    }
    if (members.size() > kDecodedItemLimit)
        AddField(entry, "Members not listed", std::to_string(members.size() - kDecodedItemLimit));
    return members;
}

// Two passes, so that content.xml wins wherever it stands in the directory. The result points into
// members and is valid only as long as that vector; null when no name ends in .xml.
const TMember* ShownMember(const std::vector<TMember>& members)
{
    for (const auto& member : members)
        if (member.Name == "content.xml")
            return &member;
    for (const auto& member : members)
        if (LowerAscii(member.Name).ends_with(".xml"))
            return &member;
    return nullptr;
}

// The member's bytes as they are stored, or null with a warning.
bool PackedBytes(TByteSpan bytes, const TMember& member, TByteSpan& packed, TDecodedEntry& entry)
{
    std::uint32_t signature = 0;
    std::uint16_t nameLength = 0, extraLength = 0;
    const std::size_t at = member.LocalOffset;
    if (!ReadLe32(bytes, at, signature) || signature != kLocalSignature || !ReadLe16(bytes, at + 26, nameLength) ||
        !ReadLe16(bytes, at + 28, extraLength)) {
        AddWarning(entry, std::min(at, bytes.size()), member.Name + ": no local header at " + std::to_string(at));
        return false;
    }
    // The local header has its own name and extra lengths, which may differ from the central ones,
    // so the data's start is computed from these.
    const std::uint64_t data = std::uint64_t{at} + kLocalSize + nameLength + extraLength;
    // The first test keeps the subtraction from wrapping. Packed comes from the central directory,
    // as a local header may leave its sizes zero when they follow the data.
    if (data > bytes.size() || member.Packed > bytes.size() - data) {
        AddWarning(entry, at, member.Name + ": its data runs past the entry");
        return false;
    }
    packed = bytes.subspan(static_cast<std::size_t>(data), member.Packed);
    return true;
}

// At most kDecodedTextLimit bytes of the member, whatever its header claims.
bool Unpacked(TByteSpan packed, const TMember& member, std::string& text, std::uint64_t offset, TDecodedEntry& entry)
{
    if (member.Method == 0) {
        text.assign(packed.begin(),
                    packed.begin() + static_cast<std::ptrdiff_t>(std::min(packed.size(), kDecodedTextLimit)));
        return true;
    }
    if (member.Method != 8) {
        AddWarning(entry, offset, member.Name + ": " + MethodName(member.Method));
        return false;
    }
    // The claimed size caps the output; at least one byte is kept so that inflate has room to
    // write even for a claim of 0.
    text.resize(std::min<std::size_t>(std::max<std::size_t>(member.Size, 1), kDecodedTextLimit));
    z_stream stream{};
    // Negative window bits mean raw deflate: a zip member has no zlib header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(packed.size(), 0xFFFFFFFFu));
    stream.next_out = reinterpret_cast<Bytef*>(text.data());
    stream.avail_out = static_cast<uInt>(text.size());
    const int result = inflate(&stream, Z_FINISH);
    text.resize(stream.total_out);
    inflateEnd(&stream);
    // Z_BUF_ERROR is expected when the output limit is reached or the input stops short; what was
    // unpacked is then shown.
    if (result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK) {
        AddWarning(entry, offset, member.Name + ": the deflated data is damaged after " + BytesText(text.size()));
        // Text unpacked before the damage is still worth showing; with none the member is dropped.
        return !text.empty();
    }
    return true;
}

void ShowMember(TByteSpan bytes, const std::vector<TMember>& members, TDecodedEntry& entry)
{
    const TMember* shown = ShownMember(members);
    if (!shown)
        return;
    TByteSpan packed;
    std::string text;
    if (!PackedBytes(bytes, *shown, packed, entry) ||
        !Unpacked(packed, *shown, text, static_cast<std::uint64_t>(packed.data() - bytes.data()), entry))
        return;
    AddField(entry, "Shown", shown->Name + (text.size() < shown->Size ? ", its first " + BytesText(text.size()) : ""));
    // The member's own bytes have no offset in the entry once inflated.
    TDecodedEntry faults;
    AppendDecodedText({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, TTextEncoding::Utf8, 0, faults,
                      entry.Body);
    // A bad byte has no position in the entry, so the warning points to the packed data and
    // carries only the first fault's text.
    if (!faults.Warnings.empty() || faults.WarningsNotListed)
        AddWarning(entry, static_cast<std::uint64_t>(packed.data() - bytes.data()),
                   shown->Name + " is not valid UTF-8: " + faults.Warnings.front().Text);
}

} // namespace

std::vector<std::string> OfficeZipNames()
{
    std::vector<std::string> names(std::begin(kNames), std::end(kNames));
    names.insert(names.end(),
                 {"application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source (XML)\"",
                  "application/vnd.oasis.opendocument.spreadsheet"});
    return names;
}

bool IsOfficeZip(std::string_view formatName)
{
    if (NamedIn(kNames, formatName))
        return true;
    const std::string type = ParseMediaType(formatName).Type;
    return std::any_of(std::begin(kMediaPrefixes), std::end(kMediaPrefixes),
                       [&](const char* prefix) { return type.starts_with(prefix); });
}

TDecodedEntry DecodeOfficeZip(std::string_view, TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Zip archive";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::size_t end = 0;
    if (!FindEnd(bytes, end)) {
        AddWarning(entry, bytes.size(), "no end of central directory record: not a whole zip");
        return entry;
    }
    // The directory is read as an argument, before ShowMember runs, so the member list precedes
    // the Shown field.
    ShowMember(bytes, ReadCentralDirectory(bytes, end, entry), entry);
    return entry;
}
