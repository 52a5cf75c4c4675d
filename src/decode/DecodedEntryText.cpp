/*
 * Lays a decoded entry out as text and, in the same pass, records which lines point at a byte of
 * the entry. The text and the targets are asked for separately, but both come from the same
 * writer, so their line numbers agree. The remaining functions supply captions and short texts for
 * the view.
 */
#include "decode/DecodedEntryText.h"

#include "decode/DecodeSupport.h"

#include <algorithm>

namespace {

constexpr std::size_t kWidestName = 24; // longer names push their value along

std::string Padded(const std::string& name, std::size_t width)
{
    // The value starts at column width + 2: "Size" with width 8 becomes "Size:", four filling
    // spaces and one more. The comparison keeps the unsigned subtraction from wrapping for a name
    // longer than width, which gets just the colon and one space.
    return name + ":" + std::string(width > name.size() ? width - name.size() : 0, ' ') + " ";
}

} // namespace

// A field's value with the hexadecimal of its offset beside it.
std::string FieldValue(const TDecodedField& field)
{
    if (!field.Offset)
        return field.Value;
    // A value that already is the offset in decimal gets only the hexadecimal: "120" at 120
    // becomes "120 (0x00000078)", while "abc" there becomes "abc (byte 0x00000078)".
    return field.Value + " (" + (field.Value == std::to_string(*field.Offset) ? "" : "byte ") +
           HexOffsetText(*field.Offset) + ")";
}

// Writes the text a line at a time, noting the lines that point into the bytes.
class TEntryTextWriter {
public:
    TEntryTextWriter(const TDecodedEntry& entry, bool withBody)
    {
        Line(entry.Title);
        Line("");
        std::size_t width = 0;
        // Names of 4 and 30 characters give a width of 24, so one very long name cannot push every
        // value far to the right.
        for (const auto& field : entry.Fields)
            width = std::max(width, std::min(field.Name.size(), kWidestName));
        for (const auto& field : entry.Fields)
            Line(Padded(field.Name, width) + FieldValue(field), field.Offset);
        if (entry.Image)
            Line(Padded("Image", width) + ImageSummary(*entry.Image));
        if (entry.Image && !entry.Image->PixelsRefused.empty())
            Line(Padded("Pixels", width) + "not decoded: " + entry.Image->PixelsRefused);

        // The heading counts the unlisted warnings too: 200 listed and 5 more show as "Warnings
        // (205)".
        std::uint64_t warnings = entry.Warnings.size() + entry.WarningsNotListed;
        if (warnings != 0) {
            Line("");
            Line("Warnings (" + std::to_string(warnings) + ")");
            for (const auto& warning : entry.Warnings)
                Line("  byte " + std::to_string(warning.Offset) + " (" + HexOffsetText(warning.Offset) +
                         "): " + warning.Text,
                     warning.Offset);
            if (entry.WarningsNotListed)
                Line("  and " + std::to_string(entry.WarningsNotListed) + " more, not listed");
        }
        // The body bypasses Line and is not counted in FLines. It comes after every target line,
        // so leaving it out changes no target's number and spares the copy.
        if (withBody && !entry.Body.empty())
            Text += "\n" + entry.Body;
    }

    std::string Text;
    std::vector<TLineTarget> Targets;

private:
    void Line(const std::string& line, std::optional<std::uint64_t> offset = std::nullopt)
    {
        // Recorded before FLines is raised, so the number is this line's own, from 0. Each call
        // counts as one line, so the text passed in must hold no LF for later targets to stay
        // right.
        if (offset)
            Targets.push_back({FLines, *offset});
        Text += line + "\n";
        ++FLines;
    }

    std::size_t FLines = 0;
};

std::string DecodedEntryText(const TDecodedEntry& entry) { return TEntryTextWriter(entry, true).Text; }

std::vector<TLineTarget> DecodedEntryTargets(const TDecodedEntry& entry) { return TEntryTextWriter(entry, false).Targets; }

std::string HexOffsetText(std::uint64_t offset) { return HexText(offset, 8); }

std::string ImageSummary(const TImageInfo& image)
{
    return image.Container + ", " + std::to_string(image.Width) + " \u00D7 " + std::to_string(image.Height) + ", " +
           std::to_string(image.BitsPerPixel) + " bits per pixel";
}

std::string DecodedViewCaption(std::string_view formatName)
{
    return "Decoded View - " + std::string(formatName);
}

std::string WrapLinesCaption() { return "&Wrap long lines"; }

std::string NothingDisplayedText()
{
    return "No entry is displayed.\n\nDisplay one (double-click its row, or select it and choose Display) and "
           "this window interprets it.";
}

std::string DecodingText(std::string_view formatName) { return "Decoding " + std::string(formatName) + "\u2026"; }
