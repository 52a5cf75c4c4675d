// The Requests window: what other programs asked of us while we served
// them, newest last, listed live; the chosen row's details below. Its rows
// and texts are the shared core's.
#pragma once

#include "serve/ServeLog.h"

#include <windows.h>

#include <vector>

class TRequestsWindow {
public:
    // Hidden until shown; owned by `owner`, so it stays above it.
    TRequestsWindow(HWND owner, const TServeLog& log);
    ~TRequestsWindow();
    TRequestsWindow(const TRequestsWindow&) = delete;
    TRequestsWindow& operator=(const TRequestsWindow&) = delete;

    // Opens the window below `mainWindow`, or brings it forward when open.
    void ShowBeside(HWND mainWindow);
    // Lists the requests recorded since the last look.
    void Refresh();

    HWND Handle() const { return FHandle; }
    HWND RequestList() const { return FRequests; }
    HWND DetailsLabel() const { return FDetails; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();
    void ShowChosen();

    HWND FHandle = nullptr;
    HWND FRequests = nullptr;
    HWND FDetails = nullptr;
    const TServeLog& FLog;
    std::uint64_t FSeen = 0;
    std::vector<TServeRequest> FListed; // by row, bounded as the log is
};
