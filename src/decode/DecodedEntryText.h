// The decoded view's text, written once for both programs: the title, the
// fields in two columns, the warnings with their byte offsets, then the body.
#pragma once

#include "decode/DecodedEntry.h"

#include <string>
#include <string_view>
#include <vector>

// Lines end with LF alone; the Windows program turns them into CR LF.
// Offsets are given in decimal and, as the hex view counts, in hexadecimal.
std::string DecodedEntryText(const TDecodedEntry& entry);
// The byte each line of that text points at, by line number (from 0): the
// fields that have an offset and every warning.
struct TLineTarget {
    std::size_t Line;
    std::uint64_t Offset;
};
std::vector<TLineTarget> DecodedEntryTargets(const TDecodedEntry& entry);
// "0x000000AB": the eight digits of the hex view's address column.
std::string HexOffsetText(std::uint64_t offset);
// "PNG, 40 × 30, 24 bits per pixel".
std::string ImageSummary(const TImageInfo& image);
// The window's caption for the entry shown.
std::string DecodedViewCaption(std::string_view formatName);
// The toggle that wraps long lines (off at first: long lines cost nothing).
std::string WrapLinesCaption();
// Before anything is displayed.
std::string NothingDisplayedText();
// While a large entry is being decoded.
std::string DecodingText(std::string_view formatName);
