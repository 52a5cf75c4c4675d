// How long an entry took to arrive, from its request to its last byte: what
// shows a delayed-rendering owner, a slow bridge or a stall.
#pragma once

#include "ole/Ole.h"

#include <chrono>

// Answered by TGlobalDataObject; other data objects answer E_NOINTERFACE.
struct IEntryTiming : IUnknown {
    // False when the entry (format, aspect and index as in request) was not timed.
    virtual bool STDMETHODCALLTYPE TookOf(const FORMATETC& request, std::chrono::milliseconds& took) = 0;
};

inline const IID IID_IEntryTiming = {0x7c41d2a9, 0x3e58, 0x4b07, {0x9a, 0x16, 0x52, 0xe8, 0x0d, 0xb3, 0x74, 0x1f}};
