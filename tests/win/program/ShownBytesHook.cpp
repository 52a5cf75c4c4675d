// Built into the test build of the program only: answers the shown-bytes
// query for the main window, so the program tests can compare the bytes the
// hex view reads with the source's. The shipped program answers nothing.
#include "ShownBytesQuery.h"

#include "win/ui/BcHexViewerWin.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR kHookId = 0x5142; // any id not used by another subclass

const TBcHexViewer* HexViewer(HWND main)
{
    HWND hex = FindWindowExW(main, nullptr, L"TBcHexViewer", nullptr);
    auto* window = hex ? reinterpret_cast<TBcHexViewerWindow*>(GetWindowLongPtrW(hex, GWLP_USERDATA)) : nullptr;
    return window ? &window->Viewer() : nullptr;
}

LRESULT CALLBACK AnswerShownBytes(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR query)
{
    if (message == static_cast<UINT>(query)) {
        const TBcHexViewer* viewer = HexViewer(window);
        if (!viewer)
            return 0;
        if (wParam == sbCurrentLine)
            return viewer->CurrentLine();
        return wParam == sbAddress ? reinterpret_cast<LRESULT>(viewer->Address())
                                   : static_cast<LRESULT>(viewer->DataSize());
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, AnswerShownBytes, id);
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

void InstallTestHooks(HWND mainWindow)
{
    SetWindowSubclass(mainWindow, AnswerShownBytes, kHookId, RegisterWindowMessageW(kShownBytesMessageName));
}
