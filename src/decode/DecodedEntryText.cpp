/*
 * Builds the plain text for a decoded entry by appending its parts to one string in a fixed order.
 * A first pass over the fields finds the width of the name column; the second pass and the image
 * rows reuse that width so the values line up. The other functions supply the caption and the
 * messages shown before and during a decode.
 */
#include "decode/DecodedEntryText.h"

#include <algorithm>

namespace {

constexpr std::size_t kWidestName = 24; // longer names push their value along

// A name as long as the width or longer gets no fill, and the test keeps the unsigned subtraction
// from wrapping. Width 10 and "Size" give six spaces of fill plus the one that always separates.
std::string Padded(const std::string& name, std::size_t width)
{
    return name + ":" + std::string(width > name.size() ? width - name.size() : 0, ' ') + " ";
}

} // namespace

std::string DecodedEntryText(const TDecodedEntry& entry)
{
    std::string text = entry.Title + "\n\n";
    std::size_t width = 0;
    // Names of 4 and 30 bytes give a width of 24, not 30.
    for (const auto& field : entry.Fields)
        width = std::max(width, std::min(field.Name.size(), kWidestName));
    for (const auto& field : entry.Fields)
        text += Padded(field.Name, width) + field.Value + "\n";
    if (entry.Image)
        text += Padded("Image", width) + ImageSummary(*entry.Image) + "\n";
    if (entry.Image && !entry.Image->PixelsRefused.empty())
        text += Padded("Pixels", width) + "not decoded: " + entry.Image->PixelsRefused + "\n";

    // The heading counts the warnings left out of the list too: 100 kept and 20 not listed read as
    // 120.
    std::uint64_t warnings = entry.Warnings.size() + entry.WarningsNotListed;
    if (warnings != 0) {
        text += "\nWarnings (" + std::to_string(warnings) + ")\n";
        for (const auto& warning : entry.Warnings)
            text += "  byte " + std::to_string(warning.Offset) + ": " + warning.Text + "\n";
        if (entry.WarningsNotListed)
            text += "  and " + std::to_string(entry.WarningsNotListed) + " more, not listed\n";
    }
    if (!entry.Body.empty())
        text += "\n" + entry.Body;
    return text;
}

std::string ImageSummary(const TImageInfo& image)
{
    return image.Container + ", " + std::to_string(image.Width) + " \u00D7 " + std::to_string(image.Height) + ", " +
           std::to_string(image.BitsPerPixel) + " bits per pixel";
}

std::string DecodedViewCaption(std::string_view formatName)
{
    return "Decoded View - " + std::string(formatName);
}

std::string NothingDisplayedText()
{
    return "No entry is displayed.\n\nDisplay one (double-click its row, or select it and choose Display) and "
           "this window interprets it.";
}

std::string DecodingText(std::string_view formatName) { return "Decoding " + std::string(formatName) + "\u2026"; }
