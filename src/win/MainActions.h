// The five actions of the main window: command identifiers, hints and
// images, shared by the toolbar, the shortcut table and the handlers.
#pragma once

#include "inspect/ActionPictures.h"

#include <string>

enum TMainAction : int {
    cmdHelp = 101,
    cmdExit,
    cmdAbout,
    cmdPaste,
    cmdDisplay,
};

struct TActionInfo {
    TMainAction Id;
    const char* Hint; // tooltip before "|", a longer text after it
    int ImageIndex;
};

inline constexpr TActionInfo kMainActions[] = {
    {cmdHelp, "Help Contents", apHelpContents},
    {cmdExit, "Exit|Quits the application", apExit},
    {cmdAbout, "About|Display application information", apAbout},
    {cmdPaste, "Paste|Get data from Clipboard", apPaste},
    {cmdDisplay, "Display|Display selected format", apDisplay},
};

const TActionInfo* FindAction(int id);
// The part of a hint before its "|", or all of it.
std::string TooltipOfHint(const std::string& hint);
