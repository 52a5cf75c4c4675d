// The five 16x16 toolbar pictures both programs draw, as opaque or
// transparent ARGB pixels: 0 exit, 1 paste, 2 display, 3 help contents,
// 4 about.
#pragma once

#include <cstdint>

constexpr int kActionPictureSize = 16;
constexpr int kActionPictureCount = 5;

enum TActionPicture : int { apExit, apPaste, apDisplay, apHelpContents, apAbout };

// 0 for a transparent pixel.
std::uint32_t ActionPicturePixel(int picture, int x, int y);
