#include "inspect/FormatRow.h"

std::string ReadFromText(const TDropFormatInfo& info)
{
    std::string read = info.ReadMediumText();
    if (!read.empty() && info.FmtEtc().lindex != -1)
        read += ", index " + std::to_string(info.FmtEtc().lindex);
    return read;
}

namespace {

std::string RowTooltip(const TDropFormatInfo& info)
{
    std::string tooltip;
    if (const std::optional<TWireType>& wire = info.WireType())
        tooltip.append("X reply: ").append(wire->Type).append("/").append(std::to_string(wire->Unit));
    if (!info.FailureText().empty())
        tooltip.append(tooltip.empty() ? "" : "\n").append("No bytes: ").append(info.FailureText());
    else if (!info.NoteText().empty())
        tooltip.append(tooltip.empty() ? "" : "\n").append("Bytes ").append(info.NoteText());
    if (const std::string read = ReadFromText(info); !read.empty())
        tooltip.append(tooltip.empty() ? "" : "\n").append("Read from ").append(read);
    return tooltip;
}

} // namespace

TFormatRow FormatRowOf(const TDropFormatInfo& info)
{
    return {info.FormatName(), info.TymedString(), info.AspectString(), std::to_string(info.Size()),
            info.FailureText(), nullptr, info.NoteText(), RowTooltip(info)};
}
