// Reads back a folder that Save All wrote, to offer its entries again.
#pragma once

#include "export/SavedIndex.h"

#include <string>
#include <vector>

class IBcFileIo;

// index.json is refused past this size: no real folder's index comes near it.
inline constexpr std::uint64_t kMaxIndexBytes = 16u << 20;

// Every entry of the folder with its bytes, in the saved order. The whole
// folder is refused, with ESavedFolder naming the first bad entry, when
// index.json is malformed, or an entry's file is missing, not a plain name
// inside the folder (no separators, no "..", no link leading out), or
// differs from its listed size or SHA-256.
std::vector<TSavedEntry> ReadSavedFolder(IBcFileIo& io, const std::string& folder);
