// A data object that lets its drop be read asynchronously: it hands every
// data call to inner and records what a drop target asks of its
// IDataObjectAsyncCapability, and how many reads came while the drag still
// held it (before DragReturned is set). Reading, when set, is called before
// each GetData is handed on (a source that takes its time).
#pragma once

#include "win/clipboard/ForwardingDataObject.h"

#include <windows.h>
#include <shldisp.h>

#include <atomic>
#include <functional>

class TAsyncDataObject final : public TForwardingDataObject, public IDataObjectAsyncCapability {
public:
    // offers: it answers for the capability at all; mode: what GetAsyncMode says.
    TAsyncDataObject(IDataObject* inner, bool offers, BOOL mode)
        : TForwardingDataObject((inner->AddRef(), TComRef<IDataObject>(inner))), FOffers(offers), FMode(mode)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (out && FOffers && IsEqualIID(riid, IID_IDataObjectAsyncCapability)) {
            *out = static_cast<IDataObjectAsyncCapability*>(this);
            AddRef();
            return S_OK;
        }
        return TForwardingDataObject::QueryInterface(riid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return TForwardingDataObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return TForwardingDataObject::Release(); }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!DragReturned)
            ++ReadsWhileHeld;
        if (Reading && format)
            Reading(*format);
        return TForwardingDataObject::GetData(format, medium);
    }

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
    ~TAsyncDataObject() override = default;
    bool FOffers;
    BOOL FMode;
};
