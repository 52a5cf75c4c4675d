// Keeps a Win32 window's placement with TBcFormPosition: the window's
// messages reach the component through a subclass, the placement goes
// through GetWindowPlacement and SetWindowPlacement.
#pragma once

#include "bc/BcFormPosition.h"

#include <windows.h>

class TBcFormPositionWin : public IBcPositionedForm {
public:
    // The window must exist and outlive this object.
    explicit TBcFormPositionWin(HWND form);
    TBcFormPositionWin(const TBcFormPositionWin&) = delete;
    TBcFormPositionWin& operator=(const TBcFormPositionWin&) = delete;

    TBcFormPosition& Position() { return FPosition; }

    // Call right before destroying the window as part of the form's end: a
    // window destroyed otherwise is not saved.
    void FormDestroying() { FDestroying = true; }

    // For the form's first ShowWindow: the state the restore chose.
    int FirstShowCommand() const;

    bool Visible() const override;
    void SetWindowState(TBcWindowState state) override { FWindowState = state; }
    TBcPlacement GetPlacement() override;
    void SetPlacement(const TBcPlacement& placement) override;
    bool Destroying() const override { return FDestroying; }
    bool ApplicationMinimized() const override;
    bool ApplicationHasMainForm() const override;
    void Hook(TBcFormPosition& component) override;
    void Unhook() override;

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);

    HWND FForm;
    bool FDestroying = false;
    TBcWindowState FWindowState = wsNormal;
    TBcFormPosition* FHooked = nullptr;
    // Last, so it unhooks while the rest still stands.
    TBcFormPosition FPosition{this};
};
