// "DropDescription": the image type and the two texts the drop target asks
// the shell to show under the cursor (%1 in the message takes the insert).
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/TextCodecs.h"

#include <string>

namespace {

constexpr const char* kNames[] = {"DropDescription"};
constexpr std::size_t kTextUnits = 260; // MAX_PATH characters each
// The type's 4 bytes plus two texts of 260 UTF-16 units: 4 + 2 * 520 = 1044.
constexpr std::size_t kDescriptionSize = 4 + 2 * 2 * kTextUnits;

std::string ImageTypeName(std::int32_t type)
{
    // The values have gaps: 3 and 5 have no name and come out as "unknown (3)" and "unknown (5)".
    switch (type) {
    case -1: return "DROPIMAGE_INVALID";
    case 0: return "DROPIMAGE_NONE";
    case 1: return "DROPIMAGE_COPY";
    case 2: return "DROPIMAGE_MOVE";
    case 4: return "DROPIMAGE_LINK";
    case 6: return "DROPIMAGE_LABEL";
    case 7: return "DROPIMAGE_WARNING";
    case 8: return "DROPIMAGE_NOIMAGE";
    default: return "unknown (" + std::to_string(type) + ")";
    }
}

// The UTF-16 text of a fixed field, up to its first NUL.
std::string FixedText(TByteSpan bytes, std::size_t at, const char* name, TDecodedEntry& entry)
{
    TByteSpan field = bytes.subspan(at, 2 * kTextUnits);
    std::size_t end = 0;
    // Steps by whole units and stops only where both bytes are zero, since a single zero byte is
    // half of an ordinary Latin letter: "A" is 41 00.
    while (end + 1 < field.size() && (field[end] != 0 || field[end + 1] != 0))
        end += 2;
    // With a NUL in the last unit `end` stops at 518 and nothing is reported; with none it reaches
    // 520, and the full field is still decoded.
    if (end + 1 >= field.size())
        AddWarning(entry, at, std::string(name) + " fills its " + std::to_string(kTextUnits) +
                                  " characters with no NUL");
    std::string text;
    AppendDecodedText(field.subspan(0, end), TTextEncoding::Utf16LE, at, entry, text);
    return text;
}

} // namespace

std::vector<std::string> DropDescriptionNames() { return {std::begin(kNames), std::end(kNames)}; }

bool IsDropDescription(std::string_view formatName) { return NamedIn(kNames, formatName); }

TDecodedEntry DecodeDropDescription(std::string_view, TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Drop description (DROPDESCRIPTION)";
    AddField(entry, "Size", BytesText(bytes.size()));
    if (bytes.size() < kDescriptionSize) {
        AddWarning(entry, 0, "truncated: " + BytesText(bytes.size()) + " where " + std::to_string(kDescriptionSize) +
                                 " are needed");
        return entry;
    }
    std::uint32_t type = 0;
    // Read unsigned and cast afterwards, so 0xFFFFFFFF becomes -1, DROPIMAGE_INVALID.
    ReadLe32(bytes, 0, type);
    AddField(entry, "Image type", ImageTypeName(static_cast<std::int32_t>(type)));
    std::string message = FixedText(bytes, 4, "szMessage", entry);
    // The second text starts right after the first, at 4 + 520 = 524, and ends at 1044.
    std::string insert = FixedText(bytes, 4 + 2 * kTextUnits, "szInsert", entry);
    AddField(entry, "Message", message);
    AddField(entry, "Insert", insert);
    // Works on a copy so that Message keeps its placeholder. Only the first %1 is replaced, and a
    // %1 within the insert stays as it is: "Copy to %1" with "Docs" gives "Copy to Docs". A
    // message without %1 is shown unchanged.
    std::string shown = message;
    if (std::size_t at = shown.find("%1"); at != std::string::npos)
        shown.replace(at, 2, insert);
    AddField(entry, "Shown", shown);
    if (bytes.size() > kDescriptionSize)
        AddField(entry, "After the description", BytesText(bytes.size() - kDescriptionSize));
    return entry;
}
