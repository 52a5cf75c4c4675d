// Save and Save All as the main windows run them: the platform's standard
// dialogs ask where, the export writes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IBcFileIo;
class TDropFormatInfo;

// The dialogs a window shows for saving; nothing when the user cancels.
class ISaveDialogs {
public:
    // A file name, offered defaultName in the folder the dialog chooses.
    virtual std::optional<std::string> ChooseFile(const std::string& defaultName) = 0;
    virtual std::optional<std::string> ChooseFolder() = 0;

protected:
    ~ISaveDialogs() = default;
};

// Save: the entry's bytes to a file the user chooses, offered under the
// entry's default file name. Throws EBcFileError when the file cannot be
// written.
void SaveEntryAs(TDropFormatInfo& entry, ISaveDialogs& dialogs, IBcFileIo& io);

// Save All: every entry into a folder the user chooses (see SaveAllEntries).
void SaveAllEntriesTo(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries, ISaveDialogs& dialogs,
                      IBcFileIo& io);
