// The OLE data-transfer layer the core is written against. On Windows it is
// the system's own; elsewhere a small implementation with the same shapes.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <ole2.h>
#else
#include "ole/PosixOle.h"
#endif
