// Names for the request log of an X11 owner: a requested target's name and
// the program behind a requestor window, each asked of the server once and
// remembered, so a requestor that asks in a loop costs no round trips.
#pragma once

#include <xcb/xcb.h>

#include <map>
#include <string>

class TX11RequestNames {
public:
    explicit TX11RequestNames(xcb_connection_t* connection) : FConnection(connection) {}

    // The atom's name; "None" for none, "atom N" when the server names none.
    std::string Target(xcb_atom_t atom);
    // The requestor's executable; empty when it cannot be known.
    std::string Requestor(xcb_window_t window);

private:
    xcb_connection_t* FConnection;
    std::map<xcb_atom_t, std::string> FTargets;
    std::map<xcb_window_t, std::string> FRequestors;
};
