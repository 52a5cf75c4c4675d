// index.json, the description of a saved folder: written by Save All and
// read back to offer the entries again exactly as they were saved.
#pragma once

#include "inspect/EntryWireType.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TDropFormatInfo;

// A saved folder that cannot be offered; the message names the entry and why.
class ESavedFolder : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An entry's bytes, shared by the entries that list the same file, so a
// folder that lists one file many times holds it once.
class TSavedBytes {
public:
    TSavedBytes() = default;
    TSavedBytes(std::string bytes) : FBytes(std::make_shared<const std::string>(std::move(bytes))) {}

    const std::string& Get() const { return FBytes ? *FBytes : Empty(); }
    operator const std::string&() const { return Get(); }
    operator std::string_view() const { return Get(); }
    const char* data() const { return Get().data(); }
    std::size_t size() const { return Get().size(); }
    bool empty() const { return Get().empty(); }
    bool SharedWith(const TSavedBytes& other) const { return FBytes == other.FBytes; }
    friend bool operator==(const TSavedBytes& bytes, std::string_view other) { return bytes.Get() == other; }

private:
    static const std::string& Empty()
    {
        static const std::string empty;
        return empty;
    }

    std::shared_ptr<const std::string> FBytes;
};

struct TSavedEntry {
    std::string Name; // exact bytes, even when they are not UTF-8
    std::string Media;
    std::string Aspect;
    std::uint64_t Size = 0;
    std::string Sha256;
    std::string File;
    std::string Error; // why the entry had no bytes when saved
    std::optional<TWireType> Wire;
    TSavedBytes Bytes; // the file's, once read (ReadSavedFolder)
};

// False for an entry that had no bytes when saved (an error, or a medium
// other than global memory): it is offered as refused, as it was then.
inline bool HasSavedBytes(const TSavedEntry& entry)
{
    return entry.Error.empty() && entry.Media.find("HGLOBAL") != std::string::npos;
}

// One entry's object in index.json: the members every index has had (name,
// media, aspect, size, error, sha256, file, and "wire_name" where the
// name is cut), then what an exact replay needs: "name_bytes" (hex) for a
// name that is not UTF-8, "xtype" and "unit" when the entry came as an X
// property (an answer without one, as Qt gives SAVE_TARGETS, has neither).
std::string IndexEntryJson(const TDropFormatInfo& entry, std::string_view bytes, const std::string& fileName);

// The entries index.json lists, in order, checked for form only (the files
// are not looked at). Throws ESavedFolder.
std::vector<TSavedEntry> ParseSavedIndex(std::string_view json);

// How an entry is named in errors: its position and name.
std::string SavedEntryLabel(std::size_t index, const TSavedEntry& entry);
