// The History window: the clipboards the main window has seen, newest
// first; one chosen is listed again in the main window, two selected are
// compared entry by entry. What it lists and compares is the shared core's.
#pragma once

#include "history/History.h"
#include "history/HistoryComparison.h"
#include "win/ui/WinHandles.h"
#include "window/MainWindowDesign.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

class THistoryWindow {
public:
    using TShowSnapshot = std::function<void(const TSnapshot&)>;
    using TShowEntry = std::function<void(const TSnapshot&, const TEntryComparison&)>;

    // Hidden until shown; owned by `owner`, so it stays above it.
    THistoryWindow(HWND owner, const THistory& history, TShowSnapshot show, TShowEntry showEntry);
    ~THistoryWindow();
    THistoryWindow(const THistoryWindow&) = delete;
    THistoryWindow& operator=(const THistoryWindow&) = delete;

    // The history changed: the list follows while the window is open.
    void Refresh();
    // Opens the window below `mainWindow`, or brings it forward when open.
    void ShowBeside(HWND mainWindow);

    HWND Handle() const { return FHandle; }
    HWND SnapshotList() const { return FSnapshots; }
    HWND ComparisonList() const { return FComparison; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();
    // Buttons, margins and font at the window's DPI.
    void SetDpi(int dpi);
    std::vector<std::shared_ptr<TSnapshot>> Selected() const;
    void ShowChosen();
    void CompareSelected();
    void ShowComparedEntry();

    HWND FHandle = nullptr;
    int FDpi = kDesignDpi;
    TFontHandle FFont;
    HWND FSnapshots = nullptr;
    HWND FComparison = nullptr;
    HWND FShowButton = nullptr;
    HWND FCompareButton = nullptr;
    const THistory& FHistory;
    TShowSnapshot FShow;
    TShowEntry FShowEntry;
    std::vector<std::shared_ptr<TSnapshot>> FListed; // by row
    THistoryComparison FCompared;
};
