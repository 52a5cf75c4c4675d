// The accelerator table of the main window's action shortcuts.
#pragma once

#include "win/ui/WinHandles.h"

TAcceleratorHandle CreateActionAccelerators();
