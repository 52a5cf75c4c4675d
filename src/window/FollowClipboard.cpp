#include "window/FollowClipboard.h"

#include "bc/BcIniFile.h"

namespace {

constexpr char kFollowSection[] = "Follow";
constexpr char kEnabledKey[] = "Enabled";

} // namespace

bool TChangeCoalescer::Changed()
{
    if (FBusy) {
        FPending = true;
        return false;
    }
    FBusy = true;
    return true;
}

bool TChangeCoalescer::Finished()
{
    if (FPending) {
        FPending = false;
        return true;
    }
    FBusy = false;
    return false;
}

bool ReadFollowSetting(TCustomIniFile& settings) { return settings.ReadInteger(kFollowSection, kEnabledKey, 0) == 1; }

void WriteFollowSetting(TCustomIniFile& settings, bool following)
{
    settings.WriteInteger(kFollowSection, kEnabledKey, following ? 1 : 0);
}
