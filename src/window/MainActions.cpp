#include "window/MainActions.h"

const TActionInfo* FindAction(int id)
{
    for (const TActionInfo& action : kMainActions)
        if (action.Id == id)
            return &action;
    return nullptr;
}

std::string TooltipOfHint(const std::string& hint) { return hint.substr(0, hint.find('|')); }

std::string ShortcutText(TShortcut shortcut)
{
    const int key = shortcut & kShortcutKeyMask;
    std::string name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name = std::string(1, static_cast<char>(key));
    else if (key >= kVkF1 && key < kVkF1 + 12)
        name = "F" + std::to_string(key - kVkF1 + 1);
    else if (key == kVkInsert)
        name = "Insert";
    else if (key == kVkEscape)
        name = "Esc";
    else
        return {};
    std::string text;
    if (shortcut & kShortcutCtrl)
        text += "Ctrl+";
    if (shortcut & kShortcutShift)
        text += "Shift+";
    if (shortcut & kShortcutAlt)
        text += "Alt+";
    return text + name;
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
