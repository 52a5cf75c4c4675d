/*
 * Plays a metafile into a temporary 32-bit bitmap and copies the result into a TWinPixels.
 * Failures return null with the reason in error, and the small handle owners free the GDI objects
 * on every path.
 */
#include "win/ui/EnhMetafilePixels.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

// Each of these three owners frees its handle once, so they must not be copied.
struct TMetafileHandle {
    HENHMETAFILE Handle;
    ~TMetafileHandle()
    {
        if (Handle)
            DeleteEnhMetaFile(Handle);
    }
};

struct TMemoryDc {
    HDC Handle;
    ~TMemoryDc()
    {
        if (Handle)
            DeleteDC(Handle);
    }
};

struct TBitmapHandle {
    HBITMAP Handle;
    ~TBitmapHandle()
    {
        if (Handle)
            DeleteObject(Handle);
    }
};

} // namespace

std::unique_ptr<TWinPixels> DrawEnhMetafile(const TImageInfo& image, TByteSpan bytes, std::string& error)
{
    if (bytes.size() > 0xFFFFFFFF || image.Width <= 0 || image.Height <= 0) {
        error = "the metafile cannot be played";
        return nullptr;
    }
    double scale = std::min(1.0, static_cast<double>(kShownImageSide) / static_cast<double>(std::max(image.Width, image.Height)));
    // Truncation could make a thin picture vanish: 3 pixels at scale 0.25 give 0.75, cut to 0 and
    // raised to 1.
    auto width = std::max(1u, static_cast<unsigned>(static_cast<double>(image.Width) * scale));
    auto height = std::max(1u, static_cast<unsigned>(static_cast<double>(image.Height) * scale));

    TMetafileHandle metafile{SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data())};
    TMemoryDc dc{CreateCompatibleDC(nullptr)};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // rows top-down, as TWinPixels holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle bitmap{dc.Handle ? CreateDIBSection(dc.Handle, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr};
    if (!metafile.Handle || !bitmap.Handle || !bits) {
        error = metafile.Handle ? "GDI could not make the pixels" : "GDI refused the metafile";
        return nullptr;
    }
    // The bitmap is deselected again below, since GDI cannot properly delete one still selected
    // into a DC.
    HGDIOBJ previous = SelectObject(dc.Handle, bitmap.Handle);
    RECT frame{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    FillRect(dc.Handle, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    BOOL played = PlayEnhMetaFile(dc.Handle, metafile.Handle, &frame);
    // GDI may batch its drawing, so it is flushed before the bits are read directly.
    GdiFlush();
    SelectObject(dc.Handle, previous);
    if (!played) {
        error = "GDI could not play the metafile";
        return nullptr;
    }
    auto pixels = std::make_unique<TWinPixels>();
    pixels->Width = width;
    pixels->Height = height;
    // Rows of 4-byte pixels need no padding, so one copy takes the whole bitmap. It must happen
    // before return, when the bitmap and its bits are freed.
    pixels->Bgra.resize(std::size_t{width} * height * 4);
    std::memcpy(pixels->Bgra.data(), bits, pixels->Bgra.size());
    for (std::size_t at = 3; at < pixels->Bgra.size(); at += 4)
        pixels->Bgra[at] = 0xFF; // GDI leaves alpha alone
    return pixels;
}
