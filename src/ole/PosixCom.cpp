#include "ole/PosixOle.h"

#include <cstdlib>
#include <malloc.h>

void ReleaseStgMedium(STGMEDIUM* pmedium)
{
    if (!pmedium)
        return;
    // With a release owner the owner frees the data; otherwise the medium
    // is ours to free.
    IUnknown* owner = pmedium->pUnkForRelease;
    switch (pmedium->tymed) {
    case TYMED_HGLOBAL:
        if (!owner)
            GlobalFree(pmedium->hGlobal);
        break;
    case TYMED_FILE:
        if (!owner)
            CoTaskMemFree(pmedium->lpszFileName);
        break;
    case TYMED_ISTREAM:
        if (pmedium->pstm)
            pmedium->pstm->Release();
        break;
    case TYMED_ISTORAGE:
        if (pmedium->pstg)
            pmedium->pstg->Release();
        break;
    default:
        // No GDI objects exist on this platform.
        break;
    }
    if (owner)
        owner->Release();
}

LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }

void CoTaskMemFree(LPVOID pv) { std::free(pv); }

SIZE_T TaskMemorySize(const void* block) { return block ? malloc_usable_size(const_cast<void*>(block)) : 0; }

HRESULT OleInitialize(LPVOID) { return S_OK; }

void OleUninitialize() {}
