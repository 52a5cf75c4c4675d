// Entries an owner adds to ask clipboard monitors, the clipboard history
// and its cloud copy to leave the content alone. Their presence is the
// request; two of them carry a DWORD that grants or withholds it.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"

#include <string>

namespace {

struct TMarker {
    const char* Name;
    bool HasValue;
    const char* Asked;   // by presence, or by a value of 0
    const char* Allowed; // by a nonzero value
};

constexpr TMarker kMarkers[] = {
    {"ExcludeClipboardContentFromMonitorProcessing", false,
     "The owner asked clipboard monitors, the clipboard history and its cloud copy not to process or record "
     "this content.",
     ""},
    {"CanIncludeInClipboardHistory", true, "The owner asked that this content stay out of the clipboard history.",
     "The owner allows this content in the clipboard history."},
    {"CanUploadToCloudClipboard", true,
     "The owner asked that this content not be uploaded to the cloud clipboard (shared with other devices).",
     "The owner allows this content to be uploaded to the cloud clipboard."},
    {"Clipboard Viewer Ignore", false, "The owner asked clipboard viewers and managers to ignore this content.", ""},
};

const TMarker* FindMarker(std::string_view formatName)
{
    for (const auto& marker : kMarkers)
        if (EqualsIgnoringCase(formatName, marker.Name))
            return &marker;
    return nullptr;
}

} // namespace

std::vector<std::string> HistoryMarkerNames() { return NamesOf(kMarkers); }

bool IsHistoryMarker(std::string_view formatName) { return FindMarker(formatName) != nullptr; }

TDecodedEntry DecodeHistoryMarker(std::string_view formatName, TByteSpan bytes)
{
    const TMarker& marker = *FindMarker(formatName);
    TDecodedEntry entry;
    entry.Title = "Clipboard history marker";
    AddField(entry, "Marker", marker.Name);
    AddField(entry, "Size", BytesText(bytes.size()));
    std::uint32_t value = 0;
    if (!marker.HasValue) {
        AddField(entry, "Request", marker.Asked);
        AddField(entry, "Data", "not read: the entry's presence is the request");
    } else if (!ReadLe32(bytes, 0, value)) {
        AddField(entry, "Request", "none readable");
        AddWarning(entry, 0, "truncated: " + BytesText(bytes.size()) + " where the 4-byte DWORD is needed");
    } else {
        AddField(entry, "Value", std::to_string(value));
        AddField(entry, "Request", value == 0 ? marker.Asked : marker.Allowed);
    }
    return entry;
}
