// The Windows clipboard for qarvel-cli.exe: OLE's data object, changes
// announced to a message-only window, and saved entries put on it.
#pragma once

#include "cli/CommandLineRun.h"

#include <windows.h>

class TWinCliClipboard : public ICliClipboard {
public:
    TWinCliClipboard() = default;
    ~TWinCliClipboard() override;
    TWinCliClipboard(const TWinCliClipboard&) = delete;
    TWinCliClipboard& operator=(const TWinCliClipboard&) = delete;

    TSelectionRead Read(TSelection which, std::string& error) override;
    bool StartWatching(TSelection which, std::string& error) override;
    bool WaitForChange(TSelection which, std::string& error) override;
    bool Offer(TSelection which, std::vector<TSavedEntry> entries, IServeLog* log, std::string& error) override;

private:
    static LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Listen(std::string& error);

    HWND FListener = nullptr;
    bool FChanged = false;
};
