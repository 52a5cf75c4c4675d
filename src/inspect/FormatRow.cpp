#include "inspect/FormatRow.h"

TFormatRow FormatRowOf(const TDropFormatInfo& info)
{
    return {info.FormatName(), info.TymedString(), info.AspectString(), std::to_string(info.Size()),
            info.FailureText(), nullptr, info.NoteText()};
}
