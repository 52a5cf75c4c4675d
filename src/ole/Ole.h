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
#else
#include "ole/PosixOle.h"
#endif
