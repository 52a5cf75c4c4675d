/*
 * Turns pictures written as characters into 32-bit bitmaps and gathers them in an image list.
 * CreateActionImages goes through the table in order, so a picture's place in it becomes its image
 * index. Each picture passes through CreatePictureBitmap, which colours it pixel by pixel with
 * PixelColour. The table and kActionImageCount have to grow together: a count above the number of
 * pictures would leave null rows to be read.
 */
#include "win/ActionImages.h"

#include <array>
#include <cstdint>

namespace {

using TPicture = std::array<const char*, kActionImageSize>;

// One character a pixel; '.' is transparent.
constexpr TPicture kPictures[kActionImageCount] = {
    // exit: a door and an arrow out of it
    {"................", ".kkkkkkkk.......", ".kooooook.......", ".kooooook.......",
     ".kooooook...r...", ".kooooook...rr..", ".kooooookrrrrrr.", ".kooyoookrrrrrrr",
     ".kooooookrrrrrr.", ".kooooook...rr..", ".kooooook...r...", ".kooooook.......",
     ".kooooook.......", ".kkkkkkkk.......", "................", "................"},
    // paste: a clipboard with a written sheet
    {".....kkkkkk.....", "..oookggggkooo..", ".ookkkkkkkkkkoo.", ".oowwwwwwwwwwoo.",
     ".oowkkkkkkkkwoo.", ".oowwwwwwwwwwoo.", ".oowkkkkkkkwwoo.", ".oowwwwwwwwwwoo.",
     ".oowkkkkkkkkwoo.", ".oowwwwwwwwwwoo.", ".oowkkkkkwwwwoo.", ".oowwwwwwwwwwoo.",
     ".oowwwwwwwwwwoo.", ".oooooooooooooo.", ".oooooooooooooo.", "................"},
    // display: a magnifying glass
    {"................", "....kkkkk.......", "...kwwwwwk......", "..kwbwwwwwk.....",
     "..kwbwwwwwk.....", "..kwwwwwwwk.....", "..kwwwwwwwk.....", "..kwwwwwwwk.....",
     "...kwwwwwk......", "....kkkkkdd.....", "..........ddd...", "...........ddd..",
     "............ddd.", ".............dd.", "................", "................"},
    // help contents: a book with a question mark
    {"................", "..BBBBBBBBBBB...", "..BbbbbbbbbbBw..", "..BbbbyyybbbBw..",
     "..BbbybbbybbBw..", "..BbbbbbbybbBw..", "..BbbbbbybbbBw..", "..BbbbbybbbbBw..",
     "..BbbbbybbbbBw..", "..BbbbbbbbbbBw..", "..BbbbbybbbbBw..", "..BbbbbbbbbbBw..",
     "..BBBBBBBBBBBw..", "...wwwwwwwwwww..", "................", "................"},
    // about: an information sign
    {"................", ".....BBBBBB.....", "...BBbbbbbbBB...", "..BbbbbwwbbbbB..",
     ".BbbbbbwwbbbbbB.", ".BbbbbbbbbbbbbB.", ".BbbbbwwwbbbbbB.", ".BbbbbbwwbbbbbB.",
     ".BbbbbbwwbbbbbB.", ".BbbbbbwwbbbbbB.", ".BbbbbbwwbbbbbB.", "..BbbbwwwwbbbB..",
     "...BBbbbbbbBB...", ".....BBBBBB.....", "................", "................"},
};

// Opaque ARGB for a picture character; 0 (transparent) for anything else.
std::uint32_t PixelColour(char code)
{
    // The values read 0xAARRGGBB, so 'r' is alpha 255, red 208, green 32 and blue 32. Case
    // matters: 'b' is the lighter blue and 'B' the darker one.
    switch (code) {
    case 'k': return 0xFF000000;
    case 'w': return 0xFFFFFFFF;
    case 'g': return 0xFFC0C0C0;
    case 'd': return 0xFF606060;
    case 'b': return 0xFF3070D0;
    case 'B': return 0xFF103080;
    case 'y': return 0xFFFFD800;
    case 'r': return 0xFFD02020;
    case 'o': return 0xFFA06828;
    default: return 0;
    }
}

// Each row of the picture must hold at least kActionImageSize characters, because the loops index
// it without looking at its length.
TBitmapHandle CreatePictureBitmap(const TPicture& picture)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kActionImageSize;
    // A positive height would store the bottom row first and turn the picture upside down.
    info.bmiHeader.biHeight = -kActionImageSize; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Without a bitmap there is no pixel memory to write to, so the empty handle goes back to the
    // caller.
    if (!bitmap)
        return bitmap;
    // The memory belongs to the bitmap and is not freed separately. Rows of 32-bit pixels need no
    // padding, so the index is plain arithmetic: column 3 of row 2 is element 2 * 16 + 3 = 35.
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < kActionImageSize; ++y)
        for (int x = 0; x < kActionImageSize; ++x)
            pixels[y * kActionImageSize + x] = PixelColour(picture[y][x]);
    return bitmap;
}

} // namespace

TImageListHandle CreateActionImages()
{
    // ILC_COLOR32 keeps the alpha channel, which is why no mask bitmap is passed when the pictures
    // are added.
    TImageListHandle images(ImageList_Create(kActionImageSize, kActionImageSize, ILC_COLOR32, kActionImageCount, 0));
    for (const TPicture& picture : kPictures) {
        TBitmapHandle bitmap = CreatePictureBitmap(picture);
        // The list copies the pixels, so it does not need the bitmap after this call.
        ImageList_Add(images.Get(), bitmap.Get(), nullptr);
    }
    return images;
}
