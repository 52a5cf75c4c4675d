/*
 * Waits for the X11 clipboard or primary selection to get a new owner and tells which of the two
 * changed. Open connects, checks for XFixes and makes a tiny window for the events to be addressed
 * to; StartWatching then asks for them, and WaitForChange returns one change per call. Changes
 * that arrive between calls stay with the connection, so the next call finds them. The connection,
 * the atoms and the watching flag live in TImpl across these steps.
 */
#include "qt/x11/XFixesSelectionWatch.h"

#include "qt/x11/XcbReply.h"

#include <xcb/xfixes.h>

#include <poll.h>

#include <chrono>

namespace {

// How soon a wait notices that it was cancelled.
constexpr std::chrono::milliseconds kCancelPoll{50};

} // namespace

struct TXFixesSelectionWatch::TImpl {
    TXcbConnection Connection;
    xcb_window_t Window = XCB_WINDOW_NONE;
    xcb_atom_t Selections[2] = {XCB_ATOM_NONE, XCB_ATOM_PRIMARY}; // clipboard, primary
    std::uint8_t NotifyEvent = 0;
    bool Watching = false;

    xcb_connection_t* Get() const { return Connection.get(); }
};

std::unique_ptr<TXFixesSelectionWatch> TXFixesSelectionWatch::Open(const char* display)
{
    auto impl = std::make_unique<TImpl>();
    int screenNumber = 0;
    impl->Connection = ConnectXcb(display, &screenNumber);
    if (!impl->Connection)
        return nullptr;
    xcb_connection_t* connection = impl->Get();
    // This reply belongs to the connection's own cache, so unlike the other replies it is not
    // adopted; freeing it here would break later lookups.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return nullptr;
    // The server answers XFixes requests only to a client that said which version it speaks.
    auto version = Adopt(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));
    if (!version)
        return nullptr;
    // Extension event numbers are handed out by the running server, so the number is the reported
    // base plus the event's offset: a base of 87 and an offset of 0 give 87.
    impl->NotifyEvent = static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);

    xcb_screen_t* screen = ScreenNumbered(connection, screenNumber);
    if (!screen)
        return nullptr;
    impl->Window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, impl->Window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    impl->Selections[0] = InternAtom(connection, "CLIPBOARD");
    if (impl->Selections[0] == XCB_ATOM_NONE)
        return nullptr;
    return std::unique_ptr<TXFixesSelectionWatch>(new TXFixesSelectionWatch(std::move(impl)));
}

TXFixesSelectionWatch::TXFixesSelectionWatch(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}

TXFixesSelectionWatch::~TXFixesSelectionWatch() = default;

bool TXFixesSelectionWatch::StartWatching(TTransferControl&)
{
    xcb_connection_t* connection = FImpl->Get();
    if (!FImpl->Watching) {
        constexpr std::uint32_t kNewOwner = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;
        for (xcb_atom_t selection : FImpl->Selections)
            xcb_xfixes_select_selection_input(connection, FImpl->Window, selection, kNewOwner);
        // Once the server has answered a later request, it tells every change from here on.
        auto answer = Adopt(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        // A failed round trip leaves the flag false, so the next call asks for the events again.
        FImpl->Watching = answer != nullptr;
    }
    return FImpl->Watching && !xcb_connection_has_error(connection);
}

std::optional<TSelection> TXFixesSelectionWatch::WaitForChange(TTransferControl& control)
{
    if (!StartWatching(control))
        return std::nullopt;
    xcb_connection_t* connection = FImpl->Get();
    for (;;) {
        // Events xcb has already read no longer make the socket readable, so its queue is emptied
        // before the poll below.
        while (auto event = Adopt(xcb_poll_for_event(connection))) {
            // The top bit marks an event sent by another client and is not part of the type.
            if ((event->response_type & 0x7F) != FImpl->NotifyEvent)
                continue;
            const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event.get());
            if (notify->selection == FImpl->Selections[0])
                return TSelection::Clipboard;
            if (notify->selection == FImpl->Selections[1])
                return TSelection::Primary;
        }
        // Looked at once the queue is empty, so a change already received is reported even after a
        // cancel.
        if (control.Cancelled || xcb_connection_has_error(connection))
            return std::nullopt;
        pollfd ready{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&ready, 1, static_cast<int>(kCancelPoll.count()));
    }
}
