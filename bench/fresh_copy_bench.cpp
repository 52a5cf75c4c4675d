// Benchmark, not a test: the floor under filling a read's block. Copies
// 256 MiB (or the MiB given) in 256 KiB pieces, as INCR chunks come, into a
// block never touched before, then into the same block again: MB/s of
// each, the gap between them being what first touch of fresh pages costs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

double CopyMBps(char* to, const char* from, std::size_t size, std::size_t piece)
{
    auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < size; at += piece)
        std::memcpy(to + at, from + at % piece, piece < size - at ? piece : size - at);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(size) / 1e6 / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t size = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256) << 20;
    constexpr std::size_t kPiece = 256 * 1024;
    std::vector<char> piece(kPiece, 'q');
    char* block = static_cast<char*>(std::malloc(size));
    if (!block)
        return 1;
    std::printf("fresh_copy_mb_per_s %.0f\n", CopyMBps(block, piece.data(), size, kPiece));
    std::printf("warm_copy_mb_per_s %.0f\n", CopyMBps(block, piece.data(), size, kPiece));
    std::printf("copy_check %d\n", block[size - 1]);
    std::free(block);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The same into fresh huge pages, as the block writer asks for them.
    void* huge = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (huge == MAP_FAILED)
        return 1;
    madvise(huge, size, MADV_HUGEPAGE);
    std::printf("fresh_huge_copy_mb_per_s %.0f\n", CopyMBps(static_cast<char*>(huge), piece.data(), size, kPiece));
    munmap(huge, size);
#endif
    return 0;
}
