// text/uri-list (one URI a line, "#" comments) and GNOME's copied files
// ("copy" or "cut", then one URI a line). Local files are shown as paths.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/TextCodecs.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kNames[] = {"text/uri-list", "x-special/gnome-copied-files"};

bool HasScheme(std::string_view uri)
{
    // The scheme is what precedes the first colon: a letter, then letters, digits, '+', '-' or
    // '.'. Ruling out colon 0 also makes uri[0] valid for an empty line.
    std::size_t colon = uri.find(':');
    if (colon == 0 || colon == std::string_view::npos)
        return false;
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return isLetter(uri[0]) && std::all_of(uri.begin(), uri.begin() + static_cast<std::ptrdiff_t>(colon), [&](char c) {
               return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
           });
}

// The value 0 to 15, or -1 for a character that is no hex digit, which LocalPath takes as a broken
// escape.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "file:///a%20b" or "file://localhost/a%20b" as "/a b"; empty when the
// URI names no local file or its escapes are broken.
std::string LocalPath(std::string_view uri)
{
    std::string_view path;
    if (uri.starts_with("file:///"))
        path = uri.substr(7);
    else if (uri.starts_with("file://localhost/"))
        path = uri.substr(16);
    else
        return {};
    // Escapes are gathered as raw bytes before any UTF-8 decoding, because one character may take
    // several: %C3%A9 is a single é.
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            decoded += path[i];
            continue;
        }
        // Both digits must lie within the path, and the second is read only if the first is valid.
        // "%20" gives 2 * 16 + 0 = 32, a space; "%2" at the end gives an empty result.
        int high = i + 2 < path.size() ? HexDigit(path[i + 1]) : -1, low = high < 0 ? -1 : HexDigit(path[i + 2]);
        if (low < 0)
            return {};
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // The path's bytes are the file system's; shown as UTF-8 with faults replaced.
    std::string shown;
    // Takes the warnings of this second decoding, whose offsets refer to the decoded path and
    // would be wrong in the real entry.
    TDecodedEntry ignored;
    AppendDecodedText({reinterpret_cast<const std::uint8_t*>(decoded.data()), decoded.size()}, TTextEncoding::Utf8, 0,
                      ignored, shown);
    return shown;
}

} // namespace

std::vector<std::string> UriListNames() { return {std::begin(kNames), std::end(kNames)}; }

bool IsUriList(std::string_view formatName) { return NamedIn(kNames, formatName); }

TDecodedEntry DecodeUriList(std::string_view formatName, TByteSpan bytes)
{
    bool gnome = EqualsIgnoringCase(formatName, "x-special/gnome-copied-files");
    TDecodedEntry entry;
    entry.Title = gnome ? "Copied files (GNOME)" : "URI list";
    AddField(entry, "Size", BytesText(bytes.size()));
    // Some owners end the text with a NUL; it is not a line.
    std::size_t end = bytes.size();
    // Removes one NUL only; an earlier one stays in its line and is shown as kNulSymbol with a
    // warning.
    if (end > 0 && bytes[end - 1] == 0) {
        --end;
        AddField(entry, "Terminator", "NUL at byte " + std::to_string(end));
    }
    std::uint64_t uris = 0, comments = 0, lineNumber = 0;
    std::size_t at = 0;
    while (at < end) {
        std::size_t lineEnd = at;
        // Splitting the raw bytes cannot cut a character, since UTF-8 never uses the CR or LF byte
        // inside a longer sequence.
        while (lineEnd < end && bytes[lineEnd] != '\n' && bytes[lineEnd] != '\r')
            ++lineEnd;
        std::string line;
        // With at as the base, a fault in any line is reported at its offset in the entry.
        AppendDecodedText(bytes.subspan(at, lineEnd - at), TTextEncoding::Utf8, at, entry, line);
        std::size_t lineStart = at;
        at = lineEnd;
        // Takes CR, LF or CR LF as one break, so "a\r\nb" continues at byte 3. At least one byte
        // is consumed per round, which keeps the loop moving.
        if (at < end && bytes[at] == '\r')
            ++at;
        if (at < end && bytes[at] == '\n')
            ++at;
        // Blank lines are passed over before counting, so the GNOME operation is the first line
        // that has text.
        if (line.empty())
            continue;
        ++lineNumber;
        if (gnome && lineNumber == 1) {
            AddField(entry, "Operation", line);
            if (line != "copy" && line != "cut")
                AddWarning(entry, lineStart, "the first line is neither \"copy\" nor \"cut\"");
            continue;
        }
        if (line.front() == '#') {
            ++comments;
            continue;
        }
        ++uris;
        if (!HasScheme(line))
            AddWarning(entry, lineStart, "line " + std::to_string(lineNumber) + " is not a URI (no scheme)");
        // The size is tested before the line is added, so lines stay whole and the last one may
        // carry the body past the limit.
        if (entry.Body.size() < kDecodedTextLimit)
            entry.Body += line + '\n';
        // Only the fields stop at this limit; counting and the scheme check go on for the rest of
        // the list.
        if (uris <= kDecodedItemLimit) {
            std::string path = LocalPath(line);
            AddField(entry, "URI " + std::to_string(uris), line);
            if (!path.empty())
                AddField(entry, "    File", path);
        }
    }
    AddField(entry, "URIs", std::to_string(uris));
    if (comments)
        AddField(entry, "Comments", std::to_string(comments));
    return entry;
}
