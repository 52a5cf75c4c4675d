/*
 * Takes ownership of an X11 selection and answers other clients' requests for its data from
 * entries held in memory. Construction connects, interns the atoms, gets a server time and claims
 * the selection with it; Serve then runs one event loop in which requests, property deletions and
 * window destructions drive the work. An answer that fits in one chunk is written to the
 * requestor's property at once, while a larger one becomes a transfer that advances each time the
 * requestor deletes that property. Nothing here locks, so the loop and the transfer table belong
 * to the thread that calls Serve.
 */
#include "qt/x11/XcbSelectionOwner.h"

#include "qt/x11/X11RequestNames.h"
#include "qt/x11/XcbReply.h"

#include <poll.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

using TClock = std::chrono::steady_clock;

// A chunk of an INCR transfer, and the size above which an entry goes by
// INCR: large enough to keep up with a fast requestor, small enough that
// one requestor's chunk never keeps another waiting for long.
constexpr std::size_t kMaxChunk = std::size_t{1} << 20;
// A MULTIPLE request lists at most this many pairs; more are refused.
constexpr std::uint32_t kMaxPairs = 4096;
// How soon serving notices that it is to stop.
constexpr std::chrono::milliseconds kStopPoll{100};

// The top bit marks events sent by another client with SendEvent; it is masked off so that these
// match the same constants as the server's own.
std::uint8_t EventType(const xcb_generic_event_t* event) { return event->response_type & 0x7F; }

// What one target is answered with.
struct TAnswer {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t unit = 8;
    // A view into either the owner's entries or the string in made, so an answer may wait inside a
    // transfer only as long as one of the two lives.
    std::string_view bytes;
    // Shared rather than held by value because moving a short std::string would move its
    // characters and leave bytes dangling; the string behind the pointer stays put when the answer
    // is moved.
    std::shared_ptr<const std::string> made; // holds bytes made for this answer
};

// An INCR transfer: the requestor asks for each chunk by deleting the
// property.
struct TTransfer {
    TAnswer answer;
    // Bytes already written to the property, and so the offset of the next chunk; it never exceeds
    // the answer's size.
    std::size_t sent = 0;
    // When the transfer began or last had a chunk written; the stall deadline counts from here, so
    // a slow but steady requestor is kept however long the whole takes.
    TClock::time_point lastAsked;
    // When the transfer began; unlike lastAsked it stays fixed, and the logged duration is
    // measured from it.
    TClock::time_point asked;
    TServeRequest logged; // its row, recorded when the transfer ends
};

// Each entry as it goes out: its target, its type and unit.
struct TOffered {
    // Points into the owner's vector of entries, which must therefore not grow, shrink or be
    // reassigned once the atoms are interned.
    const TSavedEntry* entry;
    xcb_atom_t target;
    xcb_atom_t type;
    std::uint8_t unit;
};

// Does the work on a borrowed connection, which must outlive it. Take must succeed before Serve is
// called, since it fills in the atoms, the window and the ownership time that every answer is
// checked against.
class TOwner {
public:
    TOwner(xcb_connection_t* connection, xcb_screen_t* screen, std::vector<TSavedEntry> entries, IServeLog* log)
        : FConnection(connection), FScreen(screen), FEntries(std::move(entries)), FLog(log), FNames(connection)
    {
        // The server's limit is given in four-byte units. With a limit of 65535 units this is
        // 262140 bytes, and FChunk becomes 261116; with a limit of several megabytes kMaxChunk
        // decides instead. Clearing the low two bits keeps a chunk a multiple of four, so a cut
        // between chunks never splits a 16-bit or 32-bit item.
        std::uint32_t maxBytes = xcb_get_maximum_request_length(connection) * 4;
        // Room for the ChangeProperty request's own header.
        FChunk = std::min<std::size_t>(kMaxChunk, maxBytes > 1024 ? maxBytes - 1024 : 4) & ~std::size_t{3};
    }

    // The order matters: the atoms come first because ServerTime writes to a property named by one
    // of them, and because requests may arrive as soon as the selection is ours. On failure error
    // holds the reason.
    bool Take(const std::string& selection, std::string& error)
    {
        FServed = selection == "PRIMARY" ? "primary" : selection == "CLIPBOARD" ? "clipboard" : "drag";
        if (!InternAtoms(selection)) {
            error = "the X server does not answer";
            return false;
        }
        FWindow = xcb_generate_id(FConnection);
        // ServerTime waits for a PropertyNotify on this window, which is reported to us only if
        // the mask is set.
        std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, FScreen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        if (!ServerTime(FTime)) {
            error = "the X server gave no time to take the selection at";
            return false;
        }
        xcb_set_selection_owner(FConnection, FWindow, FSelection, FTime);
        // SetSelectionOwner reports no failure when the server ignores it, as it does for a time
        // older than the last change of owner, so the owner is read back and compared with our
        // window.
        auto owner = Adopt(xcb_get_selection_owner_reply(FConnection, xcb_get_selection_owner(FConnection, FSelection),
                                                          nullptr));
        if (!owner || owner->owner != FWindow) {
            error = "the X server did not make us its owner";
            return false;
        }
        return true;
    }

    // Until the selection is taken from us and the transfers in progress
    // have ended, or stop is set.
    bool Serve(const std::atomic<bool>& stop, std::string& error)
    {
        // Losing the selection does not end the loop while requestors are still part way through a
        // transfer; Answer refuses new requests in the meantime.
        while (!FLost || !FTransfers.empty()) {
            if (stop) {
                error = "stopped";
                return false;
            }
            xcb_flush(FConnection);
            // The short wait is what bounds the delay before stop is looked at again. At most one
            // event is handled per round, so a stream of events cannot keep stop or stalled
            // transfers from being checked.
            auto event = NextEvent(TClock::now() + kStopPoll);
            if (xcb_connection_has_error(FConnection)) {
                error = "the connection to the X server broke";
                return false;
            }
            if (event)
                Handle(event.get());
            DropStalled();
        }
        return true;
    }

private:
    // Builds FOffered and the protocol atoms from a single list of names: six fixed ones, then two
    // for each entry, its target and its type. An entry without Wire uses its own name as the
    // type, with 8-bit units.
    bool InternAtoms(const std::string& selection)
    {
        std::vector<std::string> names = {selection, "TARGETS", "TIMESTAMP", "MULTIPLE", "INCR", "ATOM_PAIR"};
        for (const auto& entry : FEntries) {
            names.push_back(entry.Name);
            names.push_back(entry.Wire ? entry.Wire->Type : entry.Name);
        }
        std::vector<xcb_atom_t> atoms = Intern(names);
        if (xcb_connection_has_error(FConnection))
            return false;
        FSelection = atoms[0];
        FTargets = atoms[1];
        FTimestamp = atoms[2];
        FMultiple = atoms[3];
        FIncr = atoms[4];
        FAtomPair = atoms[5];
        // Entry 0 has its target at index 6 and its type at 7, entry 1 at 8 and 9. This holds
        // because Intern returns one atom per name even when a name is refused; adding a fixed
        // name means shifting both offsets.
        for (std::size_t i = 0; i < FEntries.size(); ++i) {
            const TSavedEntry& entry = FEntries[i];
            FOffered.push_back({&entry, atoms[6 + 2 * i], atoms[7 + 2 * i], entry.Wire ? entry.Wire->Unit : std::uint8_t{8}});
        }
        return true;
    }

    // Atoms of names, asked for in one round trip; None for a name the
    // server refuses (an empty one), which is then not offered.
    std::vector<xcb_atom_t> Intern(const std::vector<std::string>& names)
    {
        std::vector<xcb_intern_atom_cookie_t> cookies;
        // All requests go out before the first reply is waited for; asking and waiting name by
        // name would cost a round trip each.
        for (const auto& name : names)
            cookies.push_back(xcb_intern_atom(FConnection, 0,
                                              static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), 0xFFFF)),
                                              name.data()));
        std::vector<xcb_atom_t> atoms;
        for (auto cookie : cookies) {
            xcb_generic_error_t* error = nullptr;
            auto reply = Adopt(xcb_intern_atom_reply(FConnection, cookie, &error));
            std::free(error);
            // A failed name still takes its place in the result, since callers match atoms to
            // names by position.
            atoms.push_back(reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
        }
        return atoms;
    }

    // A time from the server, as ICCCM wants ownership taken at: the time
    // of a change to a property of our own window.
    bool ServerTime(xcb_timestamp_t& time)
    {
        // Appending zero items leaves the property's contents alone but still makes the server
        // send a PropertyNotify, and that event carries the server's time.
        xcb_change_property(FConnection, XCB_PROP_MODE_APPEND, FWindow, FTimestamp, XCB_ATOM_INTEGER, 32, 0, nullptr);
        xcb_flush(FConnection);
        auto until = TClock::now() + kTransferStallDeadline;
        while (TClock::now() < until) {
            auto event = NextEvent(until);
            if (!event)
                continue;
            // Other events are dropped here, which costs no request: the selection is not ours
            // yet.
            if (EventType(event.get()) == XCB_PROPERTY_NOTIFY) {
                auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
                if (notify->window == FWindow) {
                    time = notify->time;
                    return true;
                }
            }
            if (xcb_connection_has_error(FConnection))
                return false;
        }
        return false;
    }

    // The next event; null when none came before until or the earliest
    // transfer's deadline.
    TXcbReply<xcb_generic_event_t> NextEvent(TClock::time_point until)
    {
        // Looked at before poll, because xcb may have read events into its own queue while waiting
        // for a reply. The socket would then show nothing to read, and poll would sleep with an
        // event at hand.
        if (auto* event = xcb_poll_for_event(FConnection))
            return Adopt(event);
        // Waking at the earliest stall deadline lets DropStalled act on time even if the caller
        // would wait longer.
        if (!FTransfers.empty()) {
            auto earliest = std::min_element(FTransfers.begin(), FTransfers.end(), [](const auto& a, const auto& b) {
                                return a.second.lastAsked < b.second.lastAsked;
                            })->second.lastAsked;
            until = std::min(until, earliest + kTransferStallDeadline);
        }
        // Rounded up, so that a remainder below a millisecond does not turn into a zero timeout
        // and a busy loop. A time already past is raised to 0, since poll takes a negative timeout
        // as waiting forever.
        int timeout = static_cast<int>(
            std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(until - TClock::now()).count()));
        pollfd ready{xcb_get_file_descriptor(FConnection), POLLIN, 0};
        poll(&ready, 1, timeout);
        // May still be null: the time ran out, or what arrived was not a whole event.
        return Adopt(xcb_poll_for_event(FConnection));
    }

    void Handle(const xcb_generic_event_t* event)
    {
        switch (EventType(event)) {
        case XCB_SELECTION_REQUEST:
            Answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            break;
        case XCB_SELECTION_CLEAR: {
            auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
            if (clear->owner == FWindow && clear->selection == FSelection)
                FLost = true;
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            auto transfer = FTransfers.find({notify->window, notify->atom});
            // Our own writes to the property also cause a PropertyNotify, with the state for a new
            // value; only a deletion is the requestor asking for more.
            if (notify->state == XCB_PROPERTY_DELETE && transfer != FTransfers.end())
                SendChunk(transfer);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            // The map is ordered by window, then by property, so the transfers of one window lie
            // next to each other and these two bounds enclose them. EndTransfer is not used, as
            // there is no window left to clear an event mask on.
            auto first = FTransfers.lower_bound({destroyed->window, 0});
            auto last = FTransfers.lower_bound({destroyed->window + 1, 0});
            for (auto at = first; at != last; ++at)
                LogEnded(at->second, TServeOutcome::Cancelled);
            FTransfers.erase(first, last);
            break;
        }
        default: // errors from requestors that went away: their transfers stall and are dropped
            break;
        }
    }

    void Answer(const xcb_selection_request_event_t& request)
    {
        // Requestors before ICCCM name no property: the target is the property.
        xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        bool served = false;
        // A request stamped before FTime was meant for an earlier owner and must not get our data;
        // XCB_CURRENT_TIME carries no such stamp and is let through.
        if (request.selection == FSelection && !FLost && request.owner == FWindow &&
            (request.time == XCB_CURRENT_TIME || request.time >= FTime)) {
            if (request.target == FMultiple)
                served = request.property != XCB_ATOM_NONE && ServeMultiple(request.requestor, property);
            else
                served = Serve(request.requestor, request.target, property);
        } else {
            Log(request.requestor, request.target, TServeOutcome::NotOffered, 0, "asked of a selection we do not hold");
        }
        // Sent for refusals too, with None, or the requestor would be left waiting. It comes after
        // the property is written, and the server carries out one connection's requests in order,
        // so the data is in place when the requestor hears of it.
        NotifyRequestor(FConnection, request, served ? property : xcb_atom_t{XCB_ATOM_NONE});
    }

    // Each pair of the requestor's list of pairs served as a request of its
    // own; a pair refused gets None for its property.
    bool ServeMultiple(xcb_window_t requestor, xcb_atom_t property)
    {
        // Asked for as any type: some requestors type the list ATOM rather
        // than ATOM_PAIR, and a property asked for by a type it lacks
        // comes back empty.
        auto reply = Adopt(xcb_get_property_reply(
            FConnection,
            xcb_get_property(FConnection, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 2 * kMaxPairs),
            nullptr));
        // bytes_after above zero means the list is longer than kMaxPairs. It is refused whole
        // rather than served in part.
        if (!reply || reply->format != 32 || (reply->type != FAtomPair && reply->type != XCB_ATOM_ATOM) ||
            reply->bytes_after > 0) {
            Log(requestor, FMultiple, TServeOutcome::Refused, 0, "its list of pairs could not be read");
            return false;
        }
        auto* pairs = static_cast<xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // A pair is two 32-bit atoms, 8 bytes: a value of 24 bytes gives 3 pairs, and one of 20
        // bytes gives 2, the odd atom being ignored.
        std::size_t count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 8;
        bool refusedAny = false;
        FInMultiple = true;
        for (std::size_t i = 0; i < count; ++i)
            if (pairs[2 * i + 1] == XCB_ATOM_NONE || pairs[2 * i] == FMultiple ||
                !Serve(requestor, pairs[2 * i], pairs[2 * i + 1])) {
                // Marked in the reply's own buffer, which is then written back as the new list,
                // under the type the requestor gave it.
                pairs[2 * i + 1] = XCB_ATOM_NONE;
                refusedAny = true;
            }
        FInMultiple = false;
        if (refusedAny)
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, reply->type, 32,
                                static_cast<std::uint32_t>(count * 2), pairs);
        return true;
    }

    // Answers one target into one property, and returns false if nothing was written. True for a
    // large answer means only that the INCR transfer has begun; SendChunk delivers its bytes
    // later. Shared by plain requests and the pairs of a MULTIPLE.
    bool Serve(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property)
    {
        std::optional<TAnswer> answer = AnswerFor(target);
        if (!answer) {
            Log(requestor, target, Offers(target) ? TServeOutcome::Refused : TServeOutcome::NotOffered, 0,
                RefusalDetail(target));
            return false;
        }
        if (answer->bytes.size() <= FChunk) {
            ChangeProperty(requestor, property, answer->type, answer->unit, answer->bytes);
            Log(requestor, target, TServeOutcome::Sent, answer->bytes.size());
            return true;
        }
        // The requestor's deletions tell us when to go on.
        std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Must precede the INCR property: a deletion made before we listen would go unseen, and
        // the transfer would stall. Event masks are kept per client, so the requestor's own choice
        // of events is untouched.
        xcb_change_window_attributes(FConnection, requestor, XCB_CW_EVENT_MASK, &events);
        // The INCR property holds a size for the requestor to plan by, in 32 bits; anything larger
        // is given as the greatest value that fits.
        std::uint32_t lowerBound =
            static_cast<std::uint32_t>(std::min<std::size_t>(answer->bytes.size(), std::numeric_limits<std::uint32_t>::max()));
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, FIncr, 32, 1, &lowerBound);
        auto now = TClock::now();
        TTransfer transfer{std::move(*answer), 0, now, now, {}};
        if (FLog)
            transfer.logged = Row(requestor, target, TServeOutcome::Sent, 0, "by INCR");
        FTransfers[{requestor, property}] = std::move(transfer);
        return true;
    }

    bool Offers(xcb_atom_t target) const
    {
        // None is excluded because an entry whose name was refused has None as its target, and
        // would otherwise match a request for it.
        return target != XCB_ATOM_NONE && std::any_of(FOffered.begin(), FOffered.end(),
                                                       [target](const TOffered& offered) { return offered.target == target; });
    }

    // Why a target got no bytes, in the consumer's terms where it is one of
    // the protocol's requests rather than data.
    std::string RefusalDetail(xcb_atom_t target)
    {
        // The text would go nowhere without a log, so the atom's name is not looked up either.
        if (!FLog)
            return {};
        if (Offers(target))
            return "it had no bytes when it was read";
        std::string name = FNames.Target(target);
        if (name == "DELETE")
            return "the consumer asks us to delete what it moved";
        if (name == "SAVE_TARGETS")
            return "a clipboard manager asks us to hand our entries over";
        return {};
    }

    TServeRequest Row(xcb_window_t requestor, xcb_atom_t target, TServeOutcome outcome, std::uint64_t bytes,
                      std::string detail = {})
    {
        TServeRequest row;
        row.Time = std::chrono::system_clock::now();
        row.Served = FServed;
        row.Requestor = FNames.Requestor(requestor);
        row.Format = FNames.Target(target);
        row.Outcome = outcome;
        row.Bytes = bytes;
        row.Detail = std::move(detail);
        if (FInMultiple)
            row.Detail = row.Detail.empty() ? "in a MULTIPLE request" : row.Detail + "; in a MULTIPLE request";
        return row;
    }

    void Log(xcb_window_t requestor, xcb_atom_t target, TServeOutcome outcome, std::uint64_t bytes,
             std::string detail = {})
    {
        if (FLog)
            FLog->Record(Row(requestor, target, outcome, bytes, std::move(detail)));
    }

    // An INCR transfer's row once it has ended, as it ended.
    void LogEnded(TTransfer& transfer, TServeOutcome outcome)
    {
        if (!FLog)
            return;
        // The bytes are those written to the property up to now, which for a cancelled or stalled
        // transfer is less than the whole. The row is moved out, so this may run only once per
        // transfer, and before the transfer is erased.
        transfer.logged.Outcome = outcome;
        transfer.logged.Bytes = transfer.sent;
        transfer.logged.Took = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - transfer.asked);
        FLog->Record(std::move(transfer.logged));
    }

    void ChangeProperty(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, std::uint8_t unit,
                        std::string_view bytes)
    {
        // The protocol counts items, not bytes: 12 bytes with a unit of 32 are sent as 3 items.
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, type, unit,
                            static_cast<std::uint32_t>(bytes.size() / (unit / 8)), bytes.data());
    }

    // The next chunk, or the empty property that ends the transfer.
    void SendChunk(std::map<std::pair<xcb_window_t, xcb_atom_t>, TTransfer>::iterator at)
    {
        // With an FChunk of 1048576, an entry of 2500000 bytes goes out as 1048576, 1048576 and
        // 402848 bytes, one per deletion, the first being that of the INCR property itself. The
        // fourth deletion finds nothing left, so an empty property is written and the transfer
        // ends.
        TTransfer& transfer = at->second;
        std::string_view rest = transfer.answer.bytes.substr(transfer.sent);
        std::string_view chunk = rest.substr(0, FChunk);
        ChangeProperty(at->first.first, at->first.second, transfer.answer.type, transfer.answer.unit, chunk);
        transfer.sent += chunk.size();
        transfer.lastAsked = TClock::now();
        if (chunk.empty()) {
            LogEnded(transfer, TServeOutcome::Sent);
            // Erases the entry that transfer refers to, so nothing may touch it afterwards.
            EndTransfer(at);
        }
    }

    void EndTransfer(std::map<std::pair<xcb_window_t, xcb_atom_t>, TTransfer>::iterator at)
    {
        // Copied before the erase, which destroys the key.
        xcb_window_t requestor = at->first.first;
        FTransfers.erase(at);
        auto next = FTransfers.lower_bound({requestor, 0});
        // The event mask covers the whole window, so it is cleared only with the requestor's last
        // transfer; clearing it earlier would leave the others without their deletion events.
        if (next == FTransfers.end() || next->first.first != requestor) {
            std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(FConnection, requestor, XCB_CW_EVENT_MASK, &none);
        }
    }

    // A requestor that has not asked for its next chunk in time has stopped
    // or gone; it is not waited for any longer.
    void DropStalled()
    {
        auto now = TClock::now();
        for (auto at = FTransfers.begin(); at != FTransfers.end();) {
            // Taken before EndTransfer erases at; erasing from a map leaves iterators to its other
            // elements valid.
            auto next = std::next(at);
            if (now - at->second.lastAsked >= kTransferStallDeadline) {
                LogEnded(at->second, TServeOutcome::Stalled);
                EndTransfer(at);
            }
            at = next;
        }
    }

    // Finds the bytes for a target, or nothing when it is to be refused. TARGETS is built from
    // FOffered before any entry is considered; among entries with the same target the first one
    // answers.
    std::optional<TAnswer> AnswerFor(xcb_atom_t target)
    {
        if (target == FTargets) {
            std::string atoms;
            for (const auto& offered : FOffered)
                if (offered.target != XCB_ATOM_NONE)
                    atoms.append(reinterpret_cast<const char*>(&offered.target), sizeof offered.target);
            return Made(XCB_ATOM_ATOM, std::move(atoms));
        }
        auto found = std::find_if(FOffered.begin(), FOffered.end(),
                                  [target](const TOffered& offered) { return offered.target == target; });
        if (found == FOffered.end() || target == XCB_ATOM_NONE) {
            if (target != FTimestamp)
                return std::nullopt;
            // The time the selection was taken, given only when no entry was saved under that
            // name.
            return Made(XCB_ATOM_INTEGER, std::string(reinterpret_cast<const char*>(&FTime), sizeof FTime));
        }
        const TSavedEntry& entry = *found->entry;
        // An entry that had no bytes when saved is refused, as it was then.
        if (!HasSavedBytes(entry))
            return std::nullopt;
        // These entries were saved as text, while the requestor expects 32-bit items, so they are
        // turned back before sending.
        if (entry.Wire && WireBytesAreLines(*entry.Wire))
            return FromLines(found->type, entry.Wire->Type == "ATOM", entry.Bytes);
        // A view of the entry's bytes without a copy, so a large entry is not doubled in memory
        // for each requestor.
        return TAnswer{found->type, found->unit, entry.Bytes, nullptr};
    }

    static TAnswer Made(xcb_atom_t type, std::string bytes)
    {
        auto made = std::make_shared<const std::string>(std::move(bytes));
        return TAnswer{type, 32, *made, made};
    }

    // An atom list or integers, from the lines they were saved as.
    std::optional<TAnswer> FromLines(xcb_atom_t type, bool atoms, std::string_view text)
    {
        std::vector<std::string> lines;
        // A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines. An empty
        // line in the middle is kept.
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos)
                end = text.size();
            lines.emplace_back(text.substr(at, end - at));
            at = end + 1;
        }
        std::vector<std::uint32_t> items;
        if (atoms) {
            // Atom numbers hold only for one server session, so the names are interned afresh.
            // This waits for the server, and events that arrive meanwhile stay queued in xcb for
            // NextEvent.
            std::vector<xcb_atom_t> interned = Intern(lines);
            items.assign(interned.begin(), interned.end());
        } else {
            for (const auto& line : lines) {
                std::int32_t number = 0;
                auto [end, failure] = std::from_chars(line.data(), line.data() + line.size(), number);
                // The whole line must be a number that fits in 32 signed bits; one line such as
                // "12x" or an empty one refuses the entire target rather than sending a shortened
                // list.
                if (failure != std::errc() || end != line.data() + line.size())
                    return std::nullopt;
                // The bit pattern is kept: -1 goes out as 0xFFFFFFFF, which the requestor reads
                // back as -1.
                items.push_back(static_cast<std::uint32_t>(number));
            }
        }
        return Made(type, std::string(reinterpret_cast<const char*>(items.data()), items.size() * 4));
    }

    xcb_connection_t* FConnection;
    xcb_screen_t* FScreen;
    std::vector<TSavedEntry> FEntries;
    IServeLog* FLog;
    TX11RequestNames FNames;
    std::string FServed;      // how the log names our selection
    bool FInMultiple = false; // the pairs being served are one MULTIPLE request
    // One element per entry, in the same order, including those whose target is None.
    std::vector<TOffered> FOffered;
    std::size_t FChunk = 4;
    xcb_window_t FWindow = XCB_WINDOW_NONE;
    // When the selection became ours, in server time; older requests are refused, and TIMESTAMP is
    // answered with it.
    xcb_timestamp_t FTime = XCB_CURRENT_TIME;
    xcb_atom_t FSelection = XCB_ATOM_NONE, FTargets = XCB_ATOM_NONE, FTimestamp = XCB_ATOM_NONE,
               FMultiple = XCB_ATOM_NONE, FIncr = XCB_ATOM_NONE, FAtomPair = XCB_ATOM_NONE;
    // Set by SelectionClear and not reset: an owner that has lost the selection does not take it
    // back.
    bool FLost = false;
    // Keyed by requestor and property, since one requestor may have several transfers running,
    // each on its own property. Searches by window rely on the window coming first in the key.
    std::map<std::pair<xcb_window_t, xcb_atom_t>, TTransfer> FTransfers;
};

} // namespace

// The order of the members matters: they are destroyed in reverse, so the owner goes before the
// connection whose raw pointer it holds.
struct TXcbSelectionOwner::TImpl {
    TXcbConnection connection;
    std::unique_ptr<TOwner> owner;
};

TXcbSelectionOwner::TXcbSelectionOwner(const char* display, TSelection which, std::vector<TSavedEntry> entries,
                                       IServeLog* log)
    : TXcbSelectionOwner(display, which == TSelection::Primary ? "PRIMARY" : "CLIPBOARD", std::move(entries), log)
{
}

TXcbSelectionOwner::TXcbSelectionOwner(const char* display, const std::string& selection,
                                       std::vector<TSavedEntry> entries, IServeLog* log)
    : FImpl(std::make_unique<TImpl>())
{
    int screenNumber = 0;
    FImpl->connection = ConnectXcb(display, &screenNumber);
    if (!FImpl->connection)
        throw std::runtime_error("the X display cannot be opened");
    xcb_screen_t* screen = ScreenNumbered(FImpl->connection.get(), screenNumber);
    if (!screen)
        throw std::runtime_error("the X display has no such screen");
    FImpl->owner = std::make_unique<TOwner>(FImpl->connection.get(), screen, std::move(entries), log);
    std::string error;
    // The constructor returns only with the selection held, so Serve can rely on it; a throw here
    // destroys FImpl and everything it holds.
    if (!FImpl->owner->Take(selection, error))
        throw std::runtime_error(error);
}

// Defined here because destroying FImpl needs the complete TImpl, which the header only declares.
TXcbSelectionOwner::~TXcbSelectionOwner() = default;

bool TXcbSelectionOwner::Serve(const std::atomic<bool>& stop, std::string& error)
{
    return FImpl->owner->Serve(stop, error);
}
