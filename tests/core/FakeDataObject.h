// Data objects that misbehave in ways a real source cannot be made to:
// failing fetches, other media, odd success codes, broken enumerators.
#pragma once

#include "ole/GlobalMemory.h"
#include "ole/Ole.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Counts its references; as a medium's release owner it shows when the
// medium is released.
struct TCountingUnknown : IUnknown {
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

inline HGLOBAL GlobalFromBytes(const std::string& bytes) { return GlobalFromBytes(bytes.data(), bytes.size()); }

inline FORMATETC Entry(CLIPFORMAT format, DWORD tymed = TYMED_HGLOBAL, DWORD aspect = DVASPECT_CONTENT)
{
    return FORMATETC{format, nullptr, aspect, -1, tymed};
}

// Enumerates the given entries; Next fails with E_FAIL once failAfter
// entries have been delivered (never when failAfter is negative).
class TFakeEnumerator final : public IEnumFORMATETC {
public:
    TFakeEnumerator(std::vector<FORMATETC> entries, int failAfter)
        : FEntries(std::move(entries)), FFailAfter(failAfter) {}

    ULONG refs = 1;
    int nextCalls = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, FORMATETC* rgelt, ULONG* fetched) override
    {
        ++nextCalls;
        if (celt != 1 || fetched)
            return E_INVALIDARG;
        if (FFailAfter >= 0 && FNext == static_cast<std::size_t>(FFailAfter))
            return E_FAIL;
        if (FNext >= FEntries.size())
            return S_FALSE;
        *rgelt = FEntries[FNext++];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

private:
    std::vector<FORMATETC> FEntries;
    std::size_t FNext = 0;
    int FFailAfter;
};

// GetData answers through `answer`, which fills the medium and gives the
// result; every request is recorded.
class TFakeDataObject final : public IDataObject {
public:
    using TAnswer = std::function<HRESULT(const FORMATETC& request, STGMEDIUM& medium)>;

    ULONG refs = 1;
    IEnumFORMATETC* enumerator = nullptr; // handed out (AddRef'd) by EnumFormatEtc
    TAnswer answer;
    std::vector<FORMATETC> requests;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* request, STGMEDIUM* medium) override
    {
        requests.push_back(*request);
        return answer ? answer(*request, *medium) : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        *out = direction == DATADIR_GET ? enumerator : nullptr;
        if (*out)
            (*out)->AddRef();
        return S_OK; // some sources claim success without an enumerator
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};
