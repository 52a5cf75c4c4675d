// Global memory blocks as kernel32 documents them: moveable blocks carry a
// lock count (GlobalFlags' low byte), fixed blocks are their own address.
#include "ole/PosixOle.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

struct GlobalBlock {
    static constexpr std::uint32_t kLive = 0x474C4F42; // "GLOB"
    std::uint32_t magic = kLive;
    UINT flags = 0;
    std::atomic<UINT> lockCount = 0; // a block's readers may be on several threads
    SIZE_T size = 0;
    void* data = nullptr;
};

namespace {

bool IsLive(HGLOBAL h) { return h && h->magic == GlobalBlock::kLive; }

void* AllocateBytes(SIZE_T bytes, UINT flags)
{
    // malloc(0) may return a non-null pointer; returning null keeps an empty block without data,
    // which GlobalLock answers with null.
    if (bytes == 0)
        return nullptr;
    return (flags & GMEM_ZEROINIT) ? std::calloc(bytes, 1) : std::malloc(bytes);
}

} // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    auto* block = new GlobalBlock;
    block->flags = uFlags;
    block->data = AllocateBytes(dwBytes, uFlags);
    // Null data means failure only if bytes were asked for; a block of 0 bytes is valid.
    if (dwBytes != 0 && !block->data) {
        delete block;
        return nullptr;
    }
    block->size = dwBytes;
    return block;
}

// Blocks may move when they grow: callers lock again after a reallocation.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags)
{
    if (!IsLive(hMem))
        return nullptr;
    if (dwBytes == 0) {
        std::free(hMem->data);
        hMem->data = nullptr;
        hMem->size = 0;
        return hMem;
    }
    void* grown = std::realloc(hMem->data, dwBytes);
    // A failed realloc leaves the old bytes allocated, so the block keeps its data and size.
    if (!grown)
        return nullptr;
    // Clears only the added tail, so it needs the old size: growing 10 bytes to 16 zeroes 6 from
    // offset 10.
    if ((uFlags & GMEM_ZEROINIT) && dwBytes > hMem->size)
        std::memset(static_cast<char*>(grown) + hMem->size, 0, dwBytes - hMem->size);
    hMem->data = grown;
    hMem->size = dwBytes;
    return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    if (!IsLive(hMem) || !hMem->data)
        return nullptr;
    if (hMem->flags & GMEM_MOVEABLE) {
        UINT count = hMem->lockCount.load();
        while (count < GMEM_LOCKCOUNT && !hMem->lockCount.compare_exchange_weak(count, count + 1)) {
        }
    }
    return hMem->data;
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    if (!IsLive(hMem))
        return FALSE;
    if (!(hMem->flags & GMEM_MOVEABLE))
        return TRUE;
    UINT count = hMem->lockCount.load();
    do {
        if (count == 0)
            return FALSE;
    } while (!hMem->lockCount.compare_exchange_weak(count, count - 1));
    return count - 1 != 0;
}

SIZE_T GlobalSize(HGLOBAL hMem) { return IsLive(hMem) ? hMem->size : 0; }

UINT GlobalFlags(HGLOBAL hMem)
{
    if (!IsLive(hMem))
        return GMEM_INVALID_HANDLE;
    return hMem->lockCount & GMEM_LOCKCOUNT;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    if (!hMem)
        return nullptr;
    // Getting the handle back signals failure; null signals success.
    if (!IsLive(hMem))
        return hMem;
    std::free(hMem->data);
    hMem->magic = 0;
    delete hMem;
    return nullptr;
}
