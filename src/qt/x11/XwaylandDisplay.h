// Whether an X display is a Wayland desktop's Xwayland, whose selections
// its compositor bridges to and from Wayland's.
#pragma once

// display: null for $DISPLAY. False when it cannot be opened.
bool IsXwaylandDisplay(const char* display = nullptr);
