// The key under which Windows' file systems take two names for one: names
// that differ only in letter case, in any script, map to the same key.
#pragma once

#include <string>
#include <string_view>

// name is UTF-8; the key is UTF-8 too, only for comparing.
std::string CaseInsensitiveKey(std::string_view name);
