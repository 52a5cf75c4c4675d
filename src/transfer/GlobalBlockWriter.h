// Fills one global memory block from a stream of unknown length: the bytes
// are read straight into the block, which grows as they come, so a transfer
// needs no second copy and has no size limit but the memory itself.
#pragma once

#include "ole/Ole.h"

#include <cstddef>
#include <cstdint>
#include <span>

class TGlobalBlockWriter {
public:
    // Throws std::bad_alloc when not even an empty block can be had.
    TGlobalBlockWriter();
    ~TGlobalBlockWriter();
    TGlobalBlockWriter(const TGlobalBlockWriter&) = delete;
    TGlobalBlockWriter& operator=(const TGlobalBlockWriter&) = delete;

    // Free space at the end of the block, at least atLeast bytes, locked
    // until Commit; empty when the block cannot grow.
    std::span<std::byte> Room(std::size_t atLeast);
    // The first count bytes of the last Room now hold data.
    void Commit(std::size_t count);
    std::uint64_t Size() const { return FUsed; }

    // The block, cut to the bytes written; the caller owns it. Null when
    // the block could not be cut.
    HGLOBAL Release();

private:
    void Unlock();

    HGLOBAL FBlock;
    std::size_t FUsed = 0;
    bool FLocked = false;
};
