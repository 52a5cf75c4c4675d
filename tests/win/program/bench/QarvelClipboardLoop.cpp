// The floor for a paste: OleGetClipboard, EnumFormatEtc and GetData of every
// entry as global memory, with nothing else. Prints the entries, the bytes
// and the time taken. With "formats", only how many formats the clipboard
// lists, nothing read: what tells that Wine has seen a new X owner (its
// sequence number does not).
#include "ole/ComRef.h"

#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wcscmp(argv[1], L"formats") == 0) {
        std::printf("formats=%d\n", CountClipboardFormats());
        return 0;
    }
    OleInitialize(nullptr);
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
    std::printf("entries=%d bytes=%llu ms=%.1f\n", entries, bytes,
                1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
    OleUninitialize();
    return 0;
}
