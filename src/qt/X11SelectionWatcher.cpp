/*
 * Calls FChanged when the owner of one X11 selection changes or goes away. The constructor opens a
 * separate X connection, asks XFixes for the selection's events and lets a socket notifier run
 * ReadEvents from Qt's event loop. If a setup step fails it returns early without a notifier, and
 * the callback is then never called.
 */
#include "X11SelectionWatcher.h"

#include "XcbReply.h"

#include <xcb/xfixes.h>

#include <QSocketNotifier>

#include <cstdlib>

struct TX11SelectionWatcher::TConnection {
    xcb_connection_t* connection = nullptr;
    std::uint8_t firstEvent = 0; // XFixes' event numbers start here

    // xcb_connect returns a connection object even on failure, and that one has to be disconnected
    // too.
    ~TConnection() { xcb_disconnect(connection); }
};

TX11SelectionWatcher::TX11SelectionWatcher(TSelection which, std::function<void()> changed, QObject* parent)
    : QObject(parent), FConnection(std::make_unique<TConnection>()), FChanged(std::move(changed))
{
    int screenNumber = 0;
    xcb_connection_t* c = FConnection->connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    FConnection->firstEvent = xfixes->first_event;
    // The server sends XFixes events only to a client that gave its version.
    auto version = Adopt(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    if (!version)
        return;

    xcb_atom_t selection = InternAtom(c, which == TSelection::Primary ? "PRIMARY" : "CLIPBOARD");
    // Walks to the screen the display name selects; its root becomes the parent of the window
    // below.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (selection == XCB_ATOM_NONE || !screens.rem)
        return;
    // XFixes needs a window to address the events to. This one is input-only, 1 by 1 and never
    // mapped, so nothing appears on the screen.
    xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_xfixes_select_selection_input(c, window, selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Requests wait in xcb's buffer until flushed; without this the server might never hear of the
    // selection.
    xcb_flush(c);

    FNotifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TX11SelectionWatcher::ReadEvents);
}

TX11SelectionWatcher::~TX11SelectionWatcher() = default;

void TX11SelectionWatcher::ReadEvents()
{
    xcb_connection_t* c = FConnection->connection;
    // Takes everything that has arrived, as one wake-up can stand for several events. The mask
    // drops the bit that marks events sent by another client: with a firstEvent of 87, both 87 and
    // 215 match.
    while (auto event = Adopt(xcb_poll_for_event(c)))
        if ((event->response_type & 0x7F) == FConnection->firstEvent + XCB_XFIXES_SELECTION_NOTIFY && FChanged)
            FChanged();
    if (xcb_connection_has_error(c))
        FNotifier->setEnabled(false); // the display is gone: nothing more will come
}
