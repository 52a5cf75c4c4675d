/*
 * Writes the follow setting to an in-memory settings file and reads it back, checking the default
 * and the stored number.
 */
#include "window/FollowClipboard.h"

#include "bc/BcIniFile.h"

#include <gtest/gtest.h>

namespace {

TEST(FollowClipboard, TheSettingIsOffUnlessTheFileSaysOne)
{
    TMemIniFile settings("");
    EXPECT_FALSE(ReadFollowSetting(settings));
    WriteFollowSetting(settings, true);
    EXPECT_TRUE(ReadFollowSetting(settings));
    // The default of -1 would show up if the key had not been written.
    EXPECT_EQ(settings.ReadInteger("Follow", "Enabled", -1), 1);
    WriteFollowSetting(settings, false);
    EXPECT_FALSE(ReadFollowSetting(settings));
    settings.WriteInteger("Follow", "Enabled", 7);
    EXPECT_FALSE(ReadFollowSetting(settings)) << "only 1 turns it on";
}

} // namespace
