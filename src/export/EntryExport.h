// Saving entries to files: one entry to a file of the user's choice, or
// every entry into a folder with an index.json that describes them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IBcFileIo;
class TDropFormatInfo;

// The entry's bytes as fetched (its held block, not a copy); empty when it
// holds none.
std::string_view EntryBytes(TDropFormatInfo& entry);

// Writes bytes to fileName whole or not at all. Throws EBcFileError naming
// fileName and the reason.
void SaveBytes(IBcFileIo& io, const std::string& fileName, std::string_view bytes);

inline constexpr const char* kIndexFileName = "index.json";

// Creates the folder if needed and saves each entry into it under a name of
// its own (see TExportFileNames), then index.json. Files of those names
// already in the folder are replaced. Stops at the first file that cannot
// be written, with EBcFileError; the files written before it stay.
void SaveAllEntries(IBcFileIo& io, const std::vector<std::shared_ptr<TDropFormatInfo>>& entries,
                    const std::string& folder);
