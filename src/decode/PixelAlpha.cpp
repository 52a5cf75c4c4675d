/*
 * Judges how BGRA pixels use their alpha from three flags gathered over every whole pixel; bytes
 * left over at the end are ignored.
 */
#include "decode/PixelAlpha.h"

#include <algorithm>

std::string AlphaText(TByteSpan bgraPixels)
{
    bool allZero = true, allOpaque = true, colorAboveAlpha = false;
    for (std::size_t at = 0; at + 4 <= bgraPixels.size(); at += 4) {
        std::uint8_t alpha = bgraPixels[at + 3];
        allZero = allZero && alpha == 0;
        allOpaque = allOpaque && alpha == 0xFF;
        // Premultiplying scales a colour to at most its alpha: 200 beside alpha 128 must be
        // straight.
        colorAboveAlpha = colorAboveAlpha || std::max({bgraPixels[at], bgraPixels[at + 1], bgraPixels[at + 2]}) > alpha;
    }
    if (bgraPixels.size() < 4)
        return "no pixels to tell";
    // Tested before colorAboveAlpha, which coloured pixels with zero alpha also set.
    if (allZero)
        return "all zero: no alpha given (readers take the pixels as opaque, or as wholly transparent)";
    if (allOpaque)
        return "opaque: every pixel's alpha is 255";
    if (colorAboveAlpha)
        return "straight: a colour exceeds its pixel's alpha, so it is not premultiplied";
    return "premultiplied, or straight with no colour above its alpha";
}
