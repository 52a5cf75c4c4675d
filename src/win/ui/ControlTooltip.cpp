/*
 * Keeps a control's tooltip text as a wide string, adding the tool on the first call to Set and
 * changing only its text on later ones.
 */
#include "win/ui/ControlTooltip.h"

#include "core/Utf.h"

#include <commctrl.h>

std::string TControlTooltip::Text() const { return Utf8Text(FText); }

void TControlTooltip::Set(HWND control, const std::string& text)
{
    FText = WideText(text);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The control itself is the tool; the tooltip watches its mouse messages.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = FText.data();
    // The parent in hwnd and the control in uId identify the tool, so both must match those of the
    // first call for the update to find it. If creation failed earlier, FTooltip is still empty
    // and this call tries again.
    if (FTooltip) {
        SendMessageW(FTooltip.Get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    FTooltip.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, control, nullptr,
                                   GetModuleHandleW(nullptr), nullptr));
    SendMessageW(FTooltip.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Lines break at the text's line ends only.
    SendMessageW(FTooltip.Get(), TTM_SETMAXTIPWIDTH, 0, 32767);
}
