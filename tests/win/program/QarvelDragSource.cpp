// A drag source for the program tests: a small window at the given screen
// position that starts DoDragDrop when pressed, offering a Unicode text, a
// registered binary format and a format offered only as a stream. Prints
// what DoDragDrop answered, then exits. With "async" the data object also
// offers asynchronous extraction: it then waits (at most a minute) for the
// target's EndOperation and prints what it was told and how many entries
// were read while the drag still held it. With "block N FILE" it also
// offers "Qarvel Test Blocked N", whose GetData prints "blocking" and waits
// (at most a minute) until FILE exists, then prints "unblocked".
#include "AsyncDataObject.h"
#include "inspect/GlobalDataObject.h"
#include "ole/GlobalMemory.h"
#include "ole/ComRef.h"
#include "win/clipboard/DropSource.h"

#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cstring>
#include <string>

namespace {

bool gAsync = false;
// The blocking mode's format and the file that lets its GetData return.
std::wstring gBlockedName;
std::wstring gRelease;

void WaitForRelease()
{
    std::puts("blocking");
    std::fflush(stdout);
    const DWORD end = GetTickCount() + 60000;
    while (GetFileAttributesW(gRelease.c_str()) == INVALID_FILE_ATTRIBUTES &&
           static_cast<LONG>(end - GetTickCount()) > 0)
        Sleep(20);
    std::puts("unblocked");
    std::fflush(stdout);
}

// Plays the source side of a drag. A press on the window builds a fresh data object and enters
// DoDragDrop, which runs its own message loop until the drop or a cancel; the window is then
// destroyed, which ends the loop in wmain. The ready and result lines are flushed at once, so a
// program reading through a pipe sees the first before it presses and the second without waiting
// for the exit.
FORMATETC Entry(CLIPFORMAT format, DWORD tymed)
{
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, tymed};
}

TComRef<IDataObject> DraggedData()
{
    TComRef<TGlobalDataObject> data(TGlobalDataObject::Create());
    const wchar_t text[] = L"Dragged text";
    data->Add(Entry(CF_UNICODETEXT, TYMED_HGLOBAL), GlobalFromBytes(text, sizeof text));
    const unsigned char bytes[] = {0x00, 0x01, 0x02, 0xFF, 0x7F, 0x80};
    data->AddBytes("Qarvel Test Bytes", bytes, sizeof bytes);
    const char streamed[] = "only as a stream";
    data->Add(Entry(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"Qarvel Test Stream")), TYMED_ISTREAM),
              GlobalFromBytes(streamed, sizeof streamed));
    if (!gBlockedName.empty()) {
        const unsigned char blocked[] = {'w', 'a', 'i', 't'};
        data->Add(Entry(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(gBlockedName.c_str())), TYMED_HGLOBAL),
                  GlobalFromBytes(blocked, sizeof blocked));
    }
    IDataObject* object = data.Get();
    object->AddRef();
    return TComRef<IDataObject>(object);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        TComRef<IDataObject> data = DraggedData();
        TComRef<TAsyncDataObject> async;
        if (gAsync)
            async.Reset(new TAsyncDataObject(data.Get(), true, TRUE));
        TComRef<TAsyncDataObject> blocking;
        if (!gBlockedName.empty()) {
            blocking.Reset(new TAsyncDataObject(data.Get(), false, FALSE));
            const CLIPFORMAT blocked = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(gBlockedName.c_str()));
            blocking->Reading = [blocked](const FORMATETC& format) {
                if (format.cfFormat == blocked)
                    WaitForRelease();
            };
            data.Reset(blocking.Get());
            blocking.Get()->AddRef();
        }
        TDropSource source;
        DWORD effect = DROPEFFECT_NONE;
        HRESULT result = DoDragDrop(async ? static_cast<IDataObject*>(async.Get()) : data.Get(), &source,
                                    DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
        std::printf("result=%08lX effect=%lu\n", static_cast<unsigned long>(result), effect);
        std::fflush(stdout);
        if (async) {
            async->DragReturned = true;
            // The target reads now and tells its end; our calls come as messages.
            const DWORD end = GetTickCount() + 60000;
            while (async->Ended == 0 && static_cast<LONG>(end - GetTickCount()) > 0) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
                MSG msg;
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&msg);
            }
            std::printf("started=%d ended=%d hr=%08lX effect=%lu read-while-held=%d\n", async->Started.load(),
                        async->Ended.load(), static_cast<unsigned long>(async->EndResult.load()),
                        async->EndEffect.load(), async->ReadsWhileHeld.load());
            std::fflush(stdout);
        }
        DestroyWindow(window);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::puts("usage: QarvelDragSource X Y [async | block N FILE]");
        return 2;
    }
    gAsync = argc > 3 && std::wstring(argv[3]) == L"async";
    if (argc > 5 && std::wstring(argv[3]) == L"block") {
        gBlockedName = std::wstring(L"Qarvel Test Blocked ") + argv[4];
        gRelease = argv[5];
    }
    OleInitialize(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
    windowClass.lpszClassName = L"QarvelDragSource";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"QarvelDragSource", L"Drag source", WS_POPUP | WS_VISIBLE,
                                  std::wcstol(argv[1], nullptr, 10), std::wcstol(argv[2], nullptr, 10), 120, 80,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    std::printf("ready %p\n", static_cast<void*>(window));
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    OleUninitialize();
    return 0;
}
