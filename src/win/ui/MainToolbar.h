// The toolbar: paste, display | help, about | exit, images only, with the
// actions' tooltips.
#pragma once

#include "win/ui/WinHandles.h"

#include <string>

class TMainToolbar {
public:
    // Sized for `dpi`, as SetDpi does.
    TMainToolbar(HWND parent, int id, int dpi);

    HWND Handle() const { return FHandle; }
    int Height() const;
    // Buttons, separators and pictures scaled from their 96-dpi sizes.
    void SetDpi(int dpi);
    // Along the top edge of the parent, full width.
    void Resize(int width);
    void SetEnabled(int command, bool enabled);
    bool Enabled(int command) const;
    // Toggle buttons: the toolbar flips them when clicked.
    void SetChecked(int command, bool checked);
    bool Checked(int command) const;
    // Answers the toolbar's tooltip request (TTN_GETDISPINFOW); false for
    // other notifications.
    bool SupplyTooltip(NMHDR& header);

private:
    HWND FHandle;
    int FDpi;
    TImageListHandle FImages;
    std::wstring FTooltip; // the text the tooltip control reads after the request
};
