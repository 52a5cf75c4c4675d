// The program's settings store: opened before any window exists, written
// back after the last one is gone.
#pragma once

#include "bc/BcIniFile.h"

#include <functional>
#include <memory>
#include <string>

// Shows a message to the user; each shell puts it in a message box.
using TBcReportError = std::function<void(const std::string& message)>;

// <roaming application data>/Brindlecove/Qarvel/, ending in a separator.
std::string SettingsFolder();

// Creates the folder when missing (a failure shows later, when writing) and
// opens "settings.ini" in it. A file that exists but cannot be read is
// reported; the store then starts empty and will not overwrite that file.
std::unique_ptr<TMemIniFile> OpenSettings(const TBcReportError& report, const std::string& folder = SettingsFolder());

// Writes the store back and frees it; a failure is reported and leaves the
// old file as it was.
void CloseSettings(std::unique_ptr<TMemIniFile> store, const TBcReportError& report);
