// The bitmap headers a BMP file and a clipboard DIB share.
#pragma once

#include "decode/DecodedEntry.h"

#include <cstdint>

// Reads the DIB that starts at byte `base` of the entry (`dib` runs from
// there to the end). Fills the image's dimensions and depth, and returns
// false when the header is too broken to hand the pixels to a reader.
// `pixelOffset` is where the pixels begin, counted from the DIB's start.
bool ReadDibHeader(TByteSpan dib, std::uint64_t base, TDecodedEntry& entry, TImageInfo& image,
                   std::uint64_t& pixelOffset);
