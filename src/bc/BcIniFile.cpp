/*
 * Keeps an INI file in memory as ordered sections of lines, so that integers can be read and
 * changed and the whole written back. The constructor reads and decodes the file, and Load splits
 * the text into FSections, with FSectionIndex giving each section's position by lower-case name.
 * Reads and writes then touch memory only; nothing reaches the disk until UpdateFile is called.
 * The encoding found while reading is kept and used again for writing.
 */
#include "bc/BcIniFile.h"

#include "bc/BcIniFileIo.h"

#include <charconv>
#include <string_view>

namespace {

// As the INI readers of old: every control character counts as a blank.
std::string_view Trim(std::string_view text)
{
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 character would be
    // negative there and be trimmed as blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text)
{
    // Only A to Z change, so UTF-8 sequences pass through intact and the result does not depend on
    // the locale.
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && Lower(a) == Lower(b); }

bool ParseInteger(std::string_view text, std::int32_t& value)
{
    // std::from_chars takes no plus sign, so one is removed: "+7" gives 7. In "+-7" it stays and
    // makes the parse fail.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    const char* end = text.data() + text.size();
    std::int32_t parsed = 0;
    // The whole text must be used up, so "12abc" is refused, and so is a number beyond 32 bits.
    // The caller's value is written on success only.
    auto [stop, error] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || error != std::errc() || stop != end)
        return false;
    value = parsed;
    return true;
}

std::string Quoted(const std::string& fileName) { return "\"" + fileName + "\""; }

} // namespace

TMemIniFile::TMemIniFile(std::string fileName) : TMemIniFile(std::move(fileName), SystemFileIo()) {}

TMemIniFile::TMemIniFile(std::string fileName, IBcFileIo& io) : FIo(io), FFileName(std::move(fileName))
{
    std::string bytes;
    try {
        // When there is nothing to read, FReadError stays empty, so a later UpdateFile may still
        // write the file.
        if (!FIo.ReadAll(FFileName, bytes))
            return;
    } catch (const EBcFileError& error) {
        FReadError = error.what();
        return;
    }
    Load(DecodeText(bytes, FEncoding));
}

void TMemIniFile::Load(const std::string& text)
{
    // Points into FSections, which may move its elements as it grows. It stays valid because
    // sections are added only where it is assigned anew.
    TSection* section = nullptr;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t end = rest.find_first_of("\r\n");
        std::string_view line = Trim(rest.substr(0, end));
        // CR LF counts as one line end, and a lone CR or LF also ends a line.
        if (end == std::string_view::npos)
            rest = {};
        else
            rest.remove_prefix(end + (rest.substr(end).starts_with("\r\n") ? 2 : 1));

        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            section = &AddSection(std::string(Trim(line.substr(1, line.size() - 2))));
            continue;
        }
        if (!section)
            continue;
        // Only the first sign divides: "a=b=c" is key "a" with value "b=c".
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            section->Lines.push_back({std::string(line), {}, false});
        else
            section->Lines.push_back(
                {std::string(Trim(line.substr(0, equals))), std::string(Trim(line.substr(equals + 1))), true});
    }
}

TMemIniFile::TSection& TMemIniFile::AddSection(const std::string& name)
{
    // The size before the insertion is the position the new section will get. A name already
    // present keeps its old position and first spelling.
    auto [found, added] = FSectionIndex.try_emplace(Lower(name), FSections.size());
    if (added)
        FSections.push_back({name, {}});
    // This reference holds only until another section is added.
    return FSections[found->second];
}

TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& name)
{
    auto found = FSectionIndex.find(Lower(name));
    return found == FSectionIndex.end() ? nullptr : &FSections[found->second];
}

TMemIniFile::TLine* TMemIniFile::FindKey(const std::string& section, const std::string& key)
{
    TSection* found = FindSection(section);
    if (!found)
        return nullptr;
    // Searches in file order, so the first of several equal keys answers both reads and writes.
    for (TLine& line : found->Lines)
        if (line.HasValue && SameText(line.Key, key))
            return &line;
    return nullptr;
}

std::int32_t TMemIniFile::ReadInteger(const std::string& section, const std::string& key, std::int32_t def)
{
    const TLine* line = FindKey(section, key);
    std::int32_t value = def;
    return line && ParseInteger(line->Value, value) ? value : def;
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value)
{
    // Changing the line in place keeps its position and the spelling of its key.
    if (TLine* line = FindKey(section, key)) {
        line->Value = std::to_string(value);
        return;
    }
    AddSection(section).Lines.push_back({key, std::to_string(value), true});
}

std::string TMemIniFile::Content() const
{
    std::string text;
    for (const TSection& section : FSections) {
        text += "[" + section.Name + "]\r\n";
        for (const TLine& line : section.Lines)
            text += line.HasValue ? line.Key + "=" + line.Value + "\r\n" : line.Key + "\r\n";
        text += "\r\n";
    }
    return EncodeText(text, FEncoding);
}

void TMemIniFile::UpdateFile()
{
    if (!FReadError.empty())
        return;
    std::string content = Content();
    try {
        // Through a symbolic link to its target, so the link stays a link.
        std::string target = FIo.ResolveLinks(FFileName);
        // Thrown inside the try block, so this message also gets the file name put before it by
        // the handler.
        if (FIo.IsReadOnly(target))
            throw EBcFileError("the file is read-only");
        WriteFileWhole(FIo, target, content);
    } catch (const EBcFileError& error) {
        throw EBcFileError(Quoted(FFileName) + " was not written and is unchanged: " + error.what());
    }
}
