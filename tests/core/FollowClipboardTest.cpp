#include "window/FollowClipboard.h"

#include "bc/BcIniFile.h"

#include <gtest/gtest.h>

namespace {

TEST(FollowClipboard, ABurstOfChangesDuringAPasteCostsOneMorePaste)
{
    TChangeCoalescer changes;
    int pastes = 0;
    EXPECT_TRUE(changes.Changed());
    ++pastes;
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(changes.Changed()) << "never a paste inside a paste";
    while (changes.Finished())
        ++pastes;
    EXPECT_EQ(pastes, 2);
    EXPECT_FALSE(changes.Busy());
    EXPECT_TRUE(changes.Changed()) << "idle again: the next change pastes at once";
}

TEST(FollowClipboard, TheSettingIsOffUnlessTheFileSaysOne)
{
    TMemIniFile settings("");
    EXPECT_FALSE(ReadFollowSetting(settings));
    WriteFollowSetting(settings, true);
    EXPECT_TRUE(ReadFollowSetting(settings));
    EXPECT_EQ(settings.ReadInteger("Follow", "Enabled", -1), 1);
    WriteFollowSetting(settings, false);
    EXPECT_FALSE(ReadFollowSetting(settings));
    settings.WriteInteger("Follow", "Enabled", 7);
    EXPECT_FALSE(ReadFollowSetting(settings)) << "only 1 turns it on";
}

} // namespace
