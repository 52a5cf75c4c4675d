/*
 * Answers selection requests on a background thread with its own X connection, each target in the
 * manner the test chose for it. The constructor connects, makes a window, interns the atoms and
 * takes the selection before the thread starts; from then on the thread alone uses the connection,
 * until the destructor has joined it. The thread polls, passes requests to Answer and property
 * deletions to NextChunk, then sends overdue trickle chunks and flushes. An incremental answer
 * therefore spans many events, and its progress is kept in the transfers list in between. The list
 * of asked targets, under its lock, and two atomic flags are what the test's thread and this one
 * share while both run.
 */
#include "X11TestOwner.h"

#include "qt/x11/XcbReply.h"

#include <poll.h>

#include <chrono>
#include <mutex>
#include <optional>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t kBadAtom = 0x1FFFFFFF; // far beyond any atom a test server makes
constexpr std::size_t kChunk = 4000;
constexpr std::size_t kTrickleChunk = 100;
constexpr std::chrono::milliseconds kTrickleGap{200};

} // namespace

struct TX11TestOwner::TImpl {
    // An INCR transfer under way to one requestor's property.
    struct TIncr {
        xcb_window_t requestor;
        xcb_atom_t property;
        // An index into targets and atoms, not an atom.
        std::size_t target;
        std::size_t sent = 0;
        std::optional<std::chrono::steady_clock::time_point> due; // a trickle's next chunk
    };

    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t selection = 0;
    xcb_atom_t targetsAtom = 0;
    xcb_atom_t incr = 0;
    std::vector<TOwnerTarget> targets;
    // Runs parallel to targets: atoms[i] is the interned name of targets[i], so an index found in
    // one is used in the other.
    std::vector<xcb_atom_t> atoms;
    // The reply to TARGETS, which may hold an atom that atoms does not.
    std::vector<xcb_atom_t> listed;
    std::vector<TIncr> transfers;
    mutable std::mutex askedLock;
    std::vector<xcb_atom_t> asked;

    void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property)
    {
        NotifyRequestor(connection, request, property);
    }

    // Takes a length in bytes, while X counts units of the format: 4 bytes at format 32 go out as
    // one item, 10 bytes at format 16 as five. The division drops a remainder, so bytes should be
    // a multiple of the unit.
    void Put(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, std::uint8_t format, const void* data,
             std::size_t bytes)
    {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, type, format,
                            static_cast<std::uint32_t>(bytes / (format / 8)), data);
    }

    xcb_atom_t TypeOf(std::size_t index)
    {
        return targets[index].Type.empty() ? atoms[index] : InternAtom(connection, targets[index].Type);
    }

    void Answer(const xcb_selection_request_event_t& request)
    {
        {
            std::lock_guard<std::mutex> lock(askedLock);
            // Recorded before the answer is chosen, so targets that are refused or met with
            // silence are in the list too.
            asked.push_back(request.target);
        }
        // A requestor of the older convention may name no property; the target atom then serves as
        // the property's name.
        xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        // The test's own targets are looked up first, which lets one named TARGETS replace the
        // built-in list.
        auto found = std::find(atoms.begin(), atoms.end(), request.target);
        if (found == atoms.end() && request.target == targetsAtom) {
            Put(request.requestor, property, XCB_ATOM_ATOM, 32, listed.data(), listed.size() * 4);
            return Notify(request, property);
        }
        // Also the way out for the bad atom: it is listed but has no entry in atoms, so a request
        // for it is refused.
        if (found == atoms.end())
            return Notify(request, XCB_ATOM_NONE);
        auto index = static_cast<std::size_t>(found - atoms.begin());
        const TOwnerTarget& target = targets[index];
        switch (target.Answer) {
        case TOwnerAnswer::Bytes:
        case TOwnerAnswer::Units16:
        case TOwnerAnswer::Units32: {
            std::uint8_t format = target.Answer == TOwnerAnswer::Bytes ? 8 : target.Answer == TOwnerAnswer::Units16 ? 16 : 32;
            Put(request.requestor, property, TypeOf(index), format, target.Bytes.data(),
                static_cast<std::size_t>(target.Bytes.size()));
            return Notify(request, property);
        }
        case TOwnerAnswer::Silent:
            return;
        case TOwnerAnswer::Refuse:
            return Notify(request, XCB_ATOM_NONE);
        // The remaining answers all open an INCR transfer and differ later, in NextChunk. Property
        // events on the requestor's window must be selected before it is notified, or its first
        // deletion could go unseen and the transfer would never move.
        default: {
            // Deleting the property is the requestor's "next, please".
            std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &events);
            auto size = static_cast<std::uint32_t>(target.Bytes.size());
            // The property holds the total size as one 32-bit item, or no item at all for
            // IncrNoSize.
            Put(request.requestor, property, incr, 32, &size, target.Answer == TOwnerAnswer::IncrNoSize ? 0 : 4);
            transfers.push_back({request.requestor, property, index, 0, std::nullopt});
            return Notify(request, property);
        }
        }
    }

    // False once the owner has died as it was told to.
    bool NextChunk(const xcb_property_notify_event_t& deleted)
    {
        auto transfer = std::find_if(transfers.begin(), transfers.end(), [&](const TIncr& t) {
            return t.requestor == deleted.window && t.property == deleted.atom;
        });
        // Other deletions arrive as well, such as that of the empty last chunk, whose transfer has
        // already been erased.
        if (transfer == transfers.end())
            return true;
        const TOwnerTarget& target = targets[transfer->target];
        if (target.Answer == TOwnerAnswer::IncrThenStop)
            return true;
        // Sets a time and sends nothing; SendDueTrickles sends the chunk once the gap has passed.
        if (target.Answer == TOwnerAnswer::IncrTrickle) {
            transfer->due = std::chrono::steady_clock::now() + kTrickleGap;
            return true;
        }
        SendChunk(transfer, kChunk);
        // SendChunk may have erased the transfer, so the iterator is not to be used from here on;
        // target refers into targets and stays valid.
        if (target.Answer == TOwnerAnswer::DieMidway) {
            // The chunk is still in the connection's buffer and has to reach the server before the
            // caller disconnects.
            xcb_flush(connection);
            return false;
        }
        return true;
    }

    // Writes the next piece and advances the transfer. With 10,000 bytes and a chunk of 4,000 the
    // calls write 4,000, 4,000, 2,000 and then 0 bytes. The empty property tells the requestor
    // that the data is complete, and the record is erased with it.
    void SendChunk(std::vector<TIncr>::iterator transfer, std::size_t chunk)
    {
        const TOwnerTarget& target = targets[transfer->target];
        std::size_t size = static_cast<std::size_t>(target.Bytes.size());
        std::size_t length = std::min(chunk, size - transfer->sent);
        Put(transfer->requestor, transfer->property, TypeOf(transfer->target), 8,
            target.Bytes.data() + transfer->sent, length);
        transfer->sent += length;
        // Cleared so that a trickle waits for the requestor's next deletion; a time left in place
        // would send another chunk over one not yet read. It must come before the erase, which
        // invalidates the iterator.
        transfer->due.reset();
        if (length == 0)
            transfers.erase(transfer);
    }

    // Sends at most one chunk per call; another that is due waits for the loop's next pass.
    void SendDueTrickles()
    {
        auto now = std::chrono::steady_clock::now();
        auto due = std::find_if(transfers.begin(), transfers.end(), [&](const TIncr& t) { return t.due && *t.due <= now; });
        if (due != transfers.end())
            SendChunk(due, kTrickleChunk);
    }
};

TX11TestOwner::TX11TestOwner(std::vector<TOwnerTarget> targets, const char* selection, bool badAtom)
    : FImpl(std::make_unique<TImpl>())
{
    TImpl& x = *FImpl;
    x.connection = xcb_connect(nullptr, nullptr);
    // No thread is started and FOwns stays false. The failed connection is still an object to be
    // released, which the destructor does.
    if (xcb_connection_has_error(x.connection))
        return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.connection)).data;
    x.window = xcb_generate_id(x.connection);
    xcb_create_window(x.connection, XCB_COPY_FROM_PARENT, x.window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    x.selection = InternAtom(x.connection, selection);
    x.targetsAtom = InternAtom(x.connection, "TARGETS");
    x.incr = InternAtom(x.connection, "INCR");
    // The parameter is empty after this move, so the loop below reads x.targets.
    x.targets = std::move(targets);
    x.listed.push_back(x.targetsAtom);
    for (const auto& target : x.targets)
        x.atoms.push_back(InternAtom(x.connection, target.Name));
    x.listed.insert(x.listed.end(), x.atoms.begin(), x.atoms.end());
    if (badAtom)
        x.listed.push_back(kBadAtom);

    xcb_set_selection_owner(x.connection, x.window, x.selection, XCB_CURRENT_TIME);
    // Waiting for this reply also makes sure the server has handled the request above. FOwns must
    // be set before the thread starts, as its loop ends at once when it is false.
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(x.connection, xcb_get_selection_owner(x.connection, x.selection), nullptr);
    FOwns = owner && owner->owner == x.window;
    std::free(owner);

    FThread = std::thread([this] {
        TImpl& x = *FImpl;
        while (!FStop && FOwns) {
            pollfd ready{xcb_get_file_descriptor(x.connection), POLLIN, 0};
            // The timeout bounds how long a stop request or a due trickle waits. It also covers
            // events that xcb read and queued while waiting for a reply, for which the descriptor
            // no longer becomes readable.
            poll(&ready, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(x.connection)) {
                // The top bit marks events sent by another client and is not part of the type.
                std::uint8_t type = event->response_type & 0x7F;
                if (type == XCB_SELECTION_REQUEST)
                    x.Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
                else if (type == XCB_SELECTION_CLEAR)
                    FOwns = false;
                else if (type == XCB_PROPERTY_NOTIFY &&
                         reinterpret_cast<xcb_property_notify_event_t*>(event)->state == XCB_PROPERTY_DELETE &&
                         !x.NextChunk(*reinterpret_cast<xcb_property_notify_event_t*>(event))) {
                    // Dies as a crashing program does: its windows and its ownership go with it.
                    xcb_disconnect(x.connection);
                    // Keeps the destructor from disconnecting a second time; the return below
                    // skips the calls that would still use the connection.
                    x.connection = nullptr;
                    FOwns = false;
                    std::free(event);
                    return;
                }
                std::free(event);
            }
            x.SendDueTrickles();
            // Later chunks are written without a Notify, so this flush makes sure they leave the
            // buffer.
            xcb_flush(x.connection);
            if (xcb_connection_has_error(x.connection))
                FOwns = false;
        }
    });
}

TX11TestOwner::~TX11TestOwner()
{
    // The order matters: the thread uses the connection until it has been joined, so disconnecting
    // comes last. There is nothing to join when the constructor could not connect.
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    if (FImpl->connection)
        xcb_disconnect(FImpl->connection);
}

std::uint32_t TX11TestOwner::BadAtom() const { return kBadAtom; }

std::vector<std::uint32_t> TX11TestOwner::Asked() const
{
    // The copy is made while the lock is still held, so the thread cannot append during it.
    std::lock_guard<std::mutex> lock(FImpl->askedLock);
    return FImpl->asked;
}
