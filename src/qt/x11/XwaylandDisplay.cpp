/*
 * Recognises Xwayland by asking RandR for the outputs of the display's screen and looking for a
 * name that starts with the prefix. The extension and its version are settled first, because the
 * output queries depend on both. A step that fails gives false, so false can also mean that the
 * display could not be examined.
 */
#include "qt/x11/XwaylandDisplay.h"

#include "qt/x11/XcbReply.h"

#include <xcb/randr.h>

#include <string_view>

namespace {

// Xwayland names each output it shows of the compositor's screens so.
constexpr std::string_view kOutputPrefix = "XWAYLAND";

bool HasXwaylandOutput(xcb_connection_t* connection, xcb_window_t root)
{
    auto resources = Adopt(xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, root), nullptr));
    if (!resources)
        return false;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        // The timestamp ties the query to the configuration just listed. An output without an
        // answer is passed over, since another may still match.
        auto output = Adopt(xcb_randr_get_output_info_reply(
            connection, xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp), nullptr));
        if (!output)
            continue;
        // The name in the reply is not null-terminated, so its length has to come from the reply
        // too.
        std::string_view name(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(output.get())),
                              static_cast<std::size_t>(xcb_randr_get_output_info_name_length(output.get())));
        // substr stops at the end of a shorter name, which then compares unequal; XWAYLAND0
        // matches.
        if (name.substr(0, kOutputPrefix.size()) == kOutputPrefix)
            return true;
    }
    return false;
}

} // namespace

bool IsXwaylandDisplay(const char* display)
{
    int screenNumber = 0;
    TXcbConnection connection = ConnectXcb(display, &screenNumber);
    if (!connection)
        return false;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection.get(), &xcb_randr_id);
    if (!randr || !randr->present)
        return false;
    // The server answers RandR 1.3 requests only to a client that said it knows them.
    auto version =
        Adopt(xcb_randr_query_version_reply(connection.get(), xcb_randr_query_version(connection.get(), 1, 3), nullptr));
    if (!version)
        return false;
    xcb_screen_t* screen = ScreenNumbered(connection.get(), screenNumber);
    return screen && HasXwaylandOutput(connection.get(), screen->root);
}
