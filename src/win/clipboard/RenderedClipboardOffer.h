// Entries served on the Windows clipboard rendered on demand, so each
// program's request reaches us (WM_RENDERFORMAT) and is logged; what is
// still unrendered when we let go is rendered then (WM_RENDERALLFORMATS),
// so the entries outlive us as PutOnClipboard's do. The window's Offer
// Saved and Serve Shown, and qarvel-cli.exe's --log, serve this way.
#pragma once

#include "export/SaveCommands.h"
#include "export/SavedIndex.h"
#include "serve/ServeLog.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

class TRenderedClipboardOffer final : public ISavedOffer {
public:
    // A hidden owner window on the calling thread, whose messages that
    // thread's loop must dispatch. Throws std::runtime_error when it cannot.
    explicit TRenderedClipboardOffer(IServeLog& log);
    // Renders what no program has asked for yet, so it stays on the clipboard.
    ~TRenderedClipboardOffer();
    TRenderedClipboardOffer(const TRenderedClipboardOffer&) = delete;
    TRenderedClipboardOffer& operator=(const TRenderedClipboardOffer&) = delete;

    // Empties the clipboard and announces every entry that has bytes, in
    // order. Throws std::runtime_error with the reason when the clipboard
    // takes not every one.
    void Offer(std::vector<TSavedEntry> entries) override;

    // Dispatches messages until another program empties the clipboard, or
    // the console is interrupted (everything is rendered for good then).
    void ServeUntilTaken();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Render(UINT format, const std::string& requestor, const char* detail);
    void RenderAll();

    IServeLog& FLog;
    std::vector<TSavedEntry> FEntries;
    std::map<UINT, const TSavedEntry*> FFormats; // announced and not yet rendered
    HWND FWindow = nullptr;
    bool FOffering = false;       // our own EmptyClipboard is under way
    bool FUntilTaken = false;     // ServeUntilTaken is dispatching
};
