/*
 * Writes entries to disk through IBcFileIo. SaveAllEntries gives each entry a unique file name,
 * saves its bytes through SaveBytes and adds a line to the JSON index as it goes. The index is
 * written last, so it describes only files already saved.
 */
#include "export/EntryExport.h"

#include "bc/BcIniFileIo.h"
#include "bc/BcSysUtils.h"
#include "export/ExportFileName.h"
#include "export/SavedIndex.h"
#include "inspect/DropFormatInfo.h"

std::string_view EntryBytes(TDropFormatInfo& entry)
{
    void* data = nullptr;
    std::int64_t size = 0;
    entry.GetContents(data, size);
    if (!data || size <= 0)
        return {};
    return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}

void SaveBytes(IBcFileIo& io, const std::string& fileName, std::string_view bytes)
{
    try {
        WriteFileWhole(io, fileName, bytes);
    } catch (const EBcFileError& error) {
        throw EBcFileError("\"" + fileName + "\" was not saved: " + error.what());
    }
}

void SaveAllEntries(IBcFileIo& io, const std::vector<std::shared_ptr<TDropFormatInfo>>& entries,
                    const std::string& folder)
{
    if (!ForceDirectories(folder))
        throw EBcFileError("Cannot create the folder \"" + folder + "\"");
    TExportFileNames names;
    // Reserved before any entry is named, so an entry called index.json cannot take the index's
    // place.
    names.Reserve(kIndexFileName);
    std::string index = "{\"formats\":[";
    for (const auto& entry : entries) {
        const std::string& virtualFile = entry->VirtualFileName();
        std::string fileName = virtualFile.empty() ? names.Next(entry->FormatName()) : names.NextFile(virtualFile);
        std::string_view bytes = EntryBytes(*entry);
        SaveBytes(io, JoinPath(folder, fileName), bytes);
        // The loop variable is a reference, so its address equals data() only for the first
        // element, which takes no comma.
        index += std::string(&entry == entries.data() ? "\n" : ",\n") + "  {" + IndexEntryJson(*entry, bytes, fileName) + "}";
    }
    index += entries.empty() ? "]}\n" : "\n]}\n";
    SaveBytes(io, JoinPath(folder, kIndexFileName), index);
}
