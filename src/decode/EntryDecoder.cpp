/*
 * Picks a decoder by format name and lets the bytes overrule that choice where their signature is
 * decisive. DecodeShownEntry wraps DecodeEntry, which asks FindDecoder for the first match in a
 * fixed table, then handles empty entries, compound files and text before calling the decoder
 * found. The table's order is therefore part of the behavior: a new decoder must stand before the
 * fallback, which accepts every name.
 */
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"

namespace {

// Markers first: their presence means something even when they hold nothing.
constexpr TDecoder kDecoders[] = {
    {"marker", IsHistoryMarker, DecodeHistoryMarker, HistoryMarkerNames},
    {"dropeffect", IsDropEffect, DecodeDropEffect, DropEffectNames},
    {"locale", IsLocale, DecodeLocale, LocaleNames},
    {"html", IsHtmlFormat, DecodeHtmlFormat, HtmlFormatNames},
    {"hdrop", IsHdrop, DecodeHdrop, HdropNames},
    {"filegroup", IsFileGroupDescriptor, DecodeFileGroupDescriptor, FileGroupDescriptorNames},
    {"urilist", IsUriList, DecodeUriList, UriListNames},
    {"idlist", IsShellIdList, DecodeShellIdList, ShellIdListNames},
    {"dropdescription", IsDropDescription, DecodeDropDescription, DropDescriptionNames},
    {"dragimage", IsDragImage, DecodeDragImage, DragImageNames},
    {"link", IsLink, DecodeLink, LinkNames},
    {"metafile", IsMetafile, DecodeMetafile, MetafileNames},
    {"icon", IsIcon, DecodeIcon, IconNames},
    {"image", IsImage, DecodeImage, ImageNames},
    {"objectdescriptor", IsObjectDescriptor, DecodeObjectDescriptor, ObjectDescriptorNames},
    {"officezip", IsOfficeZip, DecodeOfficeZip, OfficeZipNames},
    {"webcustom", IsWebCustomData, DecodeWebCustomData, WebCustomDataNames},
    {"browserurl", IsBrowserUrl, DecodeBrowserUrl, BrowserUrlNames},
    {"text", IsText, DecodeText, TextNames},
    {"compoundfile", IsCompoundFileName, DecodeCompoundFile, CompoundFileNames},
    // Last: it reads every name, by what the bytes are.
    {"fallback", IsUnclaimed, DecodeUnclaimed, FallbackNames},
};

} // namespace

std::span<const TDecoder> AllDecoders() { return kDecoders; }

// Returns a pointer into the static table, which stays valid for the whole run and isn't the
// caller's to free.
const TDecoder* FindDecoder(std::string_view formatName)
{
    for (const auto& decoder : kDecoders)
        if (decoder.Reads(formatName))
            return &decoder;
    return nullptr;
}

TDecodedEntry DecodeEntry(std::string_view formatName, TByteSpan bytes, std::string_view replyType)
{
    const TDecoder* decoder = FindDecoder(formatName);
    // Decoders are told apart by their function pointer. An empty entry under an unclaimed name
    // has no bytes to examine, so only its name can be reported.
    if (!decoder || (decoder->Decode == DecodeUnclaimed && bytes.empty()))
        return UnclaimedName(formatName, "none");
    // Comes before any decoder runs; a marker is let through because its presence alone carries
    // meaning.
    if (bytes.empty() && decoder->Decode != DecodeHistoryMarker)
        return NoInterpretation("the entry holds no bytes (not offered as global memory, or the request failed)");
    // A storage copied into memory, an embedded object, an office file: the
    // signature says what the bytes are under any name but a marker's.
    if (decoder->Decode != DecodeHistoryMarker && IsCompoundFile(bytes))
        return DecodeCompoundFile(formatName, bytes);
    // Text takes this route because the table's Decode signature has no room for the reply type.
    if (decoder->Decode == DecodeText)
        return DecodeXText(formatName, bytes, replyType);
    return decoder->Decode(formatName, bytes);
}

TDecodedEntry DecodeShownEntry(std::string_view formatName, TByteSpan bytes, const std::string& failure,
                               std::string_view replyType)
{
    TDecodedEntry entry = DecodeEntry(formatName, bytes, replyType);
    // Placed first so the reason is seen before anything else; the entry is still decoded,
    // whatever bytes it has.
    if (!failure.empty())
        entry.Fields.insert(entry.Fields.begin(), {"Not fetched", failure});
    return entry;
}
