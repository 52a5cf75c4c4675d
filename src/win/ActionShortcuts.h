// The accelerator table of the main window's action shortcuts.
#pragma once

#include "win/WinHandles.h"

TAcceleratorHandle CreateActionAccelerators();
