// Reference counting and QueryInterface for an object that implements one
// COM-style interface: it answers for IUnknown and that interface, and
// frees itself when its last reference is released.
#pragma once

#include "ole/Ole.h"

#include <atomic>

template <typename Interface>
class TInterfacedObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, FIid)) {
            *ppvObject = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefCount; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG count = --FRefCount;
        if (count == 0)
            delete this;
        return count;
    }

protected:
    // iid: the interface's identifier; refCount: the references the creator
    // starts with.
    TInterfacedObject(REFIID iid, ULONG refCount) : FIid(iid), FRefCount(refCount) {}
    virtual ~TInterfacedObject() = default;

private:
    const IID& FIid;
    std::atomic<ULONG> FRefCount;
};
