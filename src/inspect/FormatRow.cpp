#include "inspect/FormatRow.h"

namespace {

std::string RowTooltip(const TDropFormatInfo& info)
{
    std::string tooltip;
    if (const std::optional<TWireType>& wire = info.WireType())
        tooltip = "X reply: " + wire->Type + "/" + std::to_string(wire->Unit);
    if (!info.FailureText().empty())
        tooltip += (tooltip.empty() ? "" : "\n") + std::string("No bytes: ") + info.FailureText();
    return tooltip;
}

} // namespace

TFormatRow FormatRowOf(const TDropFormatInfo& info)
{
    return {info.FormatName(), info.TymedString(), info.AspectString(), std::to_string(info.Size()),
            info.FailureText(), nullptr, RowTooltip(info)};
}
