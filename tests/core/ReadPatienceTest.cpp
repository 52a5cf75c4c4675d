/*
 * Checks how a read-patience setting is taken from an INI file, and which default stands in when
 * the value is absent or unusable. One test writes a fresh file per case, loads it, and compares
 * both the result and the settings' content after the call; the other pins the default of each
 * platform.
 */
#include "window/ReadPatience.h"

#include "bc/BcIniFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;

TEST(ReadPatience, TheFileGivesWholeSecondsAndABadValueFallsBackToThePlatformsOwn)
{
    struct TCase {
        const char* Value; // null: no key
        std::chrono::milliseconds Expected;
    };
    // Both ends of the range are pinned: 1 and 600 are taken as they stand, while 0 and 601 fall
    // back.
    const TCase cases[] = {
        {nullptr, kDefaultReadPatience},
        {"12", 12s},
        {"1", 1s},
        {"600", 600s},
        {"601", kDefaultReadPatience},
        {"0", kDefaultReadPatience},
        {"-5", kDefaultReadPatience},
        {"ten", kDefaultReadPatience},
        {"", kDefaultReadPatience},
        {"99999999999", kDefaultReadPatience},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Value ? test.Value : "(absent)");
        const std::string file = testing::TempDir() + "read-patience.ini";
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << (test.Value ? std::string("[Read]\r\nPatienceSeconds=") + test.Value + "\r\n" : std::string());
        TMemIniFile settings(file);
        // Taken before the call, so a default written back into the settings would show up as a
        // difference.
        const std::string before = settings.Content();
        EXPECT_EQ(ReadPatienceSetting(settings), test.Expected);
        EXPECT_EQ(settings.Content(), before) << "the file keeps what it holds";
        std::remove(file.c_str());
    }
}

TEST(ReadPatience, ThePlatformsDefaultIsItsOwn)
{
#ifdef _WIN32
    EXPECT_EQ(kDefaultReadPatience, 30s) << "what Windows gives a delayed rendering";
#else
    EXPECT_EQ(kDefaultReadPatience, 5s);
#endif
}

} // namespace
