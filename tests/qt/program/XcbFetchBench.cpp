// Benchmark, not a test: the least a program can do to fetch a clipboard.
// One process, one xcb connection, no GUI: TARGETS, then every target one
// after another, INCR included, each byte read and dropped. Prints the
// time it took and the bytes fetched, as the yardstick for the paste.
//   qarvel_xcb_fetch_bench [TARGET]   TARGET alone, when given
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_connection_t* connection;
xcb_window_t window;
xcb_atom_t property;
xcb_atom_t incr;

xcb_atom_t Intern(const char* name)
{
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Waits for the next event of the given kind on our window.
xcb_generic_event_t* Wait(std::uint8_t type)
{
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7F) == type)
            return event;
        std::free(event);
    }
    return nullptr;
}

// Reads and deletes the property; the bytes it held, counted.
std::size_t Take(xcb_atom_t* type, std::vector<std::uint32_t>* items = nullptr)
{
    auto* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 28),
        nullptr);
    if (!reply)
        return 0;
    *type = reply->type;
    std::size_t length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
    if (items) {
        auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        items->assign(first, first + length / 4);
    }
    std::free(reply);
    return length;
}

std::size_t Fetch(xcb_atom_t selection, xcb_atom_t target, std::vector<std::uint32_t>* items = nullptr)
{
    xcb_convert_selection(connection, window, selection, target, property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(Wait(XCB_SELECTION_NOTIFY));
    bool answered = notify && notify->property != XCB_ATOM_NONE;
    std::free(notify);
    if (!answered)
        return 0;
    xcb_atom_t type = XCB_ATOM_NONE;
    std::size_t total = Take(&type, items);
    if (type != incr)
        return total;
    total = 0;
    xcb_flush(connection);
    for (;;) {
        xcb_generic_event_t* event;
        while ((event = Wait(XCB_PROPERTY_NOTIFY)) &&
               reinterpret_cast<xcb_property_notify_event_t*>(event)->state != XCB_PROPERTY_NEW_VALUE)
            std::free(event);
        std::free(event);
        std::size_t chunk = Take(&type);
        xcb_flush(connection);
        if (chunk == 0)
            return total;
        total += chunk;
    }
}

} // namespace

int main(int argc, char** argv)
{
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_atom_t clipboard = Intern("CLIPBOARD");
    xcb_atom_t targetsAtom = Intern("TARGETS");
    property = Intern("QARVEL_BENCH");
    incr = Intern("INCR");

    auto start = std::chrono::steady_clock::now();
    std::vector<std::uint32_t> targets;
    if (argc > 1)
        targets.push_back(Intern(argv[1]));
    else
        Fetch(clipboard, targetsAtom, &targets);
    std::size_t bytes = 0;
    for (std::uint32_t target : targets)
        if (target != targetsAtom)
            bytes += Fetch(clipboard, target);
    auto elapsed = std::chrono::steady_clock::now() - start;

    std::printf("xcb_loop_targets %zu\n", targets.size());
    std::printf("xcb_loop_ms %.1f\n", std::chrono::duration<double, std::milli>(elapsed).count());
    std::printf("xcb_loop_bytes %zu\n", bytes);
    xcb_disconnect(connection);
    return 0;
}
