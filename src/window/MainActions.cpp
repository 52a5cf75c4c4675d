/*
 * Looks up and interprets the action tables for the shells.
 */
#include "window/MainActions.h"

const TActionInfo* FindAction(int id)
{
    // Searches kMainActions only, so cmdPasteSelection and the separator's cmdNone give null.
    for (const TActionInfo& action : kMainActions)
        if (action.Id == id)
            return &action;
    return nullptr;
}

// Without a "|", find returns npos and substr takes the whole hint, as for "Help Contents".
std::string TooltipOfHint(const std::string& hint) { return hint.substr(0, hint.find('|')); }

bool ActionEnabledWhenIdle(TMainAction action, const std::string& helpFile)
{
    return action != cmdHelp || !helpFile.empty();
}
