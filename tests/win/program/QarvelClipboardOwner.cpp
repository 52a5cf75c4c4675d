// A clipboard owner of the tests' own, put on the clipboard with
// OleSetClipboard and served for a while:
//   stall SECONDS LIFETIME  three entries, the middle one answering only
//                           after SECONDS; on exit prints how often each
//                           entry was asked for
//   many COUNT LIFETIME     COUNT entries of one format, each its own size
//   table SIZE 0            entries of sizes 0, 1, 16 (CF_RIFF, a standard
//                           format) and SIZE, left on the clipboard by
//                           OleFlushClipboard when it exits
#include "TestDataSource.h"

#include <ole2.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void Serve(DWORD milliseconds)
{
    const DWORD end = GetTickCount() + milliseconds;
    for (DWORD now = GetTickCount(); static_cast<LONG>(end - now) > 0; now = GetTickCount()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

int Own(std::vector<TTestEntry> entries, int lifetime, bool printCalls, bool flush = false)
{
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto* source = new TTestDataSource(std::move(entries), never);
    HRESULT put = OleSetClipboard(source);
    if (FAILED(put)) {
        std::printf("OleSetClipboard failed: 0x%08lX\n", static_cast<unsigned long>(put));
        return 1;
    }
    if (flush && FAILED(OleFlushClipboard())) {
        std::puts("OleFlushClipboard failed");
        return 1;
    }
    std::puts("owning");
    std::fflush(stdout);
    Serve(static_cast<DWORD>(lifetime) * 1000);
    if (printCalls)
        for (const wchar_t* name : {L"Qarvel before", L"Qarvel stuck", L"Qarvel after"})
            std::printf("%ls calls: %d\n", name, source->Calls(TestFormat(name)));
    std::fflush(stdout);
    if (!flush)
        OleSetClipboard(nullptr);
    source->Release();
    CloseHandle(never);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        std::puts("usage: QarvelClipboardOwner stall SECONDS LIFETIME | many COUNT LIFETIME | table SIZE 0");
        return 2;
    }
    const std::wstring mode = argv[1];
    const long value = std::wcstol(argv[2], nullptr, 10);
    const int lifetime = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    OleInitialize(nullptr);
    int result = 2;
    if (mode == L"stall")
        result = Own({{TestFormatEtc(L"Qarvel before"), 5},
                      {TestFormatEtc(L"Qarvel stuck", TYMED_HGLOBAL | TYMED_ISTREAM), 5,
                       static_cast<DWORD>(value) * 1000},
                      {TestFormatEtc(L"Qarvel after"), 5}},
                     lifetime, true);
    else if (mode == L"table")
        result = Own({{TestFormatEtc(L"Qarvel empty"), 0},
                      {TestFormatEtc(L"Qarvel one"), 1},
                      {{CF_RIFF, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, 16},
                      {TestFormatEtc(L"Qarvel large"), static_cast<std::uint32_t>(value)}},
                     lifetime, false, true);
    else if (mode == L"many")
        result = Own(ManyTestEntries(L"Qarvel many", static_cast<std::size_t>(value)), lifetime, false);
    std::fflush(stdout);
    OleUninitialize();
    return result;
}
