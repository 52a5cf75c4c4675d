// The DPI a window is shown at, frames sized for it, and where our windows
// go on the monitor. The program is
// per-monitor aware (its manifest): every design number is scaled from 96
// dpi by the window's own DPI, which WM_DPICHANGED tells when it moves.
// Windows before 10 lack the per-window calls: there the system's DPI holds.
#pragma once

#include "window/SideWindowPlace.h"

#include <windows.h>

// The window's DPI; the system's for a null window.
int WindowDpi(HWND window);

// The frame of a window of `style` whose client area is width × height.
SIZE FrameSizeFor(int width, int height, DWORD style, DWORD exStyle, int dpi);
TFrameMargins FrameMarginsFor(DWORD style, DWORD exStyle, int dpi);

// Moves (and at worst shrinks) a window into its monitor's work area: at a
// high DPI the designed place runs off a small screen.
void KeepInsideWorkArea(HWND window);

// Shows a hidden side window of ours beside `mainWindow` (which owns it),
// sized by `design` at the main window's DPI.
void PlaceBeside(HWND window, const TSideWindowDesign& design, HWND mainWindow);
