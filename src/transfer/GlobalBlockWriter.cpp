#include "GlobalBlockWriter.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::size_t kFirstCapacity = 64 * 1024;

} // namespace

TGlobalBlockWriter::TGlobalBlockWriter() : FBlock(GlobalAlloc(GMEM_MOVEABLE, 0))
{
    if (!FBlock)
        throw std::bad_alloc();
}

TGlobalBlockWriter::~TGlobalBlockWriter()
{
    Unlock();
    if (FBlock)
        GlobalFree(FBlock);
}

void TGlobalBlockWriter::Unlock()
{
    if (FLocked)
        GlobalUnlock(FBlock);
    FLocked = false;
}

std::span<std::byte> TGlobalBlockWriter::Room(std::size_t atLeast)
{
    Unlock();
    std::size_t capacity = GlobalSize(FBlock);
    if (capacity - FUsed < atLeast) {
        // Doubling keeps the number of moves logarithmic in the final size;
        // large blocks grow in place where the allocator can remap them.
        std::size_t wanted = std::max({kFirstCapacity, capacity * 2, FUsed + atLeast});
        if (wanted < FUsed || !GlobalReAlloc(FBlock, wanted, GMEM_MOVEABLE))
            return {};
        capacity = GlobalSize(FBlock);
    }
    auto* start = static_cast<std::byte*>(GlobalLock(FBlock));
    if (!start)
        return {};
    FLocked = true;
    return {start + FUsed, capacity - FUsed};
}

void TGlobalBlockWriter::Commit(std::size_t count)
{
    Unlock();
    FUsed += std::min<std::size_t>(count, static_cast<std::size_t>(GlobalSize(FBlock)) - FUsed);
}

HGLOBAL TGlobalBlockWriter::Release()
{
    Unlock();
    if (GlobalSize(FBlock) != FUsed && !GlobalReAlloc(FBlock, FUsed, GMEM_MOVEABLE))
        return nullptr;
    HGLOBAL block = FBlock;
    FBlock = nullptr;
    return block;
}
