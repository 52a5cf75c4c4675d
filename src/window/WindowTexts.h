// The main window's texts that the shells and the back-ends show or compare:
// caption, About, help file, the list's tooltip after a paste, and the
// drop registration's failure; and the characters that paste in the list.
#pragma once

#include <cstdint>
#include <string>

// The first "$V" of the caption replaced by the version.
std::string CaptionWithVersion(const std::string& caption, const std::string& version);
// "%d.%d.%d.%d" from the fixed file information's two version words.
std::string FileVersionFromFixedInfo(std::uint32_t versionMS, std::uint32_t versionLS);
// Product name, file version and copyright on three lines (CR LF).
std::string AboutText(const std::string& product, const std::string& version,
                      const std::string& copyright);
std::string AboutCaption(const std::string& product);
// The executable's path with its extension replaced (or added) by ".chm".
std::string HelpFileFor(const std::string& executablePath);
// Ctrl+V, Ctrl+Enter and Enter typed in the format list paste.
bool IsPasteCharacter(char16_t character);
// The list's tooltip after a paste: "Clipboard owner: " and the program's
// name, or what is known instead when the desktop does not say.
std::string ClipboardOwnerText(const std::string& program);
inline constexpr char kOwnerNotTold[] = "not told by the desktop";
// The list's tooltip after a paste that another program kept from reading
// the clipboard, by holding it open.
std::string ClipboardHolderText(const std::string& holder);
// Added to the list's tooltip after a read that listed nothing.
std::string EmptySelectionText(bool primary);
// The list's tooltip with a note of what an action did under its first line
// (the owner), in place of an earlier note; the note alone when the tooltip
// is empty.
std::string TooltipWithNote(const std::string& tooltip, const std::string& note);
// "RegisterDragDrop() Failed: Reason " and eight upper-case hex digits.
std::string RegisterDragDropFailedText(std::uint32_t result);
