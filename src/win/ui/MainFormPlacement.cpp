/*
 * Connects the main window's position keeper to the settings store, then forwards the later calls
 * to it. The callback captures the store by reference, so the store must outlive this object.
 */
#include "win/ui/MainFormPlacement.h"

#include "win/ui/BcFormPositionWin.h"

TMainFormPlacement::TMainFormPlacement(HWND form, TCustomIniFile& settings)
    : CPosition(std::make_unique<TBcFormPositionWin>(form))
{
    TBcFormPosition& position = CPosition->Position();
    position.SetSection("MainWindow");
    // CPositionGetIniFile: the store is lent for each restore or save.
    position.SetOnGetIniFile([&settings](TBcFormPosition&, TCustomIniFile*& ini) { ini = &settings; });
}

// Defaulted here because the header only forward-declares TBcFormPositionWin, and unique_ptr needs
// the complete type to delete it.
TMainFormPlacement::~TMainFormPlacement() = default;

void TMainFormPlacement::Loaded() { CPosition->Position().Loaded(); }

int TMainFormPlacement::FirstShowCommand() const { return CPosition->FirstShowCommand(); }

void TMainFormPlacement::FormDestroying() { CPosition->FormDestroying(); }
