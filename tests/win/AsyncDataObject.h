// A data object that lets its drop be read asynchronously: it hands every
// call of its own to inner and records what a drop target asks of its
// IDataObjectAsyncCapability, and how many reads came while the drag still
// held it (before DragReturned is set). Reading, when set, is called before
// each GetData is handed on (a source that takes its time).
#pragma once

#include "ole/ComRef.h"
#include "ole/InterfacedObject.h"

#include <windows.h>
#include <shldisp.h>

#include <atomic>
#include <functional>

class TAsyncDataObject final : public TInterfacedObject<IDataObject>, public IDataObjectAsyncCapability {
public:
    // offers: it answers for the capability at all; mode: what GetAsyncMode says.
    TAsyncDataObject(IDataObject* inner, bool offers, BOOL mode)
        : TInterfacedObject(IID_IDataObject, 1), FInner(inner), FOffers(offers), FMode(mode)
    {
        FInner->AddRef();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (out && FOffers && IsEqualIID(riid, IID_IDataObjectAsyncCapability)) {
            *out = static_cast<IDataObjectAsyncCapability*>(this);
            AddRef();
            return S_OK;
        }
        return TInterfacedObject::QueryInterface(riid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return TInterfacedObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return TInterfacedObject::Release(); }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!DragReturned)
            ++ReadsWhileHeld;
        if (Reading && format)
            Reading(*format);
        return FInner->GetData(format, medium);
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override
    {
        return FInner->GetDataHere(format, medium);
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override { return FInner->QueryGetData(format); }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override
    {
        return FInner->GetCanonicalFormatEtc(in, out);
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override
    {
        return FInner->SetData(format, medium, release);
    }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** result) override
    {
        return FInner->EnumFormatEtc(direction, result);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    HRESULT STDMETHODCALLTYPE SetAsyncMode(BOOL mode) override
    {
        FMode = mode;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAsyncMode(BOOL* mode) override
    {
        *mode = FMode;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE StartOperation(IBindCtx*) override
    {
        ++Started;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InOperation(BOOL* inOperation) override
    {
        *inOperation = Started > Ended;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EndOperation(HRESULT result, IBindCtx*, DWORD effect) override
    {
        EndResult = result;
        EndEffect = effect;
        ++Ended;
        return S_OK;
    }

    std::function<void(const FORMATETC&)> Reading;
    std::atomic<bool> DragReturned{false};
    std::atomic<int> ReadsWhileHeld{0};
    std::atomic<int> Started{0};
    std::atomic<int> Ended{0};
    std::atomic<HRESULT> EndResult{S_OK};
    std::atomic<DWORD> EndEffect{DROPEFFECT_MOVE};

private:
    ~TAsyncDataObject() override { FInner->Release(); }
    IDataObject* FInner;
    bool FOffers;
    BOOL FMode;
};
