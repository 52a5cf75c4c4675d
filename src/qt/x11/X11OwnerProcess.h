// Which program owns an X11 selection: its window's client, asked of the
// X-Resource extension for its process id, named by its executable.
#pragma once

#include "transfer/SelectionSource.h"

#include <xcb/xcb.h>

#include <string>

// The owner's executable name (as /proc shows it); empty when the selection
// has no owner, the server cannot tell (a remote client, no X-Resource) or
// the process is gone.
std::string X11SelectionOwnerProcess(TSelection which);

// The executable name of the client that made window, asked on connection;
// empty when the server cannot tell or the process is gone.
std::string X11WindowProcess(xcb_connection_t* connection, xcb_window_t window);
