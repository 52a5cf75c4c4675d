// What the tests read inside a main window: its core, its paste session and
// the windows it owns, which the program itself never hands out.
#pragma once

#include "qt/ui/MainForm.h"

class TMainFormInside {
public:
    explicit TMainFormInside(const TMainForm& form) : FForm(form) {}

    const TMainWindowCore& Core() const { return FForm.FCore; }
    TPasteSession& PasteSession() const { return *FForm.FPaste; }
    TQtPasteHost& PasteHost() const { return *FForm.FPasteHost; }
    THistoryWindow& HistoryWindow() const { return *FForm.FHistoryWindow; }
    TRequestsWindow& RequestsWindow() const { return *FForm.FRequestsWindow; }

private:
    const TMainForm& FForm;
};

inline TMainFormInside Inside(const TMainForm& form)
{
    return TMainFormInside(form);
}
