// A drag's data object that tells the log what the drop target asks of it:
// each GetData and QueryGetData with its format, medium, aspect and index,
// and what the target writes back with SetData (Performed DropEffect,
// Paste Succeeded, ...). Everything else goes to the data object it wraps.
#pragma once

#include "serve/ServeLog.h"
#include "win/clipboard/ForwardingDataObject.h"

class TLoggedDataObject final : public TForwardingDataObject {
public:
    // Starts with one reference, owned by the creator; log must outlive the
    // drag (the target may hold the object a little longer, and then asks
    // nothing more).
    static TComRef<IDataObject> Wrap(TComRef<IDataObject> inner, IServeLog& log);

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;

private:
    TLoggedDataObject(TComRef<IDataObject> inner, IServeLog& log) : TForwardingDataObject(std::move(inner)), FLog(log)
    {
    }
    void Log(const FORMATETC* format, TServeOutcome outcome, std::uint64_t bytes, std::string detail);

    IServeLog& FLog;
};

// The row of how a drag ended: DoDragDrop's result and the effect the
// target answered.
TServeRequest DragEndedRow(HRESULT result, DWORD effect);
