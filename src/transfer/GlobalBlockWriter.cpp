#include "GlobalBlockWriter.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kFirstCapacity = 64 * 1024;

} // namespace

TGlobalBlockWriter::TGlobalBlockWriter(std::uint64_t cap) : FBlock(GlobalAlloc(GMEM_MOVEABLE, 0)), FCap(cap)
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
    if (PastCap())
        return {};
    // One byte past the cap is room enough to tell that a stream passed it.
    const std::uint64_t limit = FCap == UINT64_MAX ? FCap : FCap + 1;
    std::size_t capacity = GlobalSize(FBlock);
    if (capacity - FUsed < atLeast && capacity < limit) {
        // Doubling keeps the number of moves logarithmic in the final size;
        // large blocks grow in place where the allocator can remap them.
        std::uint64_t wanted = std::max<std::uint64_t>({kFirstCapacity, std::uint64_t{capacity} * 2, std::uint64_t{FUsed} + atLeast});
        wanted = std::min(wanted, limit);
        if (wanted < FUsed || wanted > SIZE_MAX)
            return {};
        HGLOBAL grown = Grown(static_cast<SIZE_T>(wanted));
        if (!grown)
            return {};
        FBlock = grown;
        capacity = GlobalSize(FBlock);
    }
    if (capacity == FUsed)
        return {};
    auto* start = static_cast<std::byte*>(GlobalLock(FBlock));
    if (!start)
        return {};
    FLocked = true;
    return {start + FUsed, capacity - FUsed};
}

HGLOBAL TGlobalBlockWriter::Grown(SIZE_T size)
{
    // Moving a block copies all of it, written or not: one mostly empty (a
    // short stream asked room for a long one) moves by its bytes alone.
    if (FUsed >= GlobalSize(FBlock) / 2)
        return GlobalReAlloc(FBlock, size, GMEM_MOVEABLE);
    HGLOBAL fresh = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!fresh)
        return nullptr;
    if (FUsed != 0) {
        std::memcpy(GlobalLock(fresh), GlobalLock(FBlock), FUsed);
        GlobalUnlock(FBlock);
        GlobalUnlock(fresh);
    }
    GlobalFree(FBlock);
    return fresh;
}

void TGlobalBlockWriter::Commit(std::size_t count)
{
    Unlock();
    // Clamping keeps FUsed within the block, so the unsigned subtractions here and in Room cannot
    // wrap.
    FUsed += std::min<std::size_t>(count, static_cast<std::size_t>(GlobalSize(FBlock)) - FUsed);
}

bool TGlobalBlockWriter::Append(const void* bytes, std::size_t count)
{
    while (count != 0) {
        std::span<std::byte> room = Room(count);
        if (room.empty())
            return false;
        std::size_t piece = std::min(count, room.size());
        std::memcpy(room.data(), bytes, piece);
        Commit(piece);
        bytes = static_cast<const std::byte*>(bytes) + piece;
        count -= piece;
    }
    return true;
}

HGLOBAL TGlobalBlockWriter::Release()
{
    Unlock();
    if (GlobalSize(FBlock) != FUsed) {
        HGLOBAL cut = GlobalReAlloc(FBlock, FUsed, GMEM_MOVEABLE);
        // The uncut block stays with the writer, and the destructor frees it.
        if (!cut)
            return nullptr;
        FBlock = cut;
    }
    HGLOBAL block = FBlock;
    FBlock = nullptr;
    return block;
}
