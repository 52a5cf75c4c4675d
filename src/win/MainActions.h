// The five actions of the main window: command identifiers, hints and
// images, shared by the toolbar, the shortcut table and the handlers.
#pragma once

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
    {cmdHelp, "Help Contents", 3},
    {cmdExit, "Exit|Quits the application", 0},
    {cmdAbout, "About|Display application information", 4},
    {cmdPaste, "Paste|Get data from Clipboard", 1},
    {cmdDisplay, "Display|Display selected format", 2},
};

const TActionInfo* FindAction(int id);
// The part of a hint before its "|", or all of it.
std::string TooltipOfHint(const std::string& hint);
