/*
 * Looks up actions in the shared table and turns their hints and shortcuts into the text that
 * toolbar buttons show.
 */
#include "window/MainActions.h"

#include <cstdio>

const TActionInfo* FindAction(int id)
{
    for (const TActionInfo& action : kMainActions)
        if (action.Id == id)
            return &action;
    // cmdNone ends here, and so does cmdPasteSelection, whose action stands outside kMainActions.
    return nullptr;
}

// Without a "|", find gives npos and substr returns the whole hint.
std::string TooltipOfHint(const std::string& hint) { return hint.substr(0, hint.find('|')); }

std::string ShortcutText(TShortcut shortcut)
{
    // Ctrl+Shift+S is 0x6053: the mask leaves 0x53, 'S', and the flags 0x4000 and 0x2000 add the
    // prefixes below.
    const int key = shortcut & kShortcutKeyMask;
    // Zero-filled, so a single character is already terminated.
    char name[8] = {};
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name[0] = static_cast<char>(key);
    else if (key >= kVkF1 && key < kVkF1 + 12)
        std::snprintf(name, sizeof name, "F%d", key - kVkF1 + 1);
    else if (key == kVkInsert)
        std::snprintf(name, sizeof name, "Insert");
    else if (key == kVkEscape)
        std::snprintf(name, sizeof name, "Esc");
    else
        return {};
    std::string text;
    if (shortcut & kShortcutCtrl)
        text.append("Ctrl+");
    if (shortcut & kShortcutShift)
        text.append("Shift+");
    if (shortcut & kShortcutAlt)
        text.append("Alt+");
    return text.append(name);
}

std::string ToolbarTooltip(const TActionInfo& action)
{
    const std::string tooltip = TooltipOfHint(action.Hint);
    const std::string shortcut = ShortcutText(action.Shortcut);
    return shortcut.empty() ? tooltip : tooltip + " (" + shortcut + ")";
}

bool ActionEnabledWhenIdle(TMainAction action, const std::string& helpFile)
{
    return action != cmdHelp || !helpFile.empty();
}
