// The hex viewer's load from global memory: a copy of the block's bytes,
// the block itself left as it was.
#pragma once

#include "bc/BcHexViewer.h"
#include "ole/GlobalMemory.h"

inline void LoadFromHGLOBAL(TBcHexViewer& viewer, HGLOBAL hMem)
{
    TGlobalLock lock(hMem);
    viewer.LoadFromBytes(lock.Bytes(), lock.Size());
}
