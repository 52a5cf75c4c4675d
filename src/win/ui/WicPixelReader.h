// The decoded view's image readers on Windows: WIC from the system, run on
// the worker thread. The pixels come back as 32-bit BGRA rows, top-down,
// for the window to draw with StretchDIBits: no GDI object crosses threads.
// Large images come scaled down to kShownImageSide.
#pragma once

#include "decode/DecodeWorker.h"

#include <cstdint>
#include <vector>

class TWinPixels : public TDecodedPixels {
public:
    unsigned Width = 0;
    unsigned Height = 0;
    std::vector<std::uint8_t> Bgra; // Width * 4 bytes a row
};

class TWicPixelReader : public IPixelReader {
public:
    std::unique_ptr<TDecodedPixels> Read(const TImageInfo& image, TByteSpan bytes, std::string& error) override;
};
