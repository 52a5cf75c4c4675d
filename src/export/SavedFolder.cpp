/*
 * Reads a saved folder into entries that hold their bytes, refusing the whole folder at the first
 * thing that does not fit. The index is read under a size limit and parsed first; then each listed
 * file is checked for its name, real place, kind and size before its bytes are loaded, and for
 * length and digest afterwards. Refusals of an entry go through one helper, so they name its
 * position, name and file alike.
 */
#include "export/SavedFolder.h"

#include "bc/BcIniFileIo.h"
#include "bc/BcSysUtils.h"
#include "export/EntryExport.h"
#include "export/Json.h"
#include "export/Sha256.h"

#include <filesystem>
#include <limits>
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

// The entry's file, once it is known to be a regular file whose real place
// (links followed) is in the folder itself.
fs::path CheckedFile(const fs::path& realFolder, const fs::path& folder, std::size_t index, const TSavedEntry& entry)
{
    // This has to come before the join below: appending an absolute path with the / operator would
    // discard the folder altogether.
    if (!IsPlainName(entry.File))
        Refuse(index, entry, "is not a plain file name inside the folder");
    fs::path file = folder / PathFromUtf8(entry.File);
    std::error_code error;
    // canonical follows links and fails when the target does not exist, so a dangling link is also
    // reported as missing.
    fs::path real = fs::canonical(file, error);
    if (error)
        Refuse(index, entry, "is missing");
    // Both sides are canonical, so a folder that is itself reached through a link still matches.
    // With /a linking to /b, the file /a/x resolves to /b/x, whose parent is /b. A link to a file
    // in a subfolder is refused too.
    if (real.parent_path() != realFolder)
        Refuse(index, entry, "is a link that leads out of the folder");
    if (!fs::is_regular_file(real, error))
        Refuse(index, entry, "is not a regular file");
    return file;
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
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TSavedEntry& entry = entries[i];
        fs::path file = CheckedFile(realFolder, root, i, entry);
        // The size is checked before anything is allocated for the bytes.
        std::uintmax_t size = fs::file_size(file, error);
        if (error)
            Refuse(i, entry, "cannot be read: " + error.message());
        // Comparing with the listed size first means that the reserve below never asks for more
        // than the index announced.
        if (size != entry.Size)
            Refuse(i, entry, "holds " + std::to_string(size) + " bytes, not the " + std::to_string(entry.Size) + " listed");
        // Half the range of size_t keeps the cast below lossless where size_t is narrower than
        // uintmax_t.
        if (size > std::numeric_limits<std::size_t>::max() / 2)
            Refuse(i, entry, "is too large to hold in memory");
        try {
            // Reserved whole, so the bytes never take twice their size on the way in.
            entry.Bytes.reserve(static_cast<std::size_t>(size));
            // Refuse throws ESavedFolder, which none of the handlers below catches, so this reason
            // reaches the caller as it is.
            if (!io.ReadAll(JoinPath(folder, entry.File), entry.Bytes))
                Refuse(i, entry, "is missing");
        } catch (const EBcFileError& failure) {
            Refuse(i, entry, std::string("cannot be read: ") + failure.what());
        } catch (const std::bad_alloc&) {
            Refuse(i, entry, "is too large to hold in memory");
        } catch (const std::length_error&) {
            Refuse(i, entry, "is too large to hold in memory");
        }
        if (entry.Bytes.size() != entry.Size)
            Refuse(i, entry, "changed while it was read");
        // The digest is compared as text, which works because the parser accepts only lower-case
        // hex and Sha256Hex writes the same.
        if (Sha256Hex(entry.Bytes.data(), entry.Bytes.size()) != entry.Sha256)
            Refuse(i, entry, "does not match its SHA-256");
    }
    return entries;
}
