/*
 * Plain functions that compose the window's texts from their arguments and keep no state, so a
 * caller can compare a text as well as show it.
 */
#include "window/WindowTexts.h"

#include "history/HistoryTexts.h"

#include <cstdio>

std::string CaptionWithVersion(const std::string& caption, const std::string& version)
{
    std::string result = caption;
    // A caption without the mark comes back unchanged.
    if (auto at = result.find("$V"); at != std::string::npos)
        result.replace(at, 2, version);
    return result;
}

std::string FileVersionFromFixedInfo(std::uint32_t versionMS, std::uint32_t versionLS)
{
    // Each word holds two 16-bit parts, the high one first: 0x00010002 gives "1.2".
    return std::to_string(versionMS >> 16) + "." + std::to_string(versionMS & 0xFFFF) + "." +
           std::to_string(versionLS >> 16) + "." + std::to_string(versionLS & 0xFFFF);
}

std::string AboutText(const std::string& product, const std::string& version,
                      const std::string& copyright)
{
    return product + "\r\n" + version + "\r\n" + copyright;
}

std::string AboutCaption(const std::string& product) { return "About " + product; }

std::string HelpFileFor(const std::string& executablePath)
{
    std::size_t nameStart = executablePath.find_last_of("\\/:");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    // The last dot counts only inside the file name. In C:\a.b\tool the dot is at 4 and the name
    // starts at 7, so ".chm" is appended instead of cutting the folder's name.
    std::size_t dot = executablePath.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return executablePath + ".chm";
    return executablePath.substr(0, dot) + ".chm";
}

bool IsPasteCharacter(char16_t character)
{
    return character == 22 || character == 10 || character == 13;
}

std::string ClipboardOwnerText(const std::string& program)
{
    return std::string(kClipboardOwnerPrefix) + (program.empty() ? std::string("unknown") : program);
}

std::string ClipboardHolderText(const std::string& holder)
{
    return "Clipboard held open by " + holder;
}

std::string EmptySelectionText(bool primary)
{
    return std::string(primary ? "The primary selection" : "The clipboard") + " is empty: it offers no formats.";
}

std::string TooltipWithNote(const std::string& tooltip, const std::string& note)
{
    // Only the first line is kept, so a second note replaces the first. Without a line break find
    // gives npos and substr takes the whole tooltip.
    const std::string first = tooltip.substr(0, tooltip.find('\n'));
    return first.empty() ? note : first + "\n" + note;
}

std::string RegisterDragDropFailedText(std::uint32_t result)
{
    // Eight digits and the terminating NUL.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(result));
    return std::string("RegisterDragDrop() Failed: Reason ") + digits;
}
