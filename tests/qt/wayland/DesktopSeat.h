// What a headless compositor needs before wl-clipboard can work on it.
#pragma once

// Gives GNOME's headless compositor (mutter) a seat keyboard: it has none
// until a remote-desktop session sends a key, and the session lasts while
// this process's bus connection does. Elsewhere it does nothing.
void EnsureSeatKeyboard();
