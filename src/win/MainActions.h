// The five actions of the main window: command identifiers, hints and
// images, shared by the toolbar, the shortcut table and the handlers.
#pragma once

#include "inspect/ActionTexts.h"

enum TMainAction : int {
    cmdHelp = 101,
    cmdExit,
    cmdAbout,
    cmdPaste,
    cmdDisplay,
};

struct TActionInfo {
    TMainAction Id;
    const TActionText& Text;
};

inline constexpr TActionInfo kMainActions[] = {
    {cmdHelp, kHelpContentsText}, {cmdExit, kExitText},       {cmdAbout, kAboutText},
    {cmdPaste, kPasteText},       {cmdDisplay, kDisplayText},
};

const TActionInfo* FindAction(int id);
