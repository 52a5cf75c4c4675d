#include "win/ui/MainToolbar.h"

#include "win/ui/ActionImages.h"
#include "core/Utf.h"
#include "window/MainActions.h"
#include "window/MainWindowDesign.h"

#include <vector>

namespace {

// For cmdNone the result is a separator, where iBitmap holds a width instead of an image index.
// Other ids must have an entry in the action table, because the lookup result is used without a
// check.
TBBUTTON Button(TMainAction id)
{
    TBBUTTON button{};
    if (id == cmdNone) {
        button.iBitmap = kToolSeparatorWidth;
        button.fsStyle = BTNS_SEP;
        return button;
    }
    const TActionInfo* action = FindAction(id);
    button.iBitmap = action->Picture;
    button.idCommand = id;
    button.fsState = action->EnabledAtCreation ? TBSTATE_ENABLED : 0;
    button.fsStyle = action->Checkable ? BTNS_CHECK : BTNS_BUTTON;
    return button;
}

} // namespace

TMainToolbar::TMainToolbar(HWND parent, int id, int dpi) : FDpi(dpi)
{
    FHandle = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                              WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN |
                                  CCS_NODIVIDER,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
    SendMessageW(FHandle, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Help starts disabled; idle processing enables it once there is a help file.
    std::vector<TBBUTTON> buttons;
    for (TMainAction id : kToolbarButtons)
        buttons.push_back(Button(id));
    SendMessageW(FHandle, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    SetDpi(dpi);
}

void TMainToolbar::SetDpi(int dpi)
{
    FDpi = dpi;
    const int picture = ScaledToDpi(kActionPictureSize, dpi);
    TImageListHandle images = CreateActionImages(picture);
    SendMessageW(FHandle, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.Get()));
    FImages = std::move(images);
    SendMessageW(FHandle, TB_SETBITMAPSIZE, 0, MAKELPARAM(picture, picture));
    const int count = static_cast<int>(SendMessageW(FHandle, TB_BUTTONCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        TBBUTTON button{};
        SendMessageW(FHandle, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
        if (!(button.fsStyle & BTNS_SEP))
            continue;
        TBBUTTONINFOW info{};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_SIZE | TBIF_BYINDEX;
        info.cx = static_cast<WORD>(ScaledToDpi(kToolSeparatorWidth, dpi));
        SendMessageW(FHandle, TB_SETBUTTONINFOW, index, reinterpret_cast<LPARAM>(&info));
    }
    SendMessageW(FHandle, TB_SETBUTTONSIZE, 0,
                 MAKELPARAM(ScaledToDpi(kToolButtonWidth, dpi), ScaledToDpi(kToolbarHeight, dpi)));
}

// Exactly one button high: the control's own sizing would add padding.
int TMainToolbar::Height() const { return ScaledToDpi(kToolbarHeight, FDpi); }

void TMainToolbar::Resize(int width) { MoveWindow(FHandle, 0, 0, width, Height(), TRUE); }

void TMainToolbar::SetEnabled(int command, bool enabled)
{
    // Sends a message only when the state differs, so repeated calls with the same value leave the
    // control untouched.
    if (Enabled(command) != enabled)
        SendMessageW(FHandle, TB_ENABLEBUTTON, command, MAKELPARAM(enabled ? TRUE : FALSE, 0));
}

bool TMainToolbar::Enabled(int command) const
{
    return SendMessageW(FHandle, TB_ISBUTTONENABLED, command, 0) != 0;
}

bool TMainToolbar::SupplyTooltip(NMHDR& header)
{
    if (header.code != TTN_GETDISPINFOW)
        return false;
    const TActionInfo* action = FindAction(static_cast<int>(header.idFrom));
    if (!action)
        return false;
    auto& request = reinterpret_cast<NMTTDISPINFOW&>(header);
    FTooltip = WideText(ToolbarTooltip(*action));
    request.lpszText = FTooltip.data();
    return true;
}

void TMainToolbar::SetChecked(int command, bool checked)
{
    SendMessageW(FHandle, TB_CHECKBUTTON, command, MAKELPARAM(checked ? TRUE : FALSE, 0));
}

bool TMainToolbar::Checked(int command) const { return SendMessageW(FHandle, TB_ISBUTTONCHECKED, command, 0) != 0; }
