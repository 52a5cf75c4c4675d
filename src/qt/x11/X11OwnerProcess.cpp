#include "qt/x11/X11OwnerProcess.h"

#include "qt/x11/XcbReply.h"

#include <xcb/res.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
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

// The executable name of a local process; empty when there is none.
std::string ProcessName(unsigned pid)
{
    if (pid == 0)
        return {};
    std::string folder = "/proc/" + std::to_string(pid);
    // The executable's file name; another user's process hides it, but not
    // its short name.
    char target[4096];
    ssize_t length = ::readlink((folder + "/exe").c_str(), target, sizeof target);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof target) {
        std::string path(target, static_cast<std::size_t>(length));
        constexpr std::string_view kDeleted = " (deleted)"; // replaced since it started
        if (path.ends_with(kDeleted))
            path.resize(path.size() - kDeleted.size());
        return path.substr(path.rfind('/') + 1);
    }
    std::string name;
    std::getline(std::ifstream(folder + "/comm"), name);
    return name;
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
    return ProcessName(ClientPid(connection.get(), owner->owner));
}
