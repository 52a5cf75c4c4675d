// The five 16x16 toolbar images, drawn here so that the program needs no
// image files: 0 exit, 1 paste, 2 display, 3 help contents, 4 about.
#pragma once

#include "win/WinHandles.h"

constexpr int kActionImageSize = 16;
constexpr int kActionImageCount = 5;

TImageListHandle CreateActionImages();
