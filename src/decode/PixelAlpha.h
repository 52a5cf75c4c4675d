// What the alpha of 32-bit BGRA pixels says about how they were made.
#pragma once

#include "decode/DecodedEntry.h"

#include <string>

// "all zero", "opaque", "straight" or "premultiplied", with the reason.
std::string AlphaText(TByteSpan bgraPixels);
