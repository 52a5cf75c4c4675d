// The values the Windows program reads from its version resource, compiled
// in from the same version source.
#pragma once

#include <string>

std::string ProductName();
std::string FileVersion();
std::string LegalCopyright();
