// File names for saved entries. Format names are chosen by whichever
// program offers the data, so each one is made into a plain name that
// stays inside the chosen folder on Windows and on Linux alike.
#pragma once

#include <set>
#include <string>
#include <string_view>

// ".html", ".png", ".txt", ".bmp" for the types known to be those (".txt" for
// every text/ type), else ".bin".
std::string DefaultExtension(std::string_view formatName);

// The format name without separators, control or direction characters,
// runs of dots, leading or trailing dots and spaces, or bytes that are not
// UTF-8; cut to kMaxStemBytes; never empty; a name Windows reserves for a
// device gets a leading '_'.
std::string SafeFileStem(std::string_view formatName);

inline constexpr std::size_t kMaxStemBytes = 100;

// The default file name of one entry: its safe stem and default extension.
std::string DefaultFileName(std::string_view formatName);

// Hands out distinct file names for the entries saved into one folder:
// a name already given gets " (2)", " (3)", ... before its extension.
// Names differing only in letter case, in any script, count as the same,
// as they are on Windows.
class TExportFileNames {
public:
    // Keeps name from being handed out (a file the export writes itself).
    void Reserve(const std::string& name);
    std::string Next(std::string_view formatName);
    // The same for a file named by the program that offers it (a virtual
    // file): its own name made safe, its extension kept when it is a short
    // run of letters and digits.
    std::string NextFile(std::string_view fileName);

private:
    std::string Claim(const std::string& stem, const std::string& extension);

    std::set<std::string> FTaken; // CaseInsensitiveKey of each
};
