#include "window/ReadPatience.h"

#include "bc/BcIniFile.h"
#include "bc/BcSettingsFile.h"

std::chrono::milliseconds ReadPatienceSetting(TCustomIniFile& settings)
{
    const std::int32_t seconds = settings.ReadInteger("Read", "PatienceSeconds", 0);
    if (seconds < 1 || seconds > kMostReadPatience.count())
        return kDefaultReadPatience;
    return std::chrono::seconds(seconds);
}

std::chrono::milliseconds SavedReadPatience()
{
    TMemIniFile settings(SettingsFolder() + "settings.ini");
    return ReadPatienceSetting(settings);
}
