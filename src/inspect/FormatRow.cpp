#include "inspect/FormatRow.h"

std::string ReadFromText(const TDropFormatInfo& info)
{
    std::string read = info.ReadMediumText();
    if (!read.empty() && info.FmtEtc().lindex != -1)
        read += ", index " + std::to_string(info.FmtEtc().lindex);
    return read;
}

namespace {

// Where All Media mode took the bytes from, after what the source said of them.
std::string RowNote(const TDropFormatInfo& info)
{
    std::string note = info.NoteText();
    std::string read = ReadFromText(info);
    if (read.empty())
        return note;
    return note.empty() ? "read from " + read : note + "; read from " + read;
}

} // namespace

TFormatRow FormatRowOf(const TDropFormatInfo& info)
{
    return {info.FormatName(), info.TymedString(), info.AspectString(), std::to_string(info.Size()),
            info.FailureText(), nullptr, RowNote(info)};
}
