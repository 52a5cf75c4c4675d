#include "inspect/FormatRow.h"

std::string ReadFromText(const TDropFormatInfo& info)
{
    std::string read = info.ReadMediumText();
    if (!read.empty() && info.FmtEtc().lindex != -1)
        read += ", index " + std::to_string(info.FmtEtc().lindex);
    return read;
}

TFormatRow FormatRowOf(const TDropFormatInfo& info)
{
    return {info.FormatName(), info.TymedString(), info.AspectString(), std::to_string(info.Size()),
            info.FailureText(), nullptr, info.NoteText(), ReadFromText(info)};
}
