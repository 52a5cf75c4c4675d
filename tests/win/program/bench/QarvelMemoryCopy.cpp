// The floor for moving MIB mebibytes within one process: a plain copy from
// touched pages into freshly committed ones, as a read into a new block
// makes. Prints the best of three, in milliseconds and MB/s.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::puts("usage: QarvelMemoryCopy MIB");
        return 2;
    }
    const SIZE_T size = static_cast<SIZE_T>(std::wcstol(argv[1], nullptr, 10)) << 20;
    auto* source = static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!source) {
        std::puts("no memory");
        return 1;
    }
    for (SIZE_T i = 0; i < size; ++i)
        source[i] = static_cast<unsigned char>(i * 7);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        QueryPerformanceCounter(&start);
        void* target = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!target) {
            std::puts("no memory");
            return 1;
        }
        std::memcpy(target, source, size);
        QueryPerformanceCounter(&end);
        VirtualFree(target, 0, MEM_RELEASE);
        double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        best = round == 0 ? ms : std::min(best, ms);
    }
    VirtualFree(source, 0, MEM_RELEASE);
    std::printf("bytes=%llu ms=%.1f mb_per_s=%.0f\n", static_cast<unsigned long long>(size), best,
                static_cast<double>(size) / 1e3 / best);
    return 0;
}
