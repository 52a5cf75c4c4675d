// The operating system's own words for an error code, with what we were
// doing and to what, for messages a user can act on.
#pragma once

#include <string>

// GetLastError codes on Windows, errno values elsewhere.
std::string OsErrorText(unsigned long code);
// "Cannot write "C:\x\settings.ini": Access is denied."
std::string OsErrorMessage(const std::string& what, const std::string& subject, unsigned long code);
