// The decoded view's text, written once for both programs: the title, the
// fields in two columns, the warnings with their byte offsets, then the body.
#pragma once

#include "decode/DecodedEntry.h"

#include <string>
#include <string_view>

// Lines end with LF alone; the Windows program turns them into CR LF.
std::string DecodedEntryText(const TDecodedEntry& entry);
// "PNG, 40 × 30, 24 bits per pixel".
std::string ImageSummary(const TImageInfo& image);
// The window's caption for the entry shown.
std::string DecodedViewCaption(std::string_view formatName);
// Before anything is displayed.
std::string NothingDisplayedText();
// While a large entry is being decoded.
std::string DecodingText(std::string_view formatName);
