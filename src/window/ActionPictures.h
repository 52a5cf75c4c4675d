// The 16x16 toolbar pictures both programs draw, as opaque or transparent
// ARGB pixels: 0 exit, 1 paste, 2 display, 3 help contents, 4 about (the
// designed five), then the pictures of the actions added since.
#pragma once

#include <cstdint>

constexpr int kActionPictureSize = 16;
enum TActionPicture : int {
    apExit,
    apPaste,
    apDisplay,
    apHelpContents,
    apAbout,
    apFollow,
    apDecodedView,
    apSave,
    apSaveAll,
    apOfferSaved,
    apHistory,
    apServeShown,
    apRequests,
    kActionPictureCount
};

// 0 for a transparent pixel.
std::uint32_t ActionPicturePixel(int picture, int x, int y);
