// One decoded entry as the JSON object `--decode --json` prints.
#pragma once

#include "decode/DecodedEntry.h"

#include <string>
#include <string_view>

// {"name":…,"title":…,"interpreted":…,"fields":[{"name":…,"value":…}…],
// "warnings":[{"offset":…,"text":…}…],"warnings_not_listed":…,
// "image":{…} when the entry is a picture, "body":… when it has text}.
std::string DecodedEntryJson(std::string_view formatName, const TDecodedEntry& entry);
