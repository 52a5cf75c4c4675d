// CF_HDROP: a DROPFILES header, then from byte pFiles a list of paths, each
// ended by a NUL and the list by one more, in UTF-16 when fWide says so.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/TextCodecs.h"

#include <string>

namespace {

// Turns a DROPFILES block into report fields and a body with one path per line. DecodeHdrop reads
// the header, slices the block at pFiles, has CheckWidth compare fWide with the bytes, then walks
// the list one code unit at a time with UnitIsNul. Damage becomes warnings on the entry; a short
// header or a pFiles past the end stops the decode, and the fields gathered so far are still
// returned. Positions in the list are relative to pFiles, so filesAt is added back wherever an
// offset is reported.
constexpr const char* kNames[] = {"CF_HDROP"};

constexpr std::uint32_t kDropFilesSize = 20;

// Does no bounds check: at + unit must not exceed the size. DecodeHdrop keeps to this by rounding
// the list down to whole units.
bool UnitIsNul(TByteSpan bytes, std::size_t at, std::size_t unit)
{
    return bytes[at] == 0 && (unit == 1 || bytes[at + 1] == 0);
}

// The flag and the bytes disagree often enough to be worth a word: "C\0:\0"
// read as ANSI, or "C:" read as UTF-16.
void CheckWidth(TByteSpan list, std::uint64_t at, bool wide, TDecodedEntry& entry)
{
    if (list.size() < 4)
        return;
    bool looksWide = list[0] != 0 && list[1] == 0 && list[2] != 0 && list[3] == 0;
    // "C:" is 43 3A, both printable, while the same text in UTF-16 is 43 00 3A 00. A match only
    // adds a warning; the encoding still follows fWide.
    bool looksNarrow = list[0] >= 0x20 && list[0] < 0x7F && list[1] >= 0x20 && list[1] < 0x7F;
    if (!wide && looksWide)
        AddWarning(entry, at, "fWide says ANSI, but the list looks like UTF-16");
    else if (wide && looksNarrow)
        AddWarning(entry, at, "fWide says UTF-16, but the list looks like single-byte text");
}

} // namespace

std::vector<std::string> HdropNames() { return {std::begin(kNames), std::end(kNames)}; }

bool IsHdrop(std::string_view formatName) { return NamedIn(kNames, formatName); }

TDecodedEntry DecodeHdrop(std::string_view, TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Dropped files (DROPFILES)";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::uint32_t filesAt = 0, x = 0, y = 0, nonClient = 0, wide = 0;
    if (!ReadLe32(bytes, 0, filesAt) || !ReadLe32(bytes, 4, x) || !ReadLe32(bytes, 8, y) ||
        !ReadLe32(bytes, 12, nonClient) || !ReadLe32(bytes, 16, wide)) {
        AddWarning(entry, 0, "truncated DROPFILES header: " + BytesText(bytes.size()) + " where " +
                                 std::to_string(kDropFilesSize) + " are needed");
        return entry;
    }
    AddOffsetField(entry, "pFiles", std::to_string(filesAt), filesAt);
    // The coordinates are signed: a raw 0xFFFFFFFF prints as -1.
    std::string point = std::to_string(static_cast<std::int32_t>(x)) + ", " + std::to_string(static_cast<std::int32_t>(y));
    AddField(entry, "pt", point.insert(0, "(") + ")");
    AddField(entry, "fNC", nonClient ? "TRUE: pt is in screen coordinates (non-client area)" : "FALSE: pt is in client coordinates");
    TTextEncoding encoding = wide ? TTextEncoding::Utf16LE : TTextEncoding::Windows1252;
    std::string wideText = wide ? "TRUE" : "FALSE";
    if (wide > 1)
        wideText += " (" + std::to_string(wide) + ")";
    AddField(entry, "fWide", wideText + ": names in " + EncodingName(encoding));
    // A pFiles equal to the size passes and gives an empty list; anything larger has to stop here,
    // because subspan may not start past the end.
    if (filesAt > bytes.size()) {
        AddWarning(entry, 0, "pFiles (" + std::to_string(filesAt) + ") lies " + BytesText(filesAt - bytes.size()) +
                                 " past the end of the " + BytesText(bytes.size()) + " block");
        return entry;
    }
    if (filesAt < kDropFilesSize)
        AddWarning(entry, 0, "pFiles (" + std::to_string(filesAt) + ") points into the 20-byte header");

    std::size_t unit = CodeUnitSize(encoding);
    TByteSpan list = bytes.subspan(filesAt);
    CheckWidth(list, filesAt, wide != 0, entry);
    std::uint64_t files = 0;
    // Drops a trailing half unit: 7 bytes of UTF-16 are walked as 6.
    std::size_t at = 0, end = list.size() / unit * unit;
    bool closed = false;
    while (at < end) {
        std::size_t nameEnd = at;
        while (nameEnd < end && !UnitIsNul(list, nameEnd, unit))
            nameEnd += unit;
        // An empty name closes the list. In "A\0B\0\0" the names start at 0 and 2, and the walk
        // stops at 4 with two files counted.
        if (nameEnd == at && nameEnd < end) {
            closed = true;
            break;
        }
        ++files;
        // Past the limit, names are still counted but no longer added to the body.
        if (entry.Body.size() < kDecodedTextLimit) {
            AppendDecodedText(list.subspan(at, nameEnd - at), encoding, filesAt + at, entry, entry.Body);
            entry.Body += '\n';
        }
        if (nameEnd == end)
            break;
        at = nameEnd + unit;
    }
    AddField(entry, "Files", std::to_string(files));
    // When closed, at is still on the closing NUL, so at + unit is the first byte after the list.
    if (!closed)
        AddWarning(entry, bytes.size(), "the list is not closed by an empty name (a double NUL)");
    else if (filesAt + at + unit < bytes.size())
        AddField(entry, "After the list", BytesText(bytes.size() - (filesAt + at + unit)));
    return entry;
}
