/*
 * Stores two on/off choices in the settings file, each as an integer in a section of its own,
 * through one shared reader and writer, so the public functions differ only in the section they
 * pass.
 */
#include "window/FollowClipboard.h"

#include "bc/BcIniFile.h"

namespace {

constexpr char kFollowSection[] = "Follow";
constexpr char kAllMediaSection[] = "AllMedia";
constexpr char kEnabledKey[] = "Enabled";

bool ReadEnabled(TCustomIniFile& settings, const char* section)
{
    // A missing key defaults to 0, hence off; so does a stored 2.
    return settings.ReadInteger(section, kEnabledKey, 0) == 1;
}

void WriteEnabled(TCustomIniFile& settings, const char* section, bool enabled)
{
    settings.WriteInteger(section, kEnabledKey, enabled ? 1 : 0);
}

} // namespace

bool ReadFollowSetting(TCustomIniFile& settings) { return ReadEnabled(settings, kFollowSection); }

void WriteFollowSetting(TCustomIniFile& settings, bool following) { WriteEnabled(settings, kFollowSection, following); }

bool ReadAllMediaSetting(TCustomIniFile& settings) { return ReadEnabled(settings, kAllMediaSection); }

void WriteAllMediaSetting(TCustomIniFile& settings, bool allMedia) { WriteEnabled(settings, kAllMediaSection, allMedia); }
