// Small helpers for xcb calls: replies freed by their owner, atoms by name,
// the answer to a selection request.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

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
