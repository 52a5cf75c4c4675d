// The system's file operations for the INI store; the one place with the
// Win32 and POSIX branches.
#include "bc/BcIniFileIo.h"

#include "core/OsError.h"

#include <atomic>

#ifdef _WIN32
#include "core/Utf.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

// Beside the target, so the final rename never crosses a volume.
std::string TemporaryName(const std::string& fileName, unsigned long processId)
{
    // One counter serves all threads, so no two calls in a process get the same name; the process
    // id keeps concurrent programs apart. The first call in process 812 for "a.ini" gives
    // "a.ini.812-1.tmp".
    static std::atomic<unsigned> counter{0};
    return fileName + "." + std::to_string(processId) + "-" + std::to_string(++counter) + ".tmp";
}

#ifdef _WIN32
// The default argument is evaluated at each call, so it picks up the error of the Win32 call that
// just failed. A caller that makes other calls in between has to save the code and pass it.
[[noreturn]] void Fail(const std::string& what, const std::string& fileName, DWORD code = GetLastError())
{
    throw EBcFileError(OsErrorMessage(what, fileName, code));
}

// Owns the handle and closes it on every way out, including an exception from Fail. Copying is
// barred because two owners would close the same handle twice.
class TFileHandle {
public:
    explicit TFileHandle(HANDLE handle) : FHandle(handle) {}
    ~TFileHandle()
    {
        if (FHandle != INVALID_HANDLE_VALUE)
            CloseHandle(FHandle);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    HANDLE Get() const { return FHandle; }
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }

private:
    HANDLE FHandle;
};

void WriteWhole(HANDLE file, const std::string& fileName, std::string_view content)
{
    while (!content.empty()) {
        // WriteFile counts in a DWORD, which may be narrower than size_t, so a write is capped at
        // 1 MiB: 2.5 MiB goes out as 1, 1 and 0.5.
        DWORD chunk = content.size() > 1u << 20 ? 1u << 20 : static_cast<DWORD>(content.size());
        DWORD written = 0;
        if (!::WriteFile(file, content.data(), chunk, &written, nullptr))
            Fail("Cannot write", fileName);
        // Advances by what was written, not by what was asked for, so a short write continues with
        // the remainder.
        content.remove_prefix(written);
    }
}

class TSystemFileIo : public IBcFileIo {
public:
    bool ReadAll(const std::string& fileName, std::string& content) override
    {
        // Denying writers keeps us from reading a file another program is
        // half-way through writing.
        TFileHandle file(CreateFileW(WideText(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid()) {
            DWORD code = GetLastError();
            // A missing file or folder is an ordinary answer, false, with content left as it was;
            // any other failure throws.
            if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
                return false;
            Fail("Cannot read", fileName, code);
        }
        content.clear();
        char buffer[65536];
        DWORD got = 0;
        for (;;) {
            if (!::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr))
                Fail("Cannot read", fileName);
            // A successful read of zero bytes marks the end of the file; an empty file thus
            // returns true with empty content.
            if (got == 0)
                return true;
            content.append(buffer, got);
        }
    }

    // Settings files are not expected behind links on Windows.
    std::string ResolveLinks(const std::string& fileName) override { return fileName; }

    bool IsReadOnly(const std::string& fileName) override
    {
        DWORD attributes = GetFileAttributesW(WideText(fileName).c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would
        // count as read-only.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    }

    std::string CreateBeside(const std::string& fileName) override
    {
        for (;;) {
            std::string name = TemporaryName(fileName, GetCurrentProcessId());
            // CREATE_NEW tests for the name and creates the file in one step. A name already
            // taken, perhaps left by an earlier process with the same id, leads to another round
            // with the next counter value.
            TFileHandle file(CreateFileW(WideText(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file.Valid())
                return name;
            if (GetLastError() != ERROR_FILE_EXISTS)
                Fail("Cannot create a file beside", fileName);
        }
    }

    void WriteAll(const std::string& fileName, std::string_view content) override
    {
        // TRUNCATE_EXISTING fails when there is no such file, so CreateBeside has to run first.
        TFileHandle file(CreateFileW(WideText(fileName).c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid())
            Fail("Cannot write", fileName);
        WriteWhole(file.Get(), fileName, content);
        // The data is flushed before Replace gives the file its final name; otherwise a power cut
        // could leave that name on incomplete content.
        if (!FlushFileBuffers(file.Get()))
            Fail("Cannot write", fileName);
    }

    // Opening an existing file for writing, without truncating it, changes
    // nothing: a regular one is closed again untouched.
    bool WriteIntoSpecial(const std::string& fileName, std::string_view content) override
    {
        TFileHandle file(CreateFileW(WideText(fileName).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // False means nothing was written and the caller has to take the ordinary route; a name
        // that cannot be opened gives the same answer as a disk file.
        if (!file.Valid() || GetFileType(file.Get()) == FILE_TYPE_DISK)
            return false;
        WriteWhole(file.Get(), fileName, content);
        return true;
    }

    void Replace(const std::string& source, const std::string& target) override
    {
        std::wstring from = WideText(source);
        std::wstring to = WideText(target);
        // ReplaceFileW keeps the old file's security; it needs the old file
        // to exist, a plain move serves otherwise. Wine's leaves attributes
        // such as hidden behind, so they are carried over first.
        DWORD attributes = GetFileAttributesW(to.c_str());
        bool exists = attributes != INVALID_FILE_ATTRIBUTES;
        if (exists)
            SetFileAttributesW(from.c_str(), attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                           FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
        // The move is not allowed to overwrite, so it fails if the target has appeared since its
        // attributes were read.
        bool done = exists ? ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                          nullptr, nullptr)
                           : MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
        if (!done)
            Fail("Cannot replace", target);
    }

    void Remove(const std::string& fileName) noexcept override { DeleteFileW(WideText(fileName).c_str()); }
};
#else
[[noreturn]] void Fail(const std::string& what, const std::string& fileName, int code = errno)
{
    throw EBcFileError(OsErrorMessage(what, fileName, static_cast<unsigned long>(code)));
}

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : FFd(fd) {}
    ~TFileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return FFd; }
    // Closing can report a late write error, so it is checked once.
    int Close()
    {
        int result = ::close(FFd);
        // Forgetting the number keeps the destructor from closing it again, when another thread
        // may already have been given the same number for its own file.
        FFd = -1;
        return result;
    }

private:
    int FFd;
};

void WriteWhole(int file, const std::string& fileName, std::string_view content)
{
    while (!content.empty()) {
        ssize_t written = ::write(file, content.data(), content.size());
        // A signal arrived before any byte was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            Fail("Cannot write", fileName);
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Devices, FIFOs and sockets count as special. Folders do not, so they go the ordinary way and
// fail there.
bool IsSpecial(const struct stat& info) { return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode); }

std::string FolderOf(const std::string& fileName)
{
    std::size_t slash = fileName.rfind('/');
    // "a.ini" gives ".", "/a.ini" gives "/" and "/etc/app/a.ini" gives "/etc/app".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : fileName.substr(0, slash);
}

class TSystemFileIo : public IBcFileIo {
public:
    bool ReadAll(const std::string& fileName, std::string& content) override
    {
        TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.Get() < 0) {
            // ENOTDIR means that a part of the path is a file rather than a folder, so the name
            // cannot exist either.
            if (errno == ENOENT || errno == ENOTDIR)
                return false;
            Fail("Cannot read", fileName);
        }
        content.clear();
        char buffer[65536];
        for (;;) {
            ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                Fail("Cannot read", fileName);
            if (got == 0)
                return true;
            content.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // realpath() would not do: it fails for a link whose target is still
    // to be created, and resolves the folders' links too.
    std::string ResolveLinks(const std::string& fileName) override
    {
        constexpr int kMaxLinks = 40; // as the kernel's own ELOOP limit
        std::string name = fileName;
        for (int hop = 0; hop < kMaxLinks; ++hop) {
            struct stat info {};
            // lstat looks at the link itself, not its target. A name that does not exist ends the
            // chain too, which is how a link to a file still to be created resolves.
            if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
                return name;
            // readlink cuts a long target off without an error, so one spare byte reveals it: for
            // a size of 9 the buffer holds 10, and a length of 10 means the link has changed since
            // lstat.
            std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
            ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
            if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
                Fail("Cannot follow the link", name);
            target.resize(static_cast<std::size_t>(length));
            // A relative target counts from the link's own folder: "/home/u/a.ini" pointing to
            // "../conf/a.ini" becomes "/home/u/../conf/a.ini".
            name = target.front() == '/' ? target : FolderOf(name) + "/" + target;
        }
        Fail("Cannot follow the link", fileName, ELOOP);
    }

    // Root may write anywhere, so a file that grants no one write access
    // counts as read-only too.
    bool IsReadOnly(const std::string& fileName) override
    {
        struct stat info {};
        if (::stat(fileName.c_str(), &info) != 0)
            return false;
        // 0222 covers the write bits of owner, group and others. Mode 0444 leaves 0 and is
        // read-only at once; 0644 leaves 0200, and access() decides for this user.
        return (info.st_mode & 0222) == 0 || ::access(fileName.c_str(), W_OK) != 0;
    }

    std::string CreateBeside(const std::string& fileName) override
    {
        for (;;) {
            std::string name = TemporaryName(fileName, static_cast<unsigned long>(::getpid()));
            int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                return name;
            }
            if (errno != EEXIST)
                Fail("Cannot create a file beside", fileName);
        }
    }

    void WriteAll(const std::string& fileName, std::string_view content) override
    {
        TFileDescriptor file(::open(fileName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        if (file.Get() < 0)
            Fail("Cannot write", fileName);
        WriteWhole(file.Get(), fileName, content);
        // If fsync fails, Close is skipped and the destructor closes the descriptor.
        if (::fsync(file.Get()) != 0 || file.Close() != 0)
            Fail("Cannot write", fileName);
    }

    // A FIFO's open waits for a reader, as a shell's redirection does. The
    // type is asked again of what was opened, as the name may have changed
    // hands in between.
    bool WriteIntoSpecial(const std::string& fileName, std::string_view content) override
    {
        struct stat info {};
        if (::stat(fileName.c_str(), &info) != 0 || !IsSpecial(info))
            return false;
        // O_NOCTTY keeps a terminal opened here from becoming the process's controlling terminal.
        TFileDescriptor file(::open(fileName.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (file.Get() < 0)
            Fail("Cannot write", fileName);
        if (::fstat(file.Get(), &info) != 0 || !IsSpecial(info))
            return false;
        WriteWhole(file.Get(), fileName, content);
        if (file.Close() != 0)
            Fail("Cannot write", fileName);
        return true;
    }

    void Replace(const std::string& source, const std::string& target) override
    {
        struct stat old {};
        // The mode is copied before the rename, so the target never shows up with the temporary
        // file's permissions. The mask drops the file type: 0100640 becomes 0640. Without an old
        // file, the mode from creation stays.
        if (::stat(target.c_str(), &old) == 0 && ::chmod(source.c_str(), old.st_mode & 07777) != 0)
            Fail("Cannot replace", target);
        if (::rename(source.c_str(), target.c_str()) != 0)
            Fail("Cannot replace", target);
        // The rename is only durable once its folder is.
        TFileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // By now the new file is in place, so a failure to sync the folder is not reported as a
        // failed replacement.
        if (folder.Get() >= 0)
            ::fsync(folder.Get());
    }

    void Remove(const std::string& fileName) noexcept override { ::unlink(fileName.c_str()); }
};
#endif

} // namespace

IBcFileIo& SystemFileIo()
{
    // Built on the first call, which the language makes thread-safe; the object has no data of its
    // own, so all callers can share it.
    static TSystemFileIo io;
    return io;
}

// Links are not resolved here: on POSIX the rename would replace a link itself, so a caller that
// wants to keep it passes the name from ResolveLinks.
void WriteFileWhole(IBcFileIo& io, const std::string& fileName, std::string_view content)
{
    if (io.WriteIntoSpecial(fileName, content))
        return;
    // Stays outside the try block, because when this throws there is no temporary file to remove.
    std::string temporary = io.CreateBeside(fileName);
    try {
        io.WriteAll(temporary, content);
        io.Replace(temporary, fileName);
    } catch (...) {
        // Remove is noexcept and drops its own errors, so the caller gets the exception that
        // stopped the write.
        io.Remove(temporary);
        throw;
    }
}
