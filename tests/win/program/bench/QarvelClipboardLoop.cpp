// The floor for a paste: OleGetClipboard, EnumFormatEtc and GetData of every
// entry as global memory, with nothing else. Prints the entries, the bytes,
// the time taken and the growth of the process's peak memory over its size
// before the read: the platform's own floor for a paste's memory. With "formats", only how many formats the clipboard
// lists, nothing read: what tells that Wine has seen a new X owner (its
// sequence number does not).
#include "ole/ComRef.h"

#include <windows.h>
#include <ole2.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>

namespace {

PROCESS_MEMORY_COUNTERS Memory()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wcscmp(argv[1], L"formats") == 0) {
        std::printf("formats=%d\n", CountClipboardFormats());
        return 0;
    }
    OleInitialize(nullptr);
    const SIZE_T before = Memory().WorkingSetSize;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    int entries = 0;
    unsigned long long bytes = 0;
    {
        TComRef<IDataObject> clipboard;
        if (SUCCEEDED(OleGetClipboard(clipboard.Receive()))) {
            TComRef<IEnumFORMATETC> formats;
            clipboard->EnumFormatEtc(DATADIR_GET, formats.Receive());
            FORMATETC entry;
            while (formats && formats->Next(1, &entry, nullptr) == S_OK) {
                ++entries;
                if (entry.tymed & TYMED_HGLOBAL) {
                    entry.tymed = TYMED_HGLOBAL;
                    STGMEDIUM medium{};
                    if (SUCCEEDED(clipboard->GetData(&entry, &medium))) {
                        bytes += GlobalSize(medium.hGlobal);
                        ReleaseStgMedium(&medium);
                    }
                }
                CoTaskMemFree(entry.ptd);
            }
        }
    }
    QueryPerformanceCounter(&end);
    const SIZE_T growth = Memory().PeakWorkingSetSize - before;
    std::printf("entries=%d bytes=%llu ms=%.1f growth=%llu growth_ratio=%.3f\n", entries, bytes,
                1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart),
                static_cast<unsigned long long>(growth),
                bytes ? static_cast<double>(growth) / static_cast<double>(bytes) : 0.0);
    OleUninitialize();
    return 0;
}
