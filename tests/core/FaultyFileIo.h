// The system's files, failing at one chosen step as a full disk or a
// locked file would.
#pragma once

#include "bc/BcIniFileIo.h"

// Passes each file operation on to the system's files, but throws EBcFileError at the one step
// chosen at construction when the file name matches the filter. Creation and replacement fail
// before the disk is touched, while a failing write first leaves a partial file behind. The
// remaining operations are forwarded unchanged, so a caller's cleanup after a failure works on
// real files.
class TFaultyFileIo : public IBcFileIo {
public:
    enum TStep { CreateStep, WriteStep, ReplaceStep };
    TFaultyFileIo(TStep step, std::size_t bytesBeforeFull = 0) : FStep(step), FBytesBeforeFull(bytesBeforeFull) {}

    bool ReadAll(const std::string& fileName, std::string& content) override
    {
        return SystemFileIo().ReadAll(fileName, content);
    }
    std::string ResolveLinks(const std::string& fileName) override { return SystemFileIo().ResolveLinks(fileName); }
    bool IsReadOnly(const std::string& fileName) override { return SystemFileIo().IsReadOnly(fileName); }
    std::string CreateBeside(const std::string& fileName) override
    {
        if (FStep == CreateStep && Fails(fileName))
            throw EBcFileError("Cannot create a file beside \"" + fileName + "\": access denied");
        return SystemFileIo().CreateBeside(fileName);
    }
    // A full disk takes what fits, then fails.
    void WriteAll(const std::string& fileName, std::string_view content) override
    {
        if (FStep != WriteStep || !Fails(fileName))
            return SystemFileIo().WriteAll(fileName, content);
        // With bytesBeforeFull at 3, writing "abcdef" leaves "abc" and then throws. A limit beyond
        // the content's length writes all of it and still throws.
        SystemFileIo().WriteAll(fileName, content.substr(0, FBytesBeforeFull));
        throw EBcFileError("Cannot write \"" + fileName + "\": no space left on the disk");
    }
    void Replace(const std::string& source, const std::string& target) override
    {
        // The filter is matched against the target here, not against the source that would be
        // moved over it.
        if (FStep == ReplaceStep && Fails(target))
            throw EBcFileError("Cannot replace \"" + target + "\": sharing violation");
        SystemFileIo().Replace(source, target);
    }
    void Remove(const std::string& fileName) noexcept override { SystemFileIo().Remove(fileName); }
    bool WriteIntoSpecial(const std::string& fileName, std::string_view content) override
    {
        return SystemFileIo().WriteIntoSpecial(fileName, content);
    }

    // When set, only files whose name holds this text fail.
    std::string onlyFor;

private:
    // An empty filter is found at position 0 of every name, so by default the chosen step fails
    // for all files.
    bool Fails(const std::string& fileName) const { return fileName.find(onlyFor) != std::string::npos; }

    TStep FStep;
    std::size_t FBytesBeforeFull;
};
