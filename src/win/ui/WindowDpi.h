// The DPI a window is shown at, frames sized for it, and where our windows
// go on the monitor. The program is
// per-monitor aware (its manifest): every design number is scaled from 96
// dpi by the window's own DPI, which WM_DPICHANGED tells when it moves.
// Windows before 10 lack the per-window calls: there the system's DPI holds.
#pragma once

#include "win/ui/WinHandles.h"
#include "window/SideWindowPlace.h"

#include <windows.h>

// The window's DPI; the system's for a null window.
int WindowDpi(HWND window);

// The frame of a window of `style` whose client area is width × height.
SIZE FrameSizeFor(int width, int height, DWORD style, DWORD exStyle, int dpi);
TFrameMargins FrameMarginsFor(DWORD style, DWORD exStyle, int dpi);

// The system's dialog font (DEFAULT_GUI_FONT) at `dpi`: the stock font is
// made for the system's DPI only.
TFontHandle DialogFontFor(int dpi);

// A window of ours moved to a monitor of another DPI (WM_DPICHANGED):
// into the rectangle the system suggests.
void MoveToSuggested(HWND window, LPARAM suggested);

// Moves (and at worst shrinks) a window into its monitor's work area: at a
// high DPI the designed place runs off a small screen.
void KeepInsideWorkArea(HWND window);

// Shows a hidden side window of ours beside `mainWindow` (which owns it),
// sized by `design` at the main window's DPI.
void PlaceBeside(HWND window, const TSideWindowDesign& design, HWND mainWindow);
