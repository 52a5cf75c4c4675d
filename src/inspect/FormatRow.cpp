/*
 * Turns one described entry into the strings that lists show for it. FormatRowOf fills the columns
 * and has RowTooltip gather the rest, which in turn draws on the same small text helpers that
 * other views can call. Nothing is stored here: each call reads the descriptor as it stands.
 */
#include "inspect/FormatRow.h"

std::string ReadFromText(const TDropFormatInfo& info)
{
    std::string read = info.ReadMediumText();
    if (!read.empty() && info.FmtEtc().lindex != -1)
        read += ", index " + std::to_string(info.FmtEtc().lindex);
    return read;
}

namespace {

std::string RowTooltip(const TDropFormatInfo& info, std::chrono::seconds waited)
{
    std::string tooltip;
    if (const std::optional<TWireType>& wire = info.WireType())
        tooltip.append("X reply: ").append(wire->Type).append("/").append(std::to_string(wire->Unit));
    // Waiting, failed and noted exclude one another, tested in that order. Each part puts a
    // newline before itself only when text precedes it: an ATOM reply of unit 32 that took 12 ms
    // gives "X reply: ATOM/32", then "Took 12 ms" on a second line.
    if (info.Waiting())
        tooltip.append(tooltip.empty() ? "" : "\n").append("No bytes yet: ").append(WaitingText(waited));
    else if (!info.FailureText().empty())
        tooltip.append(tooltip.empty() ? "" : "\n").append("No bytes: ").append(info.FailureText());
    else if (!info.NoteText().empty())
        tooltip.append(tooltip.empty() ? "" : "\n").append("Bytes ").append(info.NoteText());
    if (const std::string read = ReadFromText(info); !read.empty())
        tooltip.append(tooltip.empty() ? "" : "\n").append("Read from ").append(read);
    if (const std::string took = TookText(info); !took.empty())
        tooltip.append(tooltip.empty() ? "" : "\n").append("Took ").append(took);
    return tooltip;
}

} // namespace

std::string WaitingText(std::chrono::seconds waited) { return "waiting " + std::to_string(waited.count()) + " s"; }

std::string TookText(const TDropFormatInfo& info)
{
    if (!info.Took())
        return {};
    return std::to_string(info.Took()->count()) + " ms, from its request to its last byte";
}

// The values follow TFormatRow's member order, so a member moved or added there must be matched
// here.
TFormatRow FormatRowOf(const TDropFormatInfo& info, std::chrono::seconds waited)
{
    // A waiting row's size is not known yet: 0 would say it is empty.
    return {info.FormatName(),
            info.TymedString(),
            info.AspectString(),
            info.Waiting() ? std::string() : std::to_string(info.Size()),
            info.FailureText(),
            nullptr,
            info.NoteText(),
            RowTooltip(info, waited)};
}
