/*
 * Builds the main toolbar from the action table, switches its buttons on and off and answers its
 * tooltip requests. Pictures and hints are both looked up through FindAction by command
 * identifier. The control is created without sizing or placing itself, so the parent has to call
 * Resize when its width changes and pass notifications to SupplyTooltip.
 */
#include "win/MainToolbar.h"

#include "inspect/ActionPictures.h"
#include "win/ActionImages.h"
#include "win/MainActions.h"
#include "win/WinText.h"

namespace {

constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;
constexpr int kSeparatorWidth = 8;

TBBUTTON Button(TMainAction action, BYTE state = TBSTATE_ENABLED)
{
    TBBUTTON button{};
    // The lookup is not checked for null: each TMainAction value has a row in kMainActions, and a
    // new one needs a row as well. The picture number must match the order of the images in the
    // list.
    button.iBitmap = FindAction(action)->Text.Picture;
    button.idCommand = action;
    button.fsState = state;
    button.fsStyle = BTNS_BUTTON;
    return button;
}

TBBUTTON Separator()
{
    TBBUTTON button{};
    // For a separator this field holds the width in pixels, not an image index.
    button.iBitmap = kSeparatorWidth;
    button.fsStyle = BTNS_SEP;
    return button;
}

} // namespace

TMainToolbar::TMainToolbar(HWND parent, int id) : FImages(CreateActionImages())
{
    FHandle = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                              WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN |
                                  CCS_NODIVIDER,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
    // Tells the control which TBBUTTON layout is in use, which it must know before any buttons are
    // added.
    SendMessageW(FHandle, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The control only borrows the list; FImages keeps owning it and must last as long as the
    // control draws from it.
    SendMessageW(FHandle, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(FImages.Get()));
    SendMessageW(FHandle, TB_SETBITMAPSIZE, 0, MAKELPARAM(kActionPictureSize, kActionPictureSize));
    // Help starts disabled; idle processing enables it once there is a help file.
    const TBBUTTON buttons[] = {Button(cmdPaste), Button(cmdDisplay), Separator(), Button(cmdHelp, 0),
                                Button(cmdAbout), Separator(), Button(cmdExit)};
    SendMessageW(FHandle, TB_ADDBUTTONSW, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
    SendMessageW(FHandle, TB_SETBUTTONSIZE, 0, MAKELPARAM(kButtonWidth, kButtonHeight));
}

// Exactly one button high: the control's own sizing would add padding.
int TMainToolbar::Height() const { return kButtonHeight; }

void TMainToolbar::Resize(int width) { MoveWindow(FHandle, 0, 0, width, kButtonHeight, TRUE); }

void TMainToolbar::SetEnabled(int command, bool enabled)
{
    // Asking the control first spares it a needless change when idle processing repeats the same
    // state.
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
    // For a toolbar button's tooltip, idFrom is the button's command identifier.
    const TActionInfo* action = FindAction(static_cast<int>(header.idFrom));
    if (!action)
        return false;
    auto& request = reinterpret_cast<NMTTDISPINFOW&>(header);
    // The tooltip reads the text through the pointer after this function returns, so a member
    // holds it; the next request replaces it.
    FTooltip = WideText(TooltipOfHint(action->Text.Hint));
    request.lpszText = FTooltip.data();
    return true;
}
