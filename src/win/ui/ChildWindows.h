// The plain child windows of the main window: the panel under the list and
// the splitter that trades the list's height against the hex view's; the
// push button size the other windows share.
#pragma once

#include <windows.h>

#include <functional>

// The size of a push button in the program's own windows.
inline constexpr int kButtonWidth = 75;
inline constexpr int kButtonHeight = 23;

// A flat container in the button-face colour.
HWND CreatePanel(HWND parent, const RECT& bounds);

class TSplitter {
public:
    // moved gets the splitter's wished-for top, in the parent's
    // coordinates, while the user drags it.
    TSplitter(HWND parent, const RECT& bounds, std::function<void(int top)> moved);
    TSplitter(const TSplitter&) = delete;
    TSplitter& operator=(const TSplitter&) = delete;

    HWND Handle() const { return FHandle; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Drag(LPARAM position);

    HWND FHandle = nullptr;
    std::function<void(int top)> FMoved;
    int FGrabOffset = -1; // where the splitter was grabbed; -1 while not dragging
};
