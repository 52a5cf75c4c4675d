// Puts a data object with COUNT types on the clipboard, one of them BIG MiB
// and the others 1 KiB, and stays its owner (rendering on request) until
// another program takes the clipboard over or a minute has passed.
#include "inspect/GlobalDataObject.h"

#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::puts("usage: QarvelClipboardFill COUNT BIG_MIB");
        return 2;
    }
    const int count = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
    const std::size_t bigSize = static_cast<std::size_t>(std::wcstol(argv[2], nullptr, 10)) << 20;
    OleInitialize(nullptr);
    TGlobalDataObject* data = TGlobalDataObject::Create();
    for (int index = 0; index < count; ++index) {
        std::vector<unsigned char> bytes(index == count / 2 ? bigSize : 1024, static_cast<unsigned char>(index));
        data->AddBytes("Qarvel Bench " + std::to_string(index), bytes.data(), bytes.size());
    }
    HRESULT result = OleSetClipboard(data);
    std::printf("%s\n", SUCCEEDED(result) ? "ready" : "failed");
    std::fflush(stdout);
    // Serve rendering requests until another owner takes over.
    const DWORD start = GetTickCount();
    while (OleIsCurrentClipboard(data) == S_OK && GetTickCount() - start < 60000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    data->Release();
    OleUninitialize();
    return 0;
}
