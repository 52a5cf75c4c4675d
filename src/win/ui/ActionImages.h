// The toolbar's image list, made from the shared 16x16 action pictures
// (0 exit, 1 paste, 2 display, 3 help contents, 4 about), `size` pixels
// square: each picture pixel becomes a block, so they stay sharp.
#pragma once

#include "win/ui/WinHandles.h"

TImageListHandle CreateActionImages(int size);
