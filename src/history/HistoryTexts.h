// What the History windows of both programs write in their lists.
#pragma once

#include "history/SnapshotCompare.h"

#include <array>
#include <string>

inline constexpr char kHistoryCaption[] = "History";
// How the list's tooltip, and so a snapshot's owner, names the clipboard's
// owner; the Owner column leaves it out.
inline constexpr char kClipboardOwnerPrefix[] = "Clipboard owner: ";
inline constexpr std::array<const char*, 5> kSnapshotColumns = {"Time", "Owner", "Entries", "Size", "Bytes"};
inline constexpr std::array<const char*, 5> kComparisonColumns = {"Entry", "Status", "Older size", "Newer size",
                                                                  "First difference"};
inline constexpr char kShowSnapshotCaption[] = "&Show";
inline constexpr char kCompareCaption[] = "&Compare";
inline constexpr char kCompareHint[] = "Select two snapshots to compare them";

// A snapshot's row: time, owner, number of entries, total size, and
// whether its bytes are kept.
std::array<std::string, 5> SnapshotTexts(const TSnapshot& snapshot);
// An entry's row of a comparison; sizes and offsets an entry lacks are empty.
// The first difference is in hexadecimal, as the hex view counts.
std::array<std::string, 5> ComparisonTexts(const TEntryComparison& row);
