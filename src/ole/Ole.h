// The OLE data-transfer layer the core is written against. On Windows it is
// the system's own; elsewhere a small implementation with the same shapes.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <ole2.h>

// Windows' format names fold case; it has no other kind.
inline UINT RegisterCaseSensitiveClipboardFormatW(LPCWSTR lpszFormat) { return RegisterClipboardFormatW(lpszFormat); }
// Windows keeps registered names for the session; only ours are counted.
inline void ReleaseClipboardFormat(UINT) {}
// The bytes a block of task memory really holds; 0 when it cannot tell.
inline SIZE_T TaskMemorySize(const void* block)
{
    IMalloc* allocator = nullptr;
    if (!block || FAILED(CoGetMalloc(1, &allocator)) || !allocator)
        return 0;
    const SIZE_T size = allocator->GetSize(const_cast<void*>(block));
    allocator->Release();
    return size == static_cast<SIZE_T>(-1) ? 0 : size;
}
#else
#include "ole/PosixOle.h"
#endif
