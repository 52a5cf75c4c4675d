// Owners for the Win32, GDI and OLE resources the shell holds.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <utility>

// These move-only owners hold one Win32 or GDI handle each and free it once, when they are
// destroyed or given another. Free is a template argument, so the wrapper functions below decide
// how each kind is released and the owner stores nothing but the handle. A null handle means empty
// and is not freed. Get only lends the handle; ownership leaves by a move. TOleInitialization
// applies the same scoping to a thread's use of OLE.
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
        if (this != &other)
            Reset(std::exchange(other.FHandle, THandle{}));
        return *this;
    }
    ~TWinHandle() { Reset(); }

    // Frees the held handle before keeping the new one, so it must not be given the handle it
    // already holds.
    void Reset(THandle handle = THandle{})
    {
        if (FHandle)
            Free(FHandle);
        FHandle = handle;
    }
    THandle Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != THandle{}; }

private:
    THandle FHandle{};
};

inline void FreeGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void FreeImageList(HIMAGELIST list) { ImageList_Destroy(list); }
inline void FreeAccelerators(HACCEL table) { DestroyAcceleratorTable(table); }
inline void FreeWindow(HWND window) { DestroyWindow(window); }
inline void FreeDC(HDC dc) { DeleteDC(dc); }

using TFontHandle = TWinHandle<HFONT, FreeGdiObject>;
using TBitmapHandle = TWinHandle<HBITMAP, FreeGdiObject>;
using TImageListHandle = TWinHandle<HIMAGELIST, FreeImageList>;
using TAcceleratorHandle = TWinHandle<HACCEL, FreeAccelerators>;
using TWindowHandle = TWinHandle<HWND, FreeWindow>;
using TMemoryDC = TWinHandle<HDC, FreeDC>;

// OLE for the calling thread, from construction to destruction. The result
// is not examined: without OLE, paste and drop simply find nothing.
class TOleInitialization {
public:
    TOleInitialization() { OleInitialize(nullptr); }
    // COM references taken on this thread must be released earlier, so declare this object before
    // them.
    ~TOleInitialization() { OleUninitialize(); }
    TOleInitialization(const TOleInitialization&) = delete;
    TOleInitialization& operator=(const TOleInitialization&) = delete;
};
