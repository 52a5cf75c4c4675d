#include "win/clipboard/ClipboardOwner.h"

#include "core/ProcessName.h"

std::string WindowProgram(HWND window)
{
    DWORD processId = 0;
    if (!window || !GetWindowThreadProcessId(window, &processId) || processId == 0)
        return {};
    return ProcessName(processId);
}

std::string ClipboardOwnerProgram() { return WindowProgram(GetClipboardOwner()); }
