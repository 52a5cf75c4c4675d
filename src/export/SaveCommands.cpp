#include "export/SaveCommands.h"

#include "export/EntryExport.h"
#include "export/ExportFileName.h"
#include "inspect/DropFormatInfo.h"

void SaveEntryAs(TDropFormatInfo& entry, ISaveDialogs& dialogs, IBcFileIo& io)
{
    if (std::optional<std::string> fileName = dialogs.ChooseFile(DefaultFileName(entry.FormatName())))
        SaveBytes(io, *fileName, EntryBytes(entry));
}

void SaveAllEntriesTo(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries, ISaveDialogs& dialogs,
                      IBcFileIo& io)
{
    if (std::optional<std::string> folder = dialogs.ChooseFolder())
        SaveAllEntries(io, entries, *folder);
}
