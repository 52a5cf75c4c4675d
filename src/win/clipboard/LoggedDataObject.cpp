#include "win/clipboard/LoggedDataObject.h"

#include "win/clipboard/ClipboardOwner.h"
#include "inspect/DropFormatInfo.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

std::string Hex(unsigned long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", value);
    return text;
}

std::string EffectText(DWORD effect)
{
    if (effect == DROPEFFECT_NONE)
        return "none";
    std::string text;
    for (auto [flag, name] : {std::pair{DROPEFFECT_COPY, "copy"}, {DROPEFFECT_MOVE, "move"}, {DROPEFFECT_LINK, "link"}})
        if (effect & flag) {
            if (!text.empty())
                text.push_back('+');
            text.append(name);
        }
    return text.empty() ? Hex(effect) : text;
}

// The program whose window is under the pointer: the drop target's, as OLE
// tells a source nothing of who asks.
std::string TargetProgram()
{
    POINT at{};
    GetCursorPos(&at);
    return WindowProgram(WindowFromPoint(at));
}

// A DWORD the target wrote back (a drop effect), as its value says it.
std::string WrittenBack(const STGMEDIUM* medium)
{
    if (!medium || medium->tymed != TYMED_HGLOBAL || !medium->hGlobal)
        return "written back";
    if (GlobalSize(medium->hGlobal) < sizeof(DWORD))
        return "written back: " + std::to_string(GlobalSize(medium->hGlobal)) + " bytes";
    DWORD value = 0;
    if (const void* bytes = GlobalLock(medium->hGlobal)) {
        std::memcpy(&value, bytes, sizeof value);
        GlobalUnlock(medium->hGlobal);
    }
    return "written back: " + std::to_string(value) + " (" + EffectText(value) + ")";
}

} // namespace

TComRef<IDataObject> TLoggedDataObject::Wrap(TComRef<IDataObject> inner, IServeLog& log)
{
    return TComRef<IDataObject>(new TLoggedDataObject(std::move(inner), log));
}

void TLoggedDataObject::Log(const FORMATETC* format, TServeOutcome outcome, std::uint64_t bytes, std::string detail)
{
    TServeRequest row;
    row.Time = std::chrono::system_clock::now();
    row.Served = "drag";
    row.Requestor = TargetProgram();
    row.Outcome = outcome;
    row.Bytes = bytes;
    row.Detail = std::move(detail);
    if (format) {
        // A copy without its target-device record, which the descriptor would take over.
        FORMATETC plain = *format;
        plain.ptd = nullptr;
        TDropFormatInfo named(plain);
        row.Format = named.FormatName();
        row.Medium = TymedToString(format->tymed) + ", " + named.AspectString() + ", index " +
                     std::to_string(format->lindex);
    }
    FLog.Record(std::move(row));
}

HRESULT TLoggedDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    HRESULT result = TForwardingDataObject::GetData(format, medium);
    std::uint64_t bytes = SUCCEEDED(result) && medium->tymed == TYMED_HGLOBAL ? GlobalSize(medium->hGlobal) : 0;
    TServeOutcome outcome = SUCCEEDED(result)            ? TServeOutcome::Sent
                            : result == DV_E_FORMATETC ? TServeOutcome::NotOffered
                                                       : TServeOutcome::Refused;
    Log(format, outcome, bytes, SUCCEEDED(result) || outcome == TServeOutcome::NotOffered ? "" : "answered " + Hex(result));
    return result;
}

HRESULT TLoggedDataObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium)
{
    HRESULT result = TForwardingDataObject::GetDataHere(format, medium);
    Log(format, TServeOutcome::Refused, 0, "GetDataHere, answered " + Hex(result));
    return result;
}

HRESULT TLoggedDataObject::QueryGetData(FORMATETC* format)
{
    HRESULT result = TForwardingDataObject::QueryGetData(format);
    // Asking whether a format is there is half of what a target tells: it
    // shows what it looks for even when it asks for nothing.
    Log(format, result == S_OK ? TServeOutcome::Told : TServeOutcome::NotOffered, 0,
        result == S_OK ? "QueryGetData: offered" : "QueryGetData");
    return result;
}

HRESULT TLoggedDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release)
{
    Log(format, TServeOutcome::Told, 0, "SetData, " + WrittenBack(medium));
    // We keep nothing a target writes back; taking it over means freeing it.
    if (release && medium)
        ReleaseStgMedium(medium);
    return S_OK;
}

TServeRequest DragEndedRow(HRESULT result, DWORD effect)
{
    TServeRequest row;
    row.Time = std::chrono::system_clock::now();
    row.Served = "drag";
    row.Requestor = TargetProgram();
    row.Format = "(the drop)";
    row.Outcome = TServeOutcome::Told;
    row.Detail = result == DRAGDROP_S_DROP     ? "dropped, effect " + EffectText(effect)
                 : result == DRAGDROP_S_CANCEL ? "the drag was given up"
                                               : "DoDragDrop answered " + Hex(static_cast<unsigned long>(result));
    return row;
}
