/*
 * Scales the shared action pictures into 32-bit bitmaps and collects them in one image list.
 * Images are added in picture order, so a picture's number is also its index in the list.
 */
#include "win/ui/ActionImages.h"

#include "window/ActionPictures.h"

#include <cstdint>

namespace {

// A top-down 32-bit bitmap whose alpha channel carries the transparency.
TBitmapHandle CreatePictureBitmap(int picture, int size)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    // A negative height puts row 0 at the top, matching y * size + x below.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return bitmap;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // Integer division picks the source pixel: at size 32, x = 30 and 31 both read column 15.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[y * size + x] = ActionPicturePixel(picture, x * kActionPictureSize / size, y * kActionPictureSize / size);
    return bitmap;
}

} // namespace

TImageListHandle CreateActionImages(int size)
{
    TImageListHandle images(ImageList_Create(size, size, ILC_COLOR32, kActionPictureCount, 0));
    for (int picture = 0; picture < kActionPictureCount; ++picture) {
        TBitmapHandle bitmap = CreatePictureBitmap(picture, size);
        // The list copies the bitmap, so each handle may go at the end of its turn.
        ImageList_Add(images.Get(), bitmap.Get(), nullptr);
    }
    return images;
}
