/*
 * Keeps the Follow choice as 0 or 1 under one section and key, shared by reading and writing.
 */
#include "window/FollowClipboard.h"

#include "bc/BcIniFile.h"

namespace {

constexpr char kFollowSection[] = "Follow";
constexpr char kEnabledKey[] = "Enabled";

} // namespace

// Compares with 1, so a missing key or a value such as 2 reads as off.
bool ReadFollowSetting(TCustomIniFile& settings) { return settings.ReadInteger(kFollowSection, kEnabledKey, 0) == 1; }

void WriteFollowSetting(TCustomIniFile& settings, bool following)
{
    settings.WriteInteger(kFollowSection, kEnabledKey, following ? 1 : 0);
}
