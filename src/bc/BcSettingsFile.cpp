/*
 * Opens the settings store and later writes it back, handing a read error or an EBcFileError from
 * saving to the caller's report function.
 */
#include "bc/BcSettingsFile.h"

#include "bc/BcIniFileIo.h"
#include "bc/BcSysUtils.h"

std::string SettingsFolder() { return GetAppDataFolder("Qarvel", afAppData, "", "Brindlecove"); }

std::unique_ptr<TMemIniFile> OpenSettings(const TBcReportError& report, const std::string& folder)
{
    ForceDirectories(folder);
    // The name is appended as it is, so folder must end in a separator.
    auto store = std::make_unique<TMemIniFile>(folder + "settings.ini");
    if (!store->ReadError().empty())
        report("The settings could not be read, so the program starts with its default settings and will "
               "leave the settings file as it is.\n\n" +
               store->ReadError());
    return store;
}

// Owns the store, which is freed on return whether saving worked or not.
void CloseSettings(std::unique_ptr<TMemIniFile> store, const TBcReportError& report)
{
    try {
        store->UpdateFile();
    } catch (const EBcFileError& error) {
        report(std::string("The settings could not be saved.\n\n") + error.what());
    }
}
