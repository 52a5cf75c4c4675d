// "Shell IDList Array" (CIDA): the count, the offsets, the folder's ID list
// and each item's, relative to the folder. Names are read from the ID kinds
// whose layout is known (desktop folders, drives, file system entries).
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"

#include <string>

namespace {

constexpr const char* kNames[] = {"Shell IDList Array"};

struct TKnownFolder {
    std::uint32_t Data1; // enough of the CLSID to tell these apart
    const char* Name;
};

constexpr TKnownFolder kKnownFolders[] = {
    {0x20D04FE0, "This PC"},       {0xF02C1A0D, "Network"},        {0x645FF040, "Recycle Bin"},
    {0x450D8FBA, "Documents"},     {0x26EE0668, "Control Panel"},  {0x031E4825, "Libraries"},
    {0x679F85CB, "Quick access"},
};

// A NUL-ended ASCII name within the item; empty when there is none.
std::string AsciiName(TByteSpan id, std::size_t at)
{
    std::string name;
    for (; at < id.size() && id[at] != 0; ++at) {
        if (id[at] < 0x20 || id[at] > 0x7E)
            return {};
        name += static_cast<char>(id[at]);
    }
    return at < id.size() ? name : std::string();
}

// One SHITEMID (its size word included): a readable name, or its kind.
std::string ItemName(TByteSpan id)
{
    std::uint8_t kind = id.size() > 2 ? id[2] : 0;
    if (kind == 0x1F && id.size() >= 20) {
        std::uint32_t data1 = 0;
        ReadLe32(id, 4, data1);
        for (const auto& folder : kKnownFolders)
            if (folder.Data1 == data1)
                return folder.Name;
        return "folder " + GuidText(id, 4);
    }
    if ((kind & 0x70) == 0x20) { // a drive: "C:\"
        std::string drive = AsciiName(id, 3);
        if (!drive.empty())
            return drive;
    }
    if ((kind & 0x70) == 0x30 && id.size() > 14) { // a file system entry: its short name
        std::string name = AsciiName(id, 14);
        if (!name.empty())
            return name;
    }
    return "item of kind " + HexText(kind, 2) + ", " + BytesText(id.size());
}

// The ID list at `at`: its items' names joined by " \u203A ", or why it is
// broken; `items` counts the IDs read.
std::string IdListText(TByteSpan bytes, std::uint64_t at, TDecodedEntry& entry, std::uint64_t& items)
{
    std::string text;
    items = 0;
    while (true) {
        std::uint16_t size = 0;
        if (!ReadLe16(bytes, at, size)) {
            AddWarning(entry, at, "the ID list is not ended by a zero size before the block ends");
            break;
        }
        if (size == 0)
            break;
        if (size < 2 || size > bytes.size() - at) {
            AddWarning(entry, at, "an item ID claims " + BytesText(size) + "; " + BytesText(bytes.size() - at) +
                                      " remain");
            break;
        }
        text += (text.empty() ? "" : " \u203A ") + ItemName(bytes.subspan(at, size));
        ++items;
        at += size;
        if (text.size() > 4096) {
            text += " \u2026";
            break;
        }
    }
    return text.empty() ? "(empty: the desktop)" : text;
}

} // namespace

std::vector<std::string> ShellIdListNames() { return {std::begin(kNames), std::end(kNames)}; }

bool IsShellIdList(std::string_view formatName) { return NamedIn(kNames, formatName); }

TDecodedEntry DecodeShellIdList(std::string_view, TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Shell items (CIDA)";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::uint32_t count = 0;
    if (!ReadLe32(bytes, 0, count)) {
        AddWarning(entry, 0, "truncated: " + BytesText(bytes.size()) + " where the 4-byte count is needed");
        return entry;
    }
    AddField(entry, "Items", std::to_string(count));
    if (std::uint64_t{count} + 1 > (bytes.size() - 4) / 4) {
        AddWarning(entry, 0, "the count calls for " + std::to_string(std::uint64_t{count} + 1) +
                                 " offsets; the block holds " + std::to_string((bytes.size() - 4) / 4));
        count = static_cast<std::uint32_t>((bytes.size() - 4) / 4 == 0 ? 0 : (bytes.size() - 4) / 4 - 1);
        if ((bytes.size() - 4) / 4 == 0)
            return entry;
    }
    for (std::uint64_t index = 0; index <= count; ++index) {
        if (index > kDecodedItemLimit) {
            AddField(entry, "Items not listed", std::to_string(count - kDecodedItemLimit));
            break;
        }
        std::uint32_t offset = 0;
        ReadLe32(bytes, 4 + 4 * index, offset);
        std::string name = index == 0 ? "Folder" : "Item " + std::to_string(index);
        if (offset >= bytes.size()) {
            AddWarning(entry, 4 + 4 * index, name + "'s offset " + std::to_string(offset) + " lies past the block");
            continue;
        }
        std::uint64_t ids = 0;
        std::string text = IdListText(bytes, offset, entry, ids);
        AddOffsetField(entry, name, text + " (" + std::to_string(ids) + " IDs at byte " + std::to_string(offset) + ")",
                       offset);
        if (WarningListFull(entry))
            break;
    }
    return entry;
}
