// Filling a global block from a stream of unknown length: the block holds
// exactly the bytes written, in order, however they were split.
#include "transfer/GlobalBlockWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The i / 256 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is
// 1, so chunks swapped or repeated at that distance show in the comparison.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

std::string BlockBytes(HGLOBAL block)
{
    std::string bytes(GlobalSize(block), '\0');
    // A moveable block of no bytes locks to null, so the empty case goes without the lock and the
    // copy.
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), GlobalLock(block), bytes.size());
        GlobalUnlock(block);
    }
    return bytes;
}

TEST(GlobalBlockWriter, HoldsExactlyTheBytesWritten)
{
    struct TCase {
        std::size_t Total;
        std::size_t Chunk; // the most written per Room
    };
    // {0, 1} never enters the loop, yet Release must still give a block; {1000, 7} takes 142 full
    // chunks and a last one of 6 bytes.
    const TCase cases[] = {{0, 1}, {1, 1}, {1000, 7}, {64 * 1024, 64 * 1024}, {3 * 1024 * 1024 + 5, 100000}};
    for (const TCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.Total) + " bytes in chunks of " + std::to_string(test.Chunk));
        std::string expected = Pattern(test.Total);
        TGlobalBlockWriter writer;
        std::size_t written = 0;
        while (written < test.Total) {
            std::span<std::byte> room = writer.Room(test.Chunk);
            // Room may offer more than was asked; only the bytes passed to Commit count.
            ASSERT_GE(room.size(), test.Chunk);
            std::size_t count = std::min(test.Chunk, test.Total - written);
            std::memcpy(room.data(), expected.data() + written, count);
            writer.Commit(count);
            written += count;
        }
        EXPECT_EQ(writer.Size(), test.Total);
        HGLOBAL block = writer.Release();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(GlobalSize(block), test.Total);
        EXPECT_TRUE(BlockBytes(block) == expected);
        GlobalFree(block);
    }
}

TEST(GlobalBlockWriter, ARoomLeftUnusedAddsNothing)
{
    TGlobalBlockWriter writer;
    std::memcpy(writer.Room(3).data(), "abc", 3);
    writer.Commit(3);
    // The 1000 bytes asked for here must not show in the released size, which BlockBytes takes
    // from GlobalSize.
    writer.Room(1000);
    writer.Commit(0);
    HGLOBAL block = writer.Release();
    EXPECT_EQ(BlockBytes(block), "abc");
    GlobalFree(block);
}

} // namespace
