// Reads back a folder that Save All wrote, to offer its entries again.
#pragma once

#include "export/SavedIndex.h"

#include <string>
#include <vector>

class IBcFileIo;

// index.json is refused past this size: no real folder's index comes near it.
inline constexpr std::uint64_t kMaxIndexBytes = 16u << 20;

// What a folder's files may make us hold, all told: one entry of a read
// never passes 1 GiB, so a clipboard of a few large ones (one text under
// four names) fits, while a folder of sparse files, each costing its size
// once read, is refused before anything is read.
inline constexpr std::uint64_t kMaxSavedFolderBytes = std::uint64_t{4} << 30;

// Every entry of the folder with its bytes, in the saved order. The whole
// folder is refused, with ESavedFolder naming the first bad entry, when
// index.json is malformed, or an entry's file is missing, not a plain name
// inside the folder (no separators, no "..", no link leading out), or
// differs from its listed size or SHA-256, or when its files pass
// kMaxSavedFolderBytes together (checked before any is read). Entries that
// list the same file share its bytes.
std::vector<TSavedEntry> ReadSavedFolder(IBcFileIo& io, const std::string& folder);
