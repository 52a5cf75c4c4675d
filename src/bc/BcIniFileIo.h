// The file operations the INI store relies on, behind one seam so tests can
// make them fail as a full disk or a locked file would.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A failed file operation; the message names the file and the system's reason.
class EBcFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IBcFileIo {
public:
    virtual ~IBcFileIo() = default;

    // The whole file into content; false when there is no such file. Throws
    // EBcFileError when it exists but cannot be read.
    virtual bool ReadAll(const std::string& fileName, std::string& content) = 0;

    // The file that writing fileName changes: the final target of a
    // symbolic link (which need not exist yet), else fileName itself.
    virtual std::string ResolveLinks(const std::string& fileName) = 0;

    // True when the file exists and is marked as not to be written.
    virtual bool IsReadOnly(const std::string& fileName) = 0;

    // Creates a new empty file with a unique name in the folder of fileName
    // and returns its name.
    virtual std::string CreateBeside(const std::string& fileName) = 0;

    // Writes content to an existing file from its start and makes it durable.
    virtual void WriteAll(const std::string& fileName, std::string_view content) = 0;

    // Puts source in target's place in one step; target keeps its attributes
    // when it existed.
    virtual void Replace(const std::string& source, const std::string& target) = 0;

    virtual void Remove(const std::string& fileName) noexcept = 0;

    // When fileName (links followed) is a device, a FIFO or a pipe, writes
    // content into it as it stands and returns true; false, having written
    // nothing, for a regular file, a folder or no file.
    virtual bool WriteIntoSpecial(const std::string& fileName, std::string_view content) = 0;
};

// The operating system's files.
IBcFileIo& SystemFileIo();

// Writes content through a new file beside fileName that then takes its
// place, so a failure at any step leaves fileName as it was and no
// temporary behind; a device or FIFO is written into instead, as a file in
// its place would destroy it. Throws the failing step's EBcFileError.
void WriteFileWhole(IBcFileIo& io, const std::string& fileName, std::string_view content);
