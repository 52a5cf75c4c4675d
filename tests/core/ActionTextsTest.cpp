/*
 * Checks that a hint's tooltip is the text before its first bar, the whole hint without a bar, and
 * empty when the bar comes first.
 */
#include "inspect/ActionTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionTexts, TooltipIsTheHintBeforeItsBar)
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
    for (const auto& c : cases)
        EXPECT_EQ(TooltipOfHint(c.hint), c.tooltip) << c.hint;
}

} // namespace
