#include "inspect/FormatRow.h"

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
    return tooltip;
}

} // namespace

TFormatRow FormatRowOf(const TDropFormatInfo& info)
{
    return {info.FormatName(), info.TymedString(), info.AspectString(), std::to_string(info.Size()),
            info.FailureText(), nullptr, info.NoteText(), RowTooltip(info)};
}
