// Save and Save All as the main windows run them: the platform's standard
// dialogs ask where, the export writes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IBcFileIo;
class TDropFormatInfo;
struct TSavedEntry;

// The dialogs a window shows for saving; nothing when the user cancels.
class ISaveDialogs {
public:
    // A file name, offered defaultName in the folder the dialog chooses.
    virtual std::optional<std::string> ChooseFile(const std::string& defaultName) = 0;
    virtual std::optional<std::string> ChooseFolder() = 0;
    // Asked before saving into a folder that already holds files; false
    // leaves the folder as it is.
    virtual bool ConfirmReplace(const std::string& folder) = 0;
    // A folder that Save All wrote, to offer its entries again.
    virtual std::optional<std::string> ChooseSavedFolder() = 0;

protected:
    ~ISaveDialogs() = default;
};

// Save: the entry's bytes to a file the user chooses, offered under the
// entry's default file name. Throws EBcFileError when the file cannot be
// written.
void SaveEntryAs(TDropFormatInfo& entry, ISaveDialogs& dialogs, IBcFileIo& io);

// What ConfirmReplace asks, the same in both windows.
std::string ReplaceFolderQuestion(const std::string& folder);

// Save All: every entry into a folder the user chooses (see SaveAllEntries),
// once the user agrees to replace what a folder that holds files holds.
// Returns what was saved where, for the window to say; empty when nothing
// was (the user cancelled).
std::string SaveAllEntriesTo(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries, ISaveDialogs& dialogs,
                      IBcFileIo& io);

// Puts saved entries on the clipboard: for good (Windows), or served by us
// until another program takes it (X11).
class ISavedOffer {
public:
    // Throws std::runtime_error with the reason when they cannot be offered.
    virtual void Offer(std::vector<TSavedEntry> entries) = 0;

protected:
    ~ISavedOffer() = default;
};

// The start of every refusal of a folder: nothing of it is offered.
inline constexpr const char* kNothingOffered = "Nothing was offered: ";

// Offer Saved: the entries of a folder the user chooses, whole or not at
// all. Throws ESavedFolder naming the bad entry (see ReadSavedFolder).
// Returns what is offered now and how it ends; empty when cancelled.
std::string OfferSavedFolder(ISaveDialogs& dialogs, IBcFileIo& io, ISavedOffer& offer);
