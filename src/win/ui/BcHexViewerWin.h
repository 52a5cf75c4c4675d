// The hex viewer as a Win32 child window drawn with GDI: a registered window
// class whose procedure hands each message to the portable TBcHexViewer.
#pragma once

#include "bc/BcHexCopy.h"
#include "bc/BcHexViewer.h"

#include <windows.h>

#include <functional>
#include <string>

class TBcHexViewerWindow final : private IBcHexViewSurface {
public:
    // The window takes its parent's font (WM_GETFONT) until it gets
    // WM_SETFONT, and a sunken edge unless `border` is bsNone.
    TBcHexViewerWindow(HWND parent, int id, RECT bounds,
                       TBcBorderStyle border = TBcBorderStyle::bsSingle);
    ~TBcHexViewerWindow();

    TBcHexViewerWindow(const TBcHexViewerWindow&) = delete;
    TBcHexViewerWindow& operator=(const TBcHexViewerWindow&) = delete;

    HWND Handle() const { return FHandle; }
    TBcHexViewer& Viewer() { return FViewer; }

    // The selection onto the clipboard as Unicode text in `form`; what it
    // did, for the user. Throws when the clipboard takes nothing.
    std::string Copy(TBcHexCopyForm form);
    // Asked first about each key pressed in the view; true when it acted.
    void SetCommandKeys(std::function<bool(int key)> keys) { FCommandKeys = std::move(keys); }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnEraseBackground(HDC dc);
    void OnSetFont(HFONT font, bool redraw);
    void OnMouseWheel(int delta);
    void OnKeyDown(int key);
    void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);

    TBcHexSize TextExtent(std::u16string_view text) override;
    int BytesWidth(std::span<const std::uint8_t> bytes) override;
    TBcHexSize ClientSize() override;
    void TextOutOpaque(int x, int y, const TBcHexRect& clip, std::u16string_view text,
                       TBcTextColors colors) override;
    void TextOutOpaqueBytes(int x, int y, const TBcHexRect& clip, std::span<const std::uint8_t> bytes,
                            TBcTextColors colors) override;
    void TextOutTabbed(int x, int y, std::u16string_view text, int tabStop, int tabOrigin,
                       TBcTextColors colors) override;
    void ScrollPixels(const TBcHexRect& area, int dy) override;
    void Invalidate(const TBcHexRect& rect, bool erase) override;
    void InvalidateAll() override;
    void SetScrollRange(int max) override;
    void SetScrollPos(int pos) override;
    int ScrollTrackPos() override;

    void SelectColors(TBcTextColors colors);

    TBcHexViewer FViewer;
    HWND FHandle = nullptr;
    HFONT FFont = nullptr;   // the host's; a standard control does not own it
    HDC FPaintDC = nullptr;  // set while painting
    int FWheelDelta = 0;     // what is left of a notch on fine-grained wheels
    std::function<bool(int key)> FCommandKeys;
};
