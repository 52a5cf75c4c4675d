// INI settings held in memory and written back as a whole.
#pragma once

#include "bc/BcIniFileEncoding.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class IBcFileIo;

class TCustomIniFile {
public:
    virtual ~TCustomIniFile() = default;

    // A missing section or key, or a value that is not a decimal 32-bit
    // integer, yields def.
    virtual std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t def) = 0;
    // Replaces the key's value in place, or adds the key at the end of its
    // section, the section at the end of the file.
    virtual void WriteInteger(const std::string& section, const std::string& key, std::int32_t value) = 0;
    virtual void UpdateFile() = 0;
};

// Sections and keys are matched without regard to ASCII case and kept in the
// order first seen. Reading keeps every section and key, unknown ones
// included; it drops comments (';'), blank lines, lines before the first
// section and blanks around the first '='. A section named twice is one
// section; a key named twice keeps both lines and the first one counts.
class TMemIniFile : public TCustomIniFile {
public:
    // Reads the whole file when it exists; never creates it. When the file
    // exists but cannot be read the store starts empty, ReadError() tells
    // why, and UpdateFile leaves that file alone so nothing it holds is lost.
    explicit TMemIniFile(std::string fileName);
    TMemIniFile(std::string fileName, IBcFileIo& io);

    std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t def) override;
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value) override;

    // Writes the store to a new file beside the old one and then puts it in
    // the old one's place, so a failure at any point leaves the old file
    // whole. Throws EBcFileError with a message for the user on failure.
    void UpdateFile() override;

    // The file's content as UpdateFile writes it: CR LF line ends, an empty
    // line after each section, in the encoding the file was read in.
    std::string Content() const;

    const std::string& FileName() const { return FFileName; }
    const std::string& ReadError() const { return FReadError; }

private:
    struct TLine {
        std::string Key;
        std::string Value;
        bool HasValue;  // false for a line without '=', kept as Key
    };
    struct TSection {
        std::string Name;
        std::vector<TLine> Lines;
    };

    void Load(const std::string& text);
    TSection& AddSection(const std::string& name);
    TSection* FindSection(const std::string& name);
    TLine* FindKey(const std::string& section, const std::string& key);

    IBcFileIo& FIo;
    std::string FFileName;
    std::string FReadError;
    TBcTextEncoding FEncoding = TBcTextEncoding::System;
    std::vector<TSection> FSections;
    std::unordered_map<std::string, std::size_t> FSectionIndex;  // by lower-case name
};
