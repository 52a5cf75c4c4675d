/*
 * Runs the save and offer commands as short sequences: a dialog asks for a place, then the export
 * or the clipboard offer does the work. A cancelled dialog ends a command before anything is
 * written, read or offered, and the commands that return text then return an empty string. Errors
 * pass on to the caller as exceptions.
 */
#include "export/SaveCommands.h"

#include "bc/BcSysUtils.h"
#include "export/EntryExport.h"
#include "export/ExportFileName.h"
#include "export/SavedFolder.h"
#include "inspect/DropFormatInfo.h"

void SaveEntryAs(TDropFormatInfo& entry, ISaveDialogs& dialogs, IBcFileIo& io)
{
    if (std::optional<std::string> fileName = dialogs.ChooseFile(DefaultFileName(entry.FormatName())))
        SaveBytes(io, *fileName, EntryBytes(entry));
}

std::string ReplaceFolderQuestion(const std::string& folder)
{
    return "The folder \"" + folder + "\" already holds files. Files of the same names as the entries are "
           "replaced.\n\nSave all entries into it anyway?";
}

namespace {

std::string EntriesText(std::size_t count) { return std::to_string(count) + (count == 1 ? " entry" : " entries"); }

} // namespace

std::string SaveAllEntriesTo(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries, ISaveDialogs& dialogs,
                             IBcFileIo& io)
{
    std::optional<std::string> folder = dialogs.ChooseFolder();
    // The order matters: a cancelled choice is never dereferenced, and a folder without entries
    // raises no question.
    if (!folder || (FolderHasEntries(*folder) && !dialogs.ConfirmReplace(*folder)))
        return {};
    SaveAllEntries(io, entries, *folder);
    return "Saved " + EntriesText(entries.size()) + " and index.json into \"" + *folder + "\".";
}

std::string OfferSavedFolder(ISaveDialogs& dialogs, IBcFileIo& io, ISavedOffer& offer)
{
    std::optional<std::string> folder = dialogs.ChooseSavedFolder();
    if (!folder)
        return {};
    std::vector<TSavedEntry> entries;
    try {
        entries = ReadSavedFolder(io, *folder);
    } catch (const ESavedFolder& error) {
        // Same exception type, so callers still catch ESavedFolder. Errors from Offer stay outside
        // this try and pass unprefixed.
        throw ESavedFolder(kNothingOffered + std::string(error.what()));
    }
    // Counted before the move, which leaves the vector's size unspecified.
    const std::size_t count = entries.size();
    offer.Offer(std::move(entries));
    return "Qarvel now owns the clipboard, offering the " + EntriesText(count) + " saved in \"" + *folder +
           "\"; copy something else to stop.";
}
