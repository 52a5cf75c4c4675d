// The decoders, one per kind of entry, and the table that picks one by the
// format name. Each decoder reads whatever bytes it is given without trust.
#pragma once

#include "decode/DecodedEntry.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TDecoder {
    const char* Id; // names the decoder's fuzz target
    bool (*Reads)(std::string_view formatName);
    TDecodedEntry (*Decode)(std::string_view formatName, TByteSpan bytes);
    // The names it reads by name (the table its Reads uses) and, for one that
    // reads by pattern, an example of each pattern: the fuzz targets' names.
    std::vector<std::string> (*Names)();
};

// In the order they are asked: the first that reads a name decodes it.
std::span<const TDecoder> AllDecoders();
const TDecoder* FindDecoder(std::string_view formatName);

std::vector<std::string> HistoryMarkerNames();
std::vector<std::string> DropEffectNames();
std::vector<std::string> LocaleNames();
std::vector<std::string> HtmlFormatNames();
std::vector<std::string> HdropNames();
std::vector<std::string> FileGroupDescriptorNames();
std::vector<std::string> UriListNames();
std::vector<std::string> ShellIdListNames();
std::vector<std::string> DropDescriptionNames();
std::vector<std::string> DragImageNames();
std::vector<std::string> LinkNames();
std::vector<std::string> MetafileNames();
std::vector<std::string> IconNames();
std::vector<std::string> ImageNames();
std::vector<std::string> TextNames();
std::vector<std::string> ObjectDescriptorNames();
std::vector<std::string> OfficeZipNames();
std::vector<std::string> WebCustomDataNames();
std::vector<std::string> BrowserUrlNames();
std::vector<std::string> CompoundFileNames();
std::vector<std::string> FallbackNames();

bool IsHistoryMarker(std::string_view formatName);
TDecodedEntry DecodeHistoryMarker(std::string_view formatName, TByteSpan bytes);
bool IsDropEffect(std::string_view formatName);
TDecodedEntry DecodeDropEffect(std::string_view formatName, TByteSpan bytes);
bool IsLocale(std::string_view formatName);
TDecodedEntry DecodeLocale(std::string_view formatName, TByteSpan bytes);
bool IsHtmlFormat(std::string_view formatName);
TDecodedEntry DecodeHtmlFormat(std::string_view formatName, TByteSpan bytes);
bool IsHdrop(std::string_view formatName);
TDecodedEntry DecodeHdrop(std::string_view formatName, TByteSpan bytes);
bool IsFileGroupDescriptor(std::string_view formatName);
TDecodedEntry DecodeFileGroupDescriptor(std::string_view formatName, TByteSpan bytes);
bool IsUriList(std::string_view formatName);
TDecodedEntry DecodeUriList(std::string_view formatName, TByteSpan bytes);
bool IsShellIdList(std::string_view formatName);
TDecodedEntry DecodeShellIdList(std::string_view formatName, TByteSpan bytes);
bool IsDropDescription(std::string_view formatName);
TDecodedEntry DecodeDropDescription(std::string_view formatName, TByteSpan bytes);
bool IsDragImage(std::string_view formatName);
TDecodedEntry DecodeDragImage(std::string_view formatName, TByteSpan bytes);
bool IsLink(std::string_view formatName);
TDecodedEntry DecodeLink(std::string_view formatName, TByteSpan bytes);
bool IsMetafile(std::string_view formatName);
TDecodedEntry DecodeMetafile(std::string_view formatName, TByteSpan bytes);
bool IsIcon(std::string_view formatName);
TDecodedEntry DecodeIcon(std::string_view formatName, TByteSpan bytes);
bool IsImage(std::string_view formatName);
TDecodedEntry DecodeImage(std::string_view formatName, TByteSpan bytes);
bool IsText(std::string_view formatName);
TDecodedEntry DecodeText(std::string_view formatName, TByteSpan bytes);
bool IsObjectDescriptor(std::string_view formatName);
TDecodedEntry DecodeObjectDescriptor(std::string_view formatName, TByteSpan bytes);
bool IsOfficeZip(std::string_view formatName);
TDecodedEntry DecodeOfficeZip(std::string_view formatName, TByteSpan bytes);
bool IsWebCustomData(std::string_view formatName);
TDecodedEntry DecodeWebCustomData(std::string_view formatName, TByteSpan bytes);
bool IsBrowserUrl(std::string_view formatName);
TDecodedEntry DecodeBrowserUrl(std::string_view formatName, TByteSpan bytes);
bool IsCompoundFileName(std::string_view formatName);
// Whether the bytes begin with the compound file signature: read as one
// whatever the entry is called.
bool IsCompoundFile(TByteSpan bytes);
TDecodedEntry DecodeCompoundFile(std::string_view formatName, TByteSpan bytes);
bool IsUnclaimed(std::string_view formatName);
TDecodedEntry DecodeUnclaimed(std::string_view formatName, TByteSpan bytes);
// Text whose X reply type is known: TEXT is read in the encoding that type names.
TDecodedEntry DecodeXText(std::string_view formatName, TByteSpan bytes, std::string_view replyType);
