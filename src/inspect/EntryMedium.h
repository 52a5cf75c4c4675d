// How an entry's bytes were read, when that is not the global memory they
// are handed out as: our own data objects read in All Media mode keep every
// entry's bytes as global memory, whatever it was offered on.
#pragma once

#include "ole/Ole.h"

#include <string>

struct TEntryRead {
    DWORD Medium = TYMED_NULL; // the TYMED_ value read; TYMED_NULL: offered on none, asked as global memory
    std::string FileName;      // a virtual file's name as its descriptor gives it; empty for other entries
};

// Answered by TGlobalDataObject; other data objects answer E_NOINTERFACE.
struct IEntryMedia : IUnknown {
    // How the entry (format, aspect and index as in request) was read;
    // false when that was not recorded.
    virtual bool STDMETHODCALLTYPE ReadOf(const FORMATETC& request, TEntryRead& read) = 0;
};

inline const IID IID_IEntryMedia = {0x2b9e7d14, 0x6a0f, 0x4c3e, {0x8f, 0x52, 0x1d, 0x94, 0xa7, 0x3c, 0x60, 0xe5}};
