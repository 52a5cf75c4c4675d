// CPosition of the main window: keeps its placement in the settings store
// under the section "MainWindow".
#pragma once

#include <windows.h>

#include <memory>

class TCustomIniFile;
class TBcFormPositionWin;

class TMainFormPlacement {
public:
    TMainFormPlacement(HWND form, TCustomIniFile& settings);
    ~TMainFormPlacement();
    TMainFormPlacement(const TMainFormPlacement&) = delete;
    TMainFormPlacement& operator=(const TMainFormPlacement&) = delete;

    // Once the form's components exist: restores at once while the
    // application has no main form.
    void Loaded();
    // The show command of the form's first ShowWindow.
    int FirstShowCommand() const;
    // Right before the form destroys its window: that is when it saves.
    void FormDestroying();

private:
    std::unique_ptr<TBcFormPositionWin> CPosition;
};
