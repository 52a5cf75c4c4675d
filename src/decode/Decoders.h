// The decoders, one per kind of entry, and the table that picks one by the
// format name. Each decoder reads whatever bytes it is given without trust.
#pragma once

#include "decode/DecodedEntry.h"

#include <span>
#include <string_view>

struct TDecoder {
    const char* Id; // names the decoder's fuzz target
    bool (*Reads)(std::string_view formatName);
    TDecodedEntry (*Decode)(std::string_view formatName, TByteSpan bytes);
    std::span<const char* const> SampleNames; // format names it reads, for the fuzz targets
};

// In the order they are asked: the first that reads a name decodes it.
std::span<const TDecoder> AllDecoders();
const TDecoder* FindDecoder(std::string_view formatName);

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
bool IsImage(std::string_view formatName);
TDecodedEntry DecodeImage(std::string_view formatName, TByteSpan bytes);
bool IsText(std::string_view formatName);
TDecodedEntry DecodeText(std::string_view formatName, TByteSpan bytes);
