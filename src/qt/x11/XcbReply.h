// Small helpers for xcb calls: connections and replies freed by their
// owner, atoms by name, the answer to a selection request.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

struct TXcbConnectionClose {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using TXcbConnection = std::unique_ptr<xcb_connection_t, TXcbConnectionClose>;

// A connection to display (null: $DISPLAY), null when it cannot be opened;
// screenNumber, when given, learns the display's screen.
inline TXcbConnection ConnectXcb(const char* display, int* screenNumber = nullptr)
{
    TXcbConnection connection(xcb_connect(display, screenNumber));
    if (xcb_connection_has_error(connection.get()))
        return nullptr;
    return connection;
}

// The screen numbered so; null when there is none.
inline xcb_screen_t* ScreenNumbered(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    return screens.rem ? screens.data : nullptr;
}

template <typename T>
using TXcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Takes over a reply (or event, or error) xcb allocated; null stays null.
template <typename T>
TXcbReply<T> Adopt(T* reply)
{
    return TXcbReply<T>(reply, &std::free);
}

// The atom of name, made if needed; none when the server does not answer.
inline xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name)
{
    auto reply = Adopt(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Tells a requestor how its conversion went: property holds the answer, or
// is none for a refusal.
inline void NotifyRequestor(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                            xcb_atom_t property)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
}
