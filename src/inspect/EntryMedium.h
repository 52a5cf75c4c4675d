// Which medium an entry's bytes were read from, when that is not the global
// memory it is handed out as: our own data objects read in All Media mode
// keep every entry's bytes as global memory, whatever it was offered on.
#pragma once

#include "ole/Ole.h"

// Answered by TGlobalDataObject; other data objects answer E_NOINTERFACE.
struct IEntryMedia : IUnknown {
    // The one TYMED_ flag the bytes of the entry (format, aspect and index
    // as in request) were read from; false when none was recorded.
    virtual bool STDMETHODCALLTYPE MediumOf(const FORMATETC& request, DWORD& medium) = 0;
};

inline const IID IID_IEntryMedia = {0x2b9e7d14, 0x6a0f, 0x4c3e, {0x8f, 0x52, 0x1d, 0x94, 0xa7, 0x3c, 0x60, 0xe5}};
