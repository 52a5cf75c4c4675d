// Owners for the Win32, GDI and OLE resources the shell holds: each is
// released by its owner's destructor, whatever ends the scope.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <utility>

// Sole owner of one handle, where Free is the function that releases it. Free is part of the type,
// so an owner stores nothing but the handle itself. A zero handle means nothing is owned: a
// default-made, moved-from or reset owner releases nothing in its destructor.
template <typename THandle, auto Free>
class TWinHandle {
public:
    TWinHandle() = default;
    explicit TWinHandle(THandle handle) : FHandle(handle) {}
    TWinHandle(const TWinHandle&) = delete;
    TWinHandle& operator=(const TWinHandle&) = delete;
    TWinHandle(TWinHandle&& other) noexcept : FHandle(std::exchange(other.FHandle, THandle{})) {}
    TWinHandle& operator=(TWinHandle&& other) noexcept
    {
        // The exchange empties other before Reset releases the handle held here, so two owners
        // never hold the same handle.
        if (this != &other)
            Reset(std::exchange(other.FHandle, THandle{}));
        return *this;
    }
    ~TWinHandle() { Reset(); }

    // Releases the held handle, then takes the new one; without an argument it just lets go. The
    // argument must not be the handle already held, as that would be kept after its release.
    void Reset(THandle handle = THandle{})
    {
        if (FHandle)
            Free(FHandle);
        FHandle = handle;
    }
    // Lends the handle: the caller must not release it, nor use it after this owner is reset or
    // gone.
    THandle Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != THandle{}; }

private:
    THandle FHandle{};
};

// Serves fonts and bitmaps alike. GDI will not delete an object while it is selected into a device
// context, so a TSelectObject must end before the owner of its object does.
inline void FreeGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void FreeImageList(HIMAGELIST list) { ImageList_Destroy(list); }
inline void FreeAccelerators(HACCEL table) { DestroyAcceleratorTable(table); }
// Windows lets only the thread that created a window destroy it, so its owner must be reset or
// destroyed on that thread.
inline void FreeWindow(HWND window) { DestroyWindow(window); }
// For contexts made with CreateCompatibleDC or CreateDC; one from GetDC goes back through
// ReleaseDC, as TWindowDC does.
inline void FreeDC(HDC dc) { DeleteDC(dc); }
inline void FreeMenu(HMENU menu) { DestroyMenu(menu); }

using TFontHandle = TWinHandle<HFONT, FreeGdiObject>;
using TBitmapHandle = TWinHandle<HBITMAP, FreeGdiObject>;
using TImageListHandle = TWinHandle<HIMAGELIST, FreeImageList>;
using TAcceleratorHandle = TWinHandle<HACCEL, FreeAccelerators>;
using TWindowHandle = TWinHandle<HWND, FreeWindow>;
using TMemoryDC = TWinHandle<HDC, FreeDC>;
using TMenuHandle = TWinHandle<HMENU, FreeMenu>;

// Device contexts and the objects selected into them, for one scope.
class TPaintScope {
public:
    // For use while handling WM_PAINT: BeginPaint also marks the update region as painted, without
    // which Windows would keep sending the message.
    explicit TPaintScope(HWND hwnd) : FHandle(hwnd), FDC(BeginPaint(hwnd, &FPaint)) {}
    ~TPaintScope() { EndPaint(FHandle, &FPaint); }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;
    HDC DC() const { return FDC; }

private:
    HWND FHandle;
    // Must stay declared before FDC: members are initialized in this order, and BeginPaint fills
    // FPaint while FDC is being initialized.
    PAINTSTRUCT FPaint{};
    HDC FDC;
};

// A window's context outside WM_PAINT, for measuring or drawing at once; it leaves the update
// region alone.
class TWindowDC {
public:
    explicit TWindowDC(HWND hwnd) : FHandle(hwnd), FDC(GetDC(hwnd)) {}
    ~TWindowDC() { ReleaseDC(FHandle, FDC); }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC DC() const { return FDC; }

private:
    HWND FHandle;
    HDC FDC;
};

class TSelectObject {
public:
    TSelectObject(HDC dc, HGDIOBJ object) : FDC(dc), FPrevious(object ? SelectObject(dc, object) : nullptr) {}
    ~TSelectObject()
    {
        // Null when no object was given or the selection failed, and then there is nothing to put
        // back.
        if (FPrevious)
            SelectObject(FDC, FPrevious);
    }
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;

private:
    HDC FDC;
    HGDIOBJ FPrevious;
};

// OLE for the calling thread, from construction to destruction. The result
// is not examined: without OLE, paste and drop simply find nothing.
class TOleInitialization {
public:
    TOleInitialization() { OleInitialize(nullptr); }
    ~TOleInitialization() { OleUninitialize(); }
    TOleInitialization(const TOleInitialization&) = delete;
    TOleInitialization& operator=(const TOleInitialization&) = delete;
};
