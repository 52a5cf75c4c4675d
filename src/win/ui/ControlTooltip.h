// A tooltip over one control, its text set and read as UTF-8; the tooltip
// window is made at the first text.
#pragma once

#include "win/ui/WinHandles.h"

#include <string>

class TControlTooltip {
public:
    // control: the same window at every call.
    void Set(HWND control, const std::string& text);
    std::string Text() const;

private:
    TWindowHandle FTooltip;
    std::wstring FText; // the tooltip control reads it in place
};
