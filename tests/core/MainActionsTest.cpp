/*
 * Checks the command tables and the text built from them: tooltips cut from hints, shortcut names,
 * and which actions are enabled without a help file. Some cases spell out exact strings, while the
 * loops over kToolbarButtons and kMainActions hold a newly added entry to the same rules.
 */
#include "window/MainActions.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(MainActions, TooltipIsTheHintBeforeItsBar)
{
    const struct {
        const char* hint;
        const char* tooltip;
    } cases[] = {
        {"Exit|Quits the application", "Exit"},
        {"Help Contents", "Help Contents"},
        {"", ""},
        {"|only the long text", ""},
        {"a|b|c", "a"},
    };
    // The first bar ends the tooltip, so "a|b|c" gives "a"; a hint without one is used whole.
    for (const auto& c : cases)
        EXPECT_EQ(TooltipOfHint(c.hint), c.tooltip) << c.hint;
}

TEST(MainActions, ToolbarTooltipsGiveTheShortcut)
{
    const struct {
        TMainAction Action;
        const char* Tooltip;
    } cases[] = {
        {cmdPaste, "Paste (Ctrl+V)"},        {cmdDisplay, "Display"},
        {cmdDecodedView, "Decoded View (F3)"}, {cmdSaveAll, "Save All (Ctrl+Shift+S)"},
        {cmdHistory, "History (Ctrl+H)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolbarTooltip(*FindAction(c.Action)), c.Tooltip);
    EXPECT_EQ(ToolbarTooltip(kPasteSelectionAction), "Paste Selection (Shift+Insert)");
    EXPECT_EQ(ShortcutText(kShortcutAlt | kVkEscape), "Alt+Esc");
    EXPECT_EQ(ShortcutText(0), "");
}

TEST(MainActions, EveryToolbarButtonIsAnActionAndNoShortcutIsTakenTwice)
{
    // cmdNone may stand among the buttons though FindAction gives null for it.
    for (TMainAction button : kToolbarButtons)
        EXPECT_TRUE(button == cmdNone || FindAction(button)) << button;
    std::set<TShortcut> shortcuts;
    for (const TActionInfo& action : kMainActions) {
        // Zero means no shortcut, so several actions may share it; insert reports false for any
        // other repeat.
        if (action.Shortcut != 0) {
            EXPECT_TRUE(shortcuts.insert(action.Shortcut).second) << action.Caption;
        }
    }
    // 16470 is 0x4056: 0x4000 for Ctrl plus 0x56, the key code of V.
    EXPECT_EQ(FindAction(cmdPaste)->Shortcut, 16470) << "Ctrl+V as the class library stores it";
    EXPECT_EQ(FindAction(cmdNone), nullptr);
}

TEST(MainActions, OnlyHelpWaitsForAHelpFile)
{
    for (const TActionInfo& action : kMainActions) {
        EXPECT_TRUE(ActionEnabledWhenIdle(action.Id, "Qarvel.chm"));
        // With no help file named, both sides are false for cmdHelp and true for the rest.
        EXPECT_EQ(ActionEnabledWhenIdle(action.Id, ""), action.Id != cmdHelp) << action.Caption;
        EXPECT_EQ(action.EnabledAtCreation, action.Id != cmdHelp) << action.Caption;
    }
}

} // namespace
