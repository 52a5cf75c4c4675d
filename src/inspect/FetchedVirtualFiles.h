// What a file group descriptor's files fetched: in All Media mode each file
// listed is read as a row of its own (FileContents by the file's index), and
// the descriptor's view says, file by file, what that row holds.
#pragma once

#include "inspect/DropFormatInfo.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

struct TFetchedFileLine {
    std::string Name;  // "File 2 fetched": numbered from 1, as the descriptor's view numbers its files
    std::string Value; // "1200 bytes", or "none: " and why
};

// One line for each file's row among `listed`, in their order; none when
// `shown` is not a file group descriptor or no file was read as a row.
std::vector<TFetchedFileLine> FetchedVirtualFiles(std::span<const std::shared_ptr<TDropFormatInfo>> listed,
                                                  const TDropFormatInfo& shown);
// Whether the row holds one virtual file (FileContents by index).
bool IsVirtualFileRow(const TDropFormatInfo& row);
