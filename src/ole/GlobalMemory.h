// Scoped access to global-memory blocks, the same over the system's heap and
// over ours.
#pragma once

#include "ole/Ole.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A block locked for one scope and unlocked however the scope ends.
class TGlobalLock {
public:
    explicit TGlobalLock(HGLOBAL block) : FBlock(block), FBytes(block ? GlobalLock(block) : nullptr) {}
    ~TGlobalLock()
    {
        if (FBytes)
            GlobalUnlock(FBlock);
    }
    TGlobalLock(const TGlobalLock&) = delete;
    TGlobalLock& operator=(const TGlobalLock&) = delete;

    // Null when the block is empty, discarded or not a block at all.
    std::uint8_t* Bytes() const { return static_cast<std::uint8_t*>(FBytes); }
    std::size_t Size() const { return FBytes ? static_cast<std::size_t>(GlobalSize(FBlock)) : 0; }

private:
    HGLOBAL FBlock;
    void* FBytes;
};

// A new movable block holding a copy of the bytes; null when memory runs out.
inline HGLOBAL GlobalFromBytes(const void* bytes, std::size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block && size != 0) {
        TGlobalLock lock(block);
        std::memcpy(lock.Bytes(), bytes, size);
    }
    return block;
}
