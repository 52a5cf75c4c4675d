#include "export/SavedFolder.h"

#include "bc/BcIniFileIo.h"
#include "bc/BcSysUtils.h"
#include "export/EntryExport.h"
#include "export/Json.h"
#include "export/Sha256.h"

#include <filesystem>
#include <limits>
#include <map>
#include <new>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Save All writes plain names only; anything that could name a place
// elsewhere (a separator, a drive, "." or "..") is refused before the
// file system is asked.
bool IsPlainName(const std::string& name)
{
    // The explicit length 4 makes the NUL part of the searched set; without it the view would end
    // before the NUL.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos;
}

[[noreturn]] void Refuse(std::size_t index, const TSavedEntry& entry, const std::string& why)
{
    // JsonString escapes control characters and quotes in the file name, so a strange name cannot
    // garble the message.
    throw ESavedFolder(SavedEntryLabel(index, entry) + " (file " + JsonString(entry.File) + ") " + why);
}

// One file the folder's entries list, held once however many list it.
struct TSavedFile {
    fs::path Real; // links followed: what tells two names of one file apart
    std::uint64_t Size = 0;
    std::size_t First = 0; // the first entry that lists it
    TSavedBytes Bytes;
    std::string Sha256;
};

// The entry's file, once it is known to be a regular file whose real place
// (links followed) is in the folder itself and whose size is the one listed.
TSavedFile CheckedFile(const fs::path& realFolder, const fs::path& folder, std::size_t index, const TSavedEntry& entry)
{
    if (!IsPlainName(entry.File))
        Refuse(index, entry, "is not a plain file name inside the folder");
    fs::path file = folder / PathFromUtf8(entry.File);
    std::error_code error;
    fs::path real = fs::canonical(file, error);
    if (error)
        Refuse(index, entry, "is missing");
    if (real.parent_path() != realFolder)
        Refuse(index, entry, "is a link that leads out of the folder");
    if (!fs::is_regular_file(real, error))
        Refuse(index, entry, "is not a regular file");
    std::uintmax_t size = fs::file_size(real, error);
    if (error)
        Refuse(index, entry, "cannot be read: " + error.message());
    if (size != entry.Size)
        Refuse(index, entry, "holds " + std::to_string(size) + " bytes, not the " + std::to_string(entry.Size) + " listed");
    if (size > std::numeric_limits<std::size_t>::max() / 2)
        Refuse(index, entry, "is too large to hold in memory");
    TSavedFile checked;
    checked.Real = real;
    checked.Size = size;
    return checked;
}

// Reads the file's bytes (entry: the first that lists it, named in errors)
// and their SHA-256.
void ReadSavedFile(IBcFileIo& io, const std::string& folder, TSavedFile& file, const TSavedEntry& entry)
{
    std::size_t index = file.First;
    std::string bytes;
    try {
        // Reserved whole, so the bytes never take twice their size on the way in.
        bytes.reserve(static_cast<std::size_t>(file.Size));
        if (!io.ReadAll(JoinPath(folder, entry.File), bytes))
            Refuse(index, entry, "is missing");
    } catch (const EBcFileError& failure) {
        Refuse(index, entry, std::string("cannot be read: ") + failure.what());
    } catch (const std::bad_alloc&) {
        Refuse(index, entry, "is too large to hold in memory");
    } catch (const std::length_error&) {
        Refuse(index, entry, "is too large to hold in memory");
    }
    if (bytes.size() != file.Size)
        Refuse(index, entry, "changed while it was read");
    file.Sha256 = Sha256Hex(bytes.data(), bytes.size());
    file.Bytes = TSavedBytes(std::move(bytes));
}

std::string ReadIndex(IBcFileIo& io, const fs::path& folder, const std::string& indexName)
{
    std::error_code error;
    // The size is asked for first, so an oversized index is refused before it is loaded. Exactly
    // 16777216 bytes still pass.
    std::uintmax_t size = fs::file_size(folder / PathFromUtf8(kIndexFileName), error);
    if (error)
        throw ESavedFolder("The folder has no " + std::string(kIndexFileName));
    if (size > kMaxIndexBytes)
        throw ESavedFolder(std::string(kIndexFileName) + " is too large (" + std::to_string(size) + " bytes)");
    std::string json;
    try {
        // The ESavedFolder thrown here is not an EBcFileError, so it passes the handler below
        // unchanged.
        if (!io.ReadAll(indexName, json))
            throw ESavedFolder("The folder has no " + std::string(kIndexFileName));
    } catch (const EBcFileError& failure) {
        throw ESavedFolder(failure.what());
    }
    // The file may have grown between the size query and the read, so the limit is applied again
    // to what was really read.
    if (json.size() > kMaxIndexBytes)
        throw ESavedFolder(std::string(kIndexFileName) + " grew while it was read");
    return json;
}

} // namespace

std::vector<TSavedEntry> ReadSavedFolder(IBcFileIo& io, const std::string& folder)
{
    fs::path root = PathFromUtf8(folder);
    std::error_code error;
    fs::path realFolder = fs::canonical(root, error);
    if (error || !fs::is_directory(realFolder, error))
        throw ESavedFolder("\"" + folder + "\" is not a folder");
    std::vector<TSavedEntry> entries = ParseSavedIndex(ReadIndex(io, root, JoinPath(folder, kIndexFileName)));
    // Every file is checked, and the total known, before anything is
    // allocated for the bytes.
    std::vector<TSavedFile> files;
    std::vector<std::size_t> fileOf(entries.size());
    std::map<fs::path, std::size_t> known;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TSavedEntry& entry = entries[i];
        TSavedFile file = CheckedFile(realFolder, root, i, entry);
        auto [at, added] = known.emplace(file.Real, files.size());
        fileOf[i] = at->second;
        if (!added)
            continue;
        total += file.Size;
        if (total > kMaxSavedFolderBytes)
            throw ESavedFolder("The folder's files hold more than the " + std::to_string(kMaxSavedFolderBytes) +
                               " bytes a folder may offer (" + SavedEntryLabel(i, entry) + " passes it)");
        files.push_back(std::move(file));
        files.back().First = i;
    }
    for (TSavedFile& file : files)
        ReadSavedFile(io, folder, file, entries[file.First]);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TSavedFile& file = files[fileOf[i]];
        if (file.Sha256 != entries[i].Sha256)
            Refuse(i, entries[i], "does not match its SHA-256");
        entries[i].Bytes = file.Bytes;
    }
    return entries;
}
