#include "qt/x11/X11OwnerProcess.h"

#include "qt/x11/XcbReply.h"
#include "core/ProcessName.h"

#include <xcb/res.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// The process id the server knows for the client that made window; 0 when
// it does not know it.
unsigned ClientPid(xcb_connection_t* connection, xcb_window_t window)
{
    // The server answers 1.2 requests only to a client that said it knows them.
    auto version = Adopt(xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr));
    if (!version)
        return 0;
    xcb_res_client_id_spec_t pidOfWindow{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto ids =
        Adopt(xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &pidOfWindow), nullptr));
    if (!ids)
        return 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        // Each answer names the client and what it tells of it (the mask).
        [[maybe_unused]] const auto& [client, length] = *it.data;
        if ((client.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) == 1)
            return *xcb_res_client_id_value_value(it.data);
    }
    return 0;
}

} // namespace

std::string X11SelectionOwnerProcess(TSelection which)
{
    TXcbConnection connection = ConnectXcb(nullptr);
    if (!connection)
        return {};
    xcb_atom_t selection = InternAtom(connection.get(), which == TSelection::Primary ? "PRIMARY" : "CLIPBOARD");
    auto owner = Adopt(xcb_get_selection_owner_reply(
        connection.get(), xcb_get_selection_owner(connection.get(), selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return {};
    return X11WindowProcess(connection.get(), owner->owner);
}

std::string X11WindowProcess(xcb_connection_t* connection, xcb_window_t window)
{
    return ProcessName(ClientPid(connection, window));
}
