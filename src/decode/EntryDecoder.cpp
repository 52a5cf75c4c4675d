#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"

namespace {

constexpr const char* kMarkerNames[] = {"ExcludeClipboardContentFromMonitorProcessing", "CanIncludeInClipboardHistory",
                                        "CanUploadToCloudClipboard", "Clipboard Viewer Ignore"};
constexpr const char* kDropEffectNames[] = {"Preferred DropEffect", "DropEffect", "Performed DropEffect"};
constexpr const char* kLocaleNames[] = {"CF_LOCALE"};
constexpr const char* kHtmlNames[] = {"HTML Format"};
constexpr const char* kHdropNames[] = {"CF_HDROP"};
constexpr const char* kFileGroupNames[] = {"FileGroupDescriptorW", "FileGroupDescriptor"};
constexpr const char* kUriListNames[] = {"text/uri-list", "x-special/gnome-copied-files"};
constexpr const char* kImageNames[] = {"PNG", "image/jpeg", "GIF", "image/bmp", "CF_DIB", "CF_DIBV5", "image/webp"};
constexpr const char* kTextNames[] = {"CF_UNICODETEXT", "CF_TEXT", "CF_OEMTEXT", "UTF8_STRING",
                                      "text/html;charset=utf-16", "text/plain", "text/plain;charset=windows-1252"};

// Markers first: their presence means something even when they hold nothing.
constexpr TDecoder kDecoders[] = {
    {"marker", IsHistoryMarker, DecodeHistoryMarker, kMarkerNames},
    {"dropeffect", IsDropEffect, DecodeDropEffect, kDropEffectNames},
    {"locale", IsLocale, DecodeLocale, kLocaleNames},
    {"html", IsHtmlFormat, DecodeHtmlFormat, kHtmlNames},
    {"hdrop", IsHdrop, DecodeHdrop, kHdropNames},
    {"filegroup", IsFileGroupDescriptor, DecodeFileGroupDescriptor, kFileGroupNames},
    {"urilist", IsUriList, DecodeUriList, kUriListNames},
    {"image", IsImage, DecodeImage, kImageNames},
    {"text", IsText, DecodeText, kTextNames},
};

} // namespace

std::span<const TDecoder> AllDecoders() { return kDecoders; }

const TDecoder* FindDecoder(std::string_view formatName)
{
    for (const auto& decoder : kDecoders)
        if (decoder.Reads(formatName))
            return &decoder;
    return nullptr;
}

TDecodedEntry DecodeEntry(std::string_view formatName, TByteSpan bytes)
{
    const TDecoder* decoder = FindDecoder(formatName);
    if (!decoder)
        return NoInterpretation("no decoder reads entries named \"" + std::string(formatName) + "\"");
    if (bytes.empty() && decoder->Decode != DecodeHistoryMarker)
        return NoInterpretation("the entry holds no bytes (not offered as global memory, or the request failed)");
    return decoder->Decode(formatName, bytes);
}
