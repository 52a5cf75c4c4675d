// A clipboard owner of the tests' own, put on the clipboard with
// OleSetClipboard and served for a while:
//   stall SECONDS LIFETIME  three entries, the middle one answering only
//                           after SECONDS (or once released); on exit prints
//                           how often each entry was asked for
//   release 0 0             ends the stalls of the running owner, now and later
//   neighbours SECONDS LIFETIME  five entries, the second and fourth answering
//                           only after SECONDS, the third of 1 MiB at once
//   many COUNT LIFETIME     COUNT entries of one format, each its own size
//   devices SIZE LIFETIME   entries of SIZE bytes with a whole target-device
//                           record, one whose tdSize is shorter than its
//                           header, one whose name lies past its end, and
//                           one without a record
//   table SIZE LIFETIME     registered entries of sizes 1, 16 and SIZE put
//                           on the clipboard with SetClipboardData, as a
//                           plain Win32 program does
//   media FOLDER LIFETIME   virtual files, a storage, a GDI bitmap, an
//                           enhanced metafile and an entry on no medium;
//                           the virtual files' bytes also written to
//                           FOLDER as 0.bin, 1.bin and so on
#include "MediaTestSource.h"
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

// Set by the release mode: the stalls end.
constexpr wchar_t kReleaseEvent[] = L"QarvelClipboardOwnerRelease";

// Puts source on the clipboard and serves it for lifetime seconds; false
// when it could not be put there.
bool OwnFor(IDataObject* source, int lifetime)
{
    HRESULT put = OleSetClipboard(source);
    if (FAILED(put)) {
        std::printf("OleSetClipboard failed: 0x%08lX\n", static_cast<unsigned long>(put));
        return false;
    }
    std::puts("owning");
    std::fflush(stdout);
    Serve(static_cast<DWORD>(lifetime) * 1000);
    return true;
}

int Own(std::vector<TTestEntry> entries, int lifetime, bool printCalls)
{
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, kReleaseEvent);
    ResetEvent(never); // one left set by an owner before

    auto* source = new TTestDataSource(std::move(entries), never);
    if (!OwnFor(source, lifetime))
        return 1;
    if (printCalls)
        for (const wchar_t* name : {L"Qarvel before", L"Qarvel stuck", L"Qarvel after"})
            std::printf("%ls calls: %d\n", name, source->Calls(TestFormat(name)));
    std::fflush(stdout);
    OleSetClipboard(nullptr);
    source->Release();
    CloseHandle(never);
    return 0;
}

// As a plain Win32 program does it: the system keeps the blocks.
int Put(const std::vector<TTestEntry>& entries, int lifetime)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window || !OpenClipboard(window) || !EmptyClipboard()) {
        std::puts("the clipboard could not be opened");
        return 1;
    }
    for (const TTestEntry& entry : entries) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, entry.Size);
        auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
        for (std::size_t i = 0; bytes && i < entry.Size; ++i)
            bytes[i] = TestByte(entry.Format, i);
        GlobalUnlock(block);
        if (!SetClipboardData(entry.Format.cfFormat, block))
            std::printf("SetClipboardData failed: %lu\n", GetLastError());
    }
    CloseClipboard();
    std::puts("owning");
    std::fflush(stdout);
    Serve(static_cast<DWORD>(lifetime) * 1000);
    DestroyWindow(window);
    return 0;
}

int OwnMedia(const std::wstring& folder, int lifetime)
{
    auto* source = new TMediaDataSource(nullptr);
    for (std::size_t index = 0; index < source->Files().size(); ++index) {
        const TBytes& bytes = source->Files()[index].Bytes;
        FILE* file = _wfopen((folder + L"\\" + std::to_wstring(index) + L".bin").c_str(), L"wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            std::puts("the expected files could not be written");
            return 1;
        }
        std::fclose(file);
    }
    if (!OwnFor(source, lifetime))
        return 1;
    OleSetClipboard(nullptr);
    source->Release();
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        std::puts("usage: QarvelClipboardOwner stall SECONDS LIFETIME | neighbours SECONDS LIFETIME | release 0 0 | many COUNT LIFETIME | devices SIZE LIFETIME | table SIZE LIFETIME"
                  " | media FOLDER LIFETIME");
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
    else if (mode == L"neighbours")
        result = Own({{TestFormatEtc(L"Qarvel first"), 5},
                      {TestFormatEtc(L"Qarvel slow one"), 5, static_cast<DWORD>(value) * 1000},
                      {TestFormatEtc(L"Qarvel large"), 1u << 20},
                      {TestFormatEtc(L"Qarvel slow two"), 5, static_cast<DWORD>(value) * 1000},
                      {TestFormatEtc(L"Qarvel last"), 5}},
                     lifetime, false);
    else if (mode == L"table")
        result = Put({{TestFormatEtc(L"Qarvel one"), 1},
                      {TestFormatEtc(L"Qarvel sixteen"), 16},
                      {TestFormatEtc(L"Qarvel large"), static_cast<std::uint32_t>(value)}},
                     lifetime);
    else if (mode == L"media")
        result = OwnMedia(argv[2], lifetime);
    else if (mode == L"release") {
        HANDLE release = OpenEventW(EVENT_MODIFY_STATE, FALSE, kReleaseEvent);
        result = release && SetEvent(release) ? 0 : 1;
        std::puts(result == 0 ? "released" : "no owner to release");
        if (release)
            CloseHandle(release);
    } else if (mode == L"devices") {
        const auto size = static_cast<std::uint32_t>(value);
        // tdSize, the driver name's offset, the name "d" and its end.
        auto record = [](std::uint32_t tdSize, std::uint16_t nameAt) {
            std::vector<std::uint8_t> bytes(16);
            std::memcpy(&bytes[0], &tdSize, 4);
            std::memcpy(&bytes[4], &nameAt, 2);
            bytes[12] = 'd';
            return TestTargetDevice(bytes.size(), bytes);
        };
        auto entry = [&](const wchar_t* name, DVTARGETDEVICE* device) {
            FORMATETC format = TestFormatEtc(name);
            format.ptd = device;
            return TTestEntry{format, size};
        };
        result = Own({entry(L"Qarvel whole device", record(16, 12)), entry(L"Qarvel short device", record(6, 0)),
                      entry(L"Qarvel device name outside", record(16, 900)), entry(L"Qarvel no device", nullptr)},
                     lifetime, false);
    } else if (mode == L"many")
        result = Own(ManyTestEntries(L"Qarvel many", static_cast<std::size_t>(value)), lifetime, false);
    std::fflush(stdout);
    OleUninitialize();
    return result;
}
