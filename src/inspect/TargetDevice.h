// Target-device records another program hands us with an entry: every size
// and offset they give is checked against the bytes really there before
// anything reads past the record's first field or copies it.
#pragma once

#include "ole/Ole.h"

#include <cstddef>

// Whether the record in these bytes is whole: tdSize no smaller than its
// header nor larger than the bytes, each name's offset inside the record
// with its terminating NUL there too, and the device mode's own sizes
// inside it. A null record is whole.
bool TargetDeviceIsWhole(const DVTARGETDEVICE* record, std::size_t available);

// The same for a record in task memory (as OLE hands every record out),
// measured by the block it lives in.
bool TaskTargetDeviceIsWhole(const DVTARGETDEVICE* record);

// A copy in task memory of a record already found whole (null for none, or
// without memory).
DVTARGETDEVICE* CopyWholeTargetDevice(const DVTARGETDEVICE* record);
