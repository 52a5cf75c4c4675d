/*
 * Connects a window to the placement component in both directions. A subclass reports moves and
 * destruction to the component, which reads and sets the placement through the overrides here. The
 * window state it chooses is only stored, until the form asks FirstShowCommand for its first
 * ShowWindow.
 */
#include "win/ui/BcFormPositionWin.h"

#include "win/ui/Application.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR kSubclassId = 0x42634650;  // "BcFP"

WINDOWPLACEMENT EmptyPlacement()
{
    WINDOWPLACEMENT placement{};
    // Both placement calls need the length filled in beforehand.
    placement.length = sizeof placement;
    return placement;
}

} // namespace

TBcFormPositionWin::TBcFormPositionWin(HWND form) : FForm(form) {}

int TBcFormPositionWin::FirstShowCommand() const
{
    switch (FWindowState) {
    case wsMinimized: return SW_SHOWMINIMIZED;
    case wsMaximized: return SW_SHOWMAXIMIZED;
    case wsNormal: break;
    }
    return SW_SHOWNORMAL;
}

bool TBcFormPositionWin::Visible() const { return IsWindowVisible(FForm); }

TBcPlacement TBcFormPositionWin::GetPlacement()
{
    WINDOWPLACEMENT placement = EmptyPlacement();
    GetWindowPlacement(FForm, &placement);
    const RECT& r = placement.rcNormalPosition;
    // The normal rectangle is the restored one even while the window is minimized or maximized.
    return {placement.showCmd, {r.left, r.top, r.right, r.bottom}};
}

void TBcFormPositionWin::SetPlacement(const TBcPlacement& placement)
{
    WINDOWPLACEMENT record = EmptyPlacement();
    record.showCmd = placement.ShowCmd;
    const TBcRect& r = placement.NormalRect;
    record.rcNormalPosition = {r.Left, r.Top, r.Right, r.Bottom};
    SetWindowPlacement(FForm, &record);
}

// The main window stands for the application's own window here: minimizing
// it is what minimizing the application means.
bool TBcFormPositionWin::ApplicationMinimized() const
{
    IApplicationForm* main = Application.MainForm();
    // Until a main form is set, this window answers for the application.
    return IsIconic(main ? main->Handle() : FForm);
}

bool TBcFormPositionWin::ApplicationHasMainForm() const { return Application.MainForm() != nullptr; }

void TBcFormPositionWin::Hook(TBcFormPosition& component)
{
    FHooked = &component;
    // FHooked is set first because SubclassProc uses it unchecked. The procedure and the id
    // together identify the subclass, so removal must pass the same pair.
    SetWindowSubclass(FForm, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void TBcFormPositionWin::Unhook()
{
    if (FHooked && IsWindow(FForm))
        RemoveWindowSubclass(FForm, SubclassProc, kSubclassId);
    FHooked = nullptr;
}

LRESULT CALLBACK TBcFormPositionWin::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  UINT_PTR, DWORD_PTR self)
{
    auto* form = reinterpret_cast<TBcFormPositionWin*>(self);
    // The component is told before DefSubclassProc runs, so at WM_DESTROY the window's placement
    // can still be read.
    if (message == WM_DESTROY || message == WM_MOVE) {
        auto kind = message == WM_DESTROY ? TBcFormMessage::Destroy : TBcFormMessage::Move;
        GuardedMessage([&] {
            form->FHooked->HandleMessage(kind);
            return 0;
        });
    } else if (message == WM_NCDESTROY) {
        // The subclass must go with the window.
        RemoveWindowSubclass(window, SubclassProc, kSubclassId);
        // With this null, a later Unhook leaves the dead handle alone.
        form->FHooked = nullptr;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}
