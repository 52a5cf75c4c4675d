// What the tests' own clipboard sources share: a data object that is only
// read from, takes no data and keeps no advise sinks. Each source answers
// GetData, QueryGetData and EnumFormatEtc itself.
#pragma once

#include "ole/InterfacedObject.h"

#include <windows.h>

class TReadOnlyDataObject : public TInterfacedObject<IDataObject> {
public:
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out)
            out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

protected:
    // Starts with one reference.
    TReadOnlyDataObject() : TInterfacedObject(IID_IDataObject, 1) {}
};
