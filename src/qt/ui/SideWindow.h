// A window of ours beside the main window: transient for it (so a window
// manager keeps it above the main window, which stays on top) and opened
// where the portable placement says.
#pragma once

#include "window/SideWindowPlace.h"

#include <Qt>

class QWidget;

// The flags of a side window owned by its parent: Qt sets the transient
// parent (WM_TRANSIENT_FOR, xdg_toplevel.set_parent) for dialog-type windows
// only; the buttons stay those of an ordinary window.
Qt::WindowFlags SideWindowFlags();

// Places a side window not shown yet beside `mainWindow`, sized by `design`.
void PlaceBeside(QWidget& window, const TSideWindowDesign& design, const QWidget& mainWindow);

// The main window's frame kept inside its screen's available area.
void KeepInsideScreen(QWidget& mainWindow);
