// Fills one global memory block from a stream of unknown length: the bytes
// are read straight into the block, which grows as they come, so a transfer
// needs no second copy. A cap bounds it: the block never grows beyond one
// byte past the cap, so a stream that will not end costs no more than that.
#pragma once

#include "ole/Ole.h"

#include <cstddef>
#include <cstdint>
#include <span>

class TGlobalBlockWriter {
public:
    // Throws std::bad_alloc when not even an empty block can be had.
    explicit TGlobalBlockWriter(std::uint64_t cap = UINT64_MAX);
    ~TGlobalBlockWriter();
    TGlobalBlockWriter(const TGlobalBlockWriter&) = delete;
    TGlobalBlockWriter& operator=(const TGlobalBlockWriter&) = delete;

    // Free space at the end of the block, locked until Commit: at least
    // atLeast bytes, or less where the cap leaves less; empty when the block
    // cannot grow or more than the cap has been written.
    std::span<std::byte> Room(std::size_t atLeast);
    // The first count bytes of the last Room now hold data.
    void Commit(std::size_t count);
    // Writes bytes at the end; false when they do not fit (see Room).
    bool Append(const void* bytes, std::size_t count);
    std::uint64_t Size() const { return FUsed; }
    // More than the cap has been written: the stream is to be given up.
    bool PastCap() const { return FUsed > FCap; }

    // The block, cut to the bytes written; the caller owns it. Null when
    // the block could not be cut.
    HGLOBAL Release();

private:
    void Unlock();
    // The block grown to size, moved if need be; null when it cannot grow.
    HGLOBAL Grown(SIZE_T size);

    HGLOBAL FBlock;
    std::uint64_t FCap;
    std::size_t FUsed = 0;
    bool FLocked = false;
};
