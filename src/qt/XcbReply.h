// Small helpers for xcb calls: replies freed by their owner, atoms by name.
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
