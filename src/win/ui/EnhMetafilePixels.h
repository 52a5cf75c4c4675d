// An EMF entry's picture, played by GDI into pixels of its own on the
// worker thread: no GDI object outlives the call or crosses threads.
#pragma once

#include "win/ui/WicPixelReader.h"

#include <memory>
#include <string>

// The picture at its bounds' size (scaled down to kShownImageSide), on white.
std::unique_ptr<TWinPixels> DrawEnhMetafile(const TImageInfo& image, TByteSpan bytes, std::string& error);
