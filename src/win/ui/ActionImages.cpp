/*
 * Draws each action picture pixel by pixel into a 32-bit bitmap and appends the bitmaps to an
 * image list in rising order, so that toolbar buttons can name a picture by its number.
 */
#include "win/ui/ActionImages.h"

#include "window/ActionPictures.h"

#include <cstdint>

namespace {

// A top-down 32-bit bitmap whose alpha channel carries the transparency.
TBitmapHandle CreatePictureBitmap(int picture)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kActionPictureSize;
    // The negative height puts row 0 at the top, which the index y * kActionPictureSize + x below
    // relies on; 32-bit rows carry no padding.
    info.bmiHeader.biHeight = -kActionPictureSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return bitmap;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < kActionPictureSize; ++y)
        for (int x = 0; x < kActionPictureSize; ++x)
            pixels[y * kActionPictureSize + x] = ActionPicturePixel(picture, x, y);
    return bitmap;
}

} // namespace

TImageListHandle CreateActionImages()
{
    TImageListHandle images(
        ImageList_Create(kActionPictureSize, kActionPictureSize, ILC_COLOR32, kActionPictureCount, 0));
    for (int picture = 0; picture < kActionPictureCount; ++picture) {
        TBitmapHandle bitmap = CreatePictureBitmap(picture);
        // The list copies the pixels, so the bitmap can be freed at the end of each pass.
        ImageList_Add(images.Get(), bitmap.Get(), nullptr);
    }
    return images;
}
