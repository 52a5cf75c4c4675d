#include "qt/x11/XcbSelectionReader.h"

#include "qt/x11/XcbReply.h"
#include "inspect/EntryFailure.h"
#include "transfer/EntryStates.h"
#include "transfer/GlobalBlockWriter.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <unordered_map>
#include <utility>

namespace {

using TClock = std::chrono::steady_clock;

// Large properties are read in pieces straight into the block, so the
// payload never sits in a reply buffer whole as well.
constexpr std::uint32_t kPieceWords = 1u << 20;
// Conversions asked for at once, each on a property of its own; further
// targets wait for a property to come free.
constexpr std::size_t kParallel = 64;
// An INCR owner's size is only a hint: reserve no more than this for it.
constexpr SIZE_T kMaxReserve = SIZE_T{256} << 20;
// Atom names asked for at once: an owner may list atoms of 64 KiB names.
constexpr std::size_t kNameBatch = 64;
// How soon a wait notices that the read was cancelled.
constexpr std::chrono::milliseconds kCancelPoll{50};

std::uint8_t EventType(const xcb_generic_event_t* event) { return event->response_type & 0x7F; }

// The next event, or null once the time is up.
TXcbReply<xcb_generic_event_t> WaitEvent(xcb_connection_t* connection, TClock::time_point until)
{
    for (;;) {
        if (auto* event = xcb_poll_for_event(connection))
            return Adopt(event);
        if (xcb_connection_has_error(connection))
            return Adopt<xcb_generic_event_t>(nullptr);
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - TClock::now());
        if (left.count() <= 0)
            return Adopt<xcb_generic_event_t>(nullptr);
        pollfd ready{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&ready, 1, static_cast<int>(left.count()));
    }
}

// What a property held: its type, unit size and length in bytes.
struct TPropertyValue {
    TXAtom type = XCB_ATOM_NONE;
    std::uint8_t format = 8;
    SIZE_T length = 0;
    bool tooLarge = false; // it would have taken the block past its cap: not read
};

// Reads a property of window into writer (when there is one) and deletes
// it: for an INCR transfer the deletion is what asks for the next chunk. A
// property that would take the writer past its cap is deleted unread.
// Nothing when the property cannot be read.
std::optional<TPropertyValue> TakeProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                           TGlobalBlockWriter* writer, std::uint64_t cap)
{
    TPropertyValue value;
    std::uint32_t offsetWords = 0;
    for (;;) {
        // The delete is carried out with the piece that reaches the end.
        xcb_generic_error_t* error = nullptr;
        auto reply = Adopt(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, offsetWords, kPieceWords),
            &error));
        std::free(error);
        if (!reply)
            return std::nullopt;
        value.type = reply->type;
        value.format = reply->format;
        auto length = static_cast<SIZE_T>(xcb_get_property_value_length(reply.get()));
        if (offsetWords == 0 && writer && writer->Size() + length + reply->bytes_after > cap) {
            if (reply->bytes_after != 0)
                xcb_delete_property(connection, window, property);
            value.length = length + reply->bytes_after;
            value.tooLarge = true;
            return value;
        }
        // The whole length is known: one block, never moved as it fills.
        if (offsetWords == 0 && writer && reply->bytes_after != 0) {
            writer->Room(length + reply->bytes_after);
            writer->Commit(0);
        }
        if (writer && !writer->Append(xcb_get_property_value(reply.get()), length))
            throw std::bad_alloc();
        value.length += length;
        if (reply->bytes_after == 0)
            return value;
        offsetWords += static_cast<std::uint32_t>(length / 4);
    }
}

// One ConvertAll: every target's state, and the events that move them on.
// Each target has its own deadline, counted from its request or its last
// byte, so one owner's trickle never keeps another target waiting.
class TTransfer {
public:
    // pool: properties free for conversions; those that come back clean
    // are in it again afterwards. newProperty: one more, when none is free.
    TTransfer(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t incr, std::vector<xcb_atom_t>& pool,
              std::function<xcb_atom_t()> newProperty, TTransferControl& control, std::size_t count)
        : FConnection(connection), FWindow(window), FIncr(incr), FPool(pool), FNewProperty(std::move(newProperty)),
          FFree(std::exchange(pool, {})), FControl(control), FStates(count, control.StallDeadline), FSlots(count)
    {
    }

    ~TTransfer() { FPool = std::move(FFree); }
    TTransfer(const TTransfer&) = delete;
    TTransfer& operator=(const TTransfer&) = delete;

    void Run(xcb_atom_t selection, xcb_window_t owner, const std::vector<TXAtom>& targets,
             const std::vector<std::string>& names, TXTime time, const TTargetEnded& ended)
    {
        FSelection = selection;
        FOwner = owner;
        FNames = &names;
        FTime = time;
        FEnded = &ended;
        for (std::size_t i = 0; i < targets.size(); ++i)
            FSlots[i].target = targets[i];
        FProgress.Total = targets.size();
        if (owner != XCB_WINDOW_NONE) {
            // Its window going away means nothing more will come.
            std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(FConnection, owner, XCB_CW_EVENT_MASK, &events);
        }
        // All at once first; then, one at a time, what came back refused or
        // empty: some bridges serve one conversion per requestor at a time.
        std::vector<std::size_t> all(targets.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        Round(all, kParallel);
        if (targets.size() > 1)
            for (std::size_t i = 0; i < FSlots.size() && !Stopped(); ++i)
                if (FSlots[i].retry)
                    Round({i}, 1);
        // What the read stopped waiting for, or before asking again, says
        // why; a transfer under way is drained.
        for (std::size_t i = 0; i < FSlots.size(); ++i) {
            if (FSlots[i].state == TState::Requested || FSlots[i].state == TState::Incr)
                Abandon(i, StopReason());
            else if (FSlots[i].retry)
                Fail(i, StopReason());
        }
        Drain();
    }

private:
    enum class TState { Waiting, Requested, Incr, Draining, Done };

    // The X side of a target: its request, property and bytes so far. Its
    // clock, deadline and whether it has settled are FStates'.
    struct TSlot {
        TState state = TState::Waiting;
        xcb_atom_t target = XCB_ATOM_NONE;
        xcb_atom_t property = XCB_ATOM_NONE;
        std::uint32_t sequence = 0;
        std::unique_ptr<TGlobalBlockWriter> writer; // while its bytes are wanted
        TXAtom type = XCB_ATOM_NONE;
        std::uint8_t format = 8;
        HRESULT failure = S_OK;
        bool withOthers = false; // requested in a round with others
        bool retry = false;      // refused or empty in such a round: asked again alone
        bool answered = false;

        TSelectionReply Reply()
        {
            TSelectionReply reply;
            if (answered && failure == S_OK && writer) {
                reply.block = writer->Release();
                reply.type = type;
                reply.format = format;
            }
            writer.reset();
            reply.failure = reply.block ? S_OK : (failure == S_OK ? EntryFailureResult(TEntryFailure::Refused) : failure);
            return reply;
        }
    };

    bool Stopped() const { return FControl.Cancelled || FOwnerGone || xcb_connection_has_error(FConnection); }
    TEntryFailure StopReason() const { return FControl.Cancelled ? TEntryFailure::Cancelled : TEntryFailure::Lost; }

    // Hands a target that has ended to the caller, once, as it ends.
    void Settle(std::size_t index)
    {
        if (FStates.State(index) != TEntryState::Waiting)
            return;
        TSelectionReply reply = FSlots[index].Reply();
        std::optional<std::chrono::milliseconds> took =
            FStates.Settle(index, reply.block ? TEntryState::Arrived : TEntryState::Failed);
        (*FEnded)(index, std::move(reply), took);
    }

    // Asks for targets, at most parallel at a time, until each has ended.
    void Round(const std::vector<std::size_t>& targets, std::size_t parallel)
    {
        std::size_t next = 0;
        for (;;) {
            if (Stopped()) {
                for (; next < targets.size(); ++next)
                    Fail(targets[next], StopReason());
                break;
            }
            for (; next < targets.size() && FActive < parallel; ++next)
                Request(targets[next], targets.size() > 1);
            xcb_flush(FConnection);
            if (next == targets.size() && FActive == 0)
                break;
            Wait(TClock::now() + kCancelPoll);
        }
    }

    // Handles what comes until until, and ends the targets whose deadline
    // has passed.
    void Wait(TClock::time_point until)
    {
        std::optional<TEntryStates::TDeadline> next = FStates.Next();
        if (auto event = WaitEvent(FConnection, next ? std::min(until, next->first) : until)) {
            std::optional<std::size_t> moved = Handle(*event);
            if (moved && FSlots[*moved].state != TState::Draining) {
                FProgress.Target = (*FNames)[*moved];
                FProgress.Done = FStates.SettledCount();
                if (FControl.Progress)
                    FControl.Progress(FProgress);
            }
        }
        TClock::time_point now = TClock::now();
        while ((next = FStates.Next()) && (FOwnerGone || next->first <= now))
            Abandon(next->second, FOwnerGone ? StopReason() : TEntryFailure::TimedOut);
    }

    // What was given up in the middle of an INCR transfer is still read and
    // dropped, so its owner is left free to serve others, but for no longer
    // than one deadline.
    void Drain()
    {
        TClock::time_point end = TClock::now() + FControl.StallDeadline;
        for (std::size_t i = 0; i < FSlots.size(); ++i)
            FStates.Cut(i, end);
        while (FStates.AnyRunning() && !xcb_connection_has_error(FConnection) && TClock::now() < end)
            Wait(end);
    }

    void Request(std::size_t index, bool withOthers)
    {
        TSlot& slot = FSlots[index];
        if (FFree.empty())
            FFree.push_back(FNewProperty());
        slot.property = FFree.back();
        FFree.pop_back();
        slot.sequence = xcb_convert_selection(FConnection, FWindow, FSelection, slot.target, slot.property, FTime).sequence;
        slot.state = TState::Requested;
        FStates.Asked(index);
        slot.retry = false;
        slot.withOthers = withOthers;
        slot.writer.reset();
        FByProperty[slot.property] = index;
        FBySequence[slot.sequence] = index;
        ++FActive;
    }

    // reuse: the property may serve another target; not when its owner may
    // still write to it.
    // A draining target keeps its property (and its deadline) until the
    // transfer ends; what is done settles unless it is to be asked again.
    void End(std::size_t index, TState state, bool reuse)
    {
        TSlot& slot = FSlots[index];
        if (slot.state == TState::Requested || slot.state == TState::Incr)
            --FActive;
        FBySequence.erase(slot.sequence);
        if (state == TState::Done) {
            FByProperty.erase(slot.property);
            if (reuse)
                FFree.push_back(slot.property);
            FStates.Stop(index);
        }
        slot.state = state;
        if (!slot.retry)
            Settle(index);
    }

    // A target never asked for.
    void Fail(std::size_t index, TEntryFailure why)
    {
        TSlot& slot = FSlots[index];
        slot.failure = EntryFailureResult(why);
        slot.state = TState::Done;
        slot.retry = false;
        Settle(index);
    }

    // A refusal, or nothing at all: asked again alone, if it was asked with others.
    void Refuse(std::size_t index)
    {
        TSlot& slot = FSlots[index];
        slot.failure = EntryFailureResult(TEntryFailure::Refused);
        slot.writer.reset();
        slot.retry = slot.withOthers;
        End(index, TState::Done, true);
    }

    // Stops waiting for a target. An INCR transfer under way is drained
    // without keeping its bytes; a late answer to a plain request is not
    // waited for, and its property is never handed out again.
    void Abandon(std::size_t index, TEntryFailure why)
    {
        TSlot& slot = FSlots[index];
        if (slot.state != TState::Draining)
            slot.failure = EntryFailureResult(why);
        slot.writer.reset();
        bool draining = slot.state == TState::Incr && why != TEntryFailure::TimedOut && !FOwnerGone;
        End(index, draining ? TState::Draining : TState::Done, false);
    }

    // The target an event moved on, if any.
    std::optional<std::size_t> Handle(const xcb_generic_event_t& event)
    {
        switch (EventType(&event)) {
        case 0: { // an error: a conversion the server rejected (a bad atom) is refused now
            const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
            auto found = FBySequence.find(error.full_sequence);
            if (found == FBySequence.end() || FSlots[found->second].state != TState::Requested)
                return std::nullopt;
            std::size_t index = found->second;
            FSlots[index].withOthers = false; // the server, not the owner, said no
            Refuse(index);
            return index;
        }
        case XCB_SELECTION_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            if (notify.requestor != FWindow || notify.selection != FSelection)
                return std::nullopt;
            std::optional<std::size_t> index = Answered(notify);
            if (index)
                TakeAnswer(*index, notify.property != XCB_ATOM_NONE);
            return index;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.window != FWindow || notify.state != XCB_PROPERTY_NEW_VALUE)
                return std::nullopt;
            auto found = FByProperty.find(notify.atom);
            if (found == FByProperty.end())
                return std::nullopt;
            TState state = FSlots[found->second].state;
            if (state != TState::Incr && state != TState::Draining)
                return std::nullopt;
            std::size_t index = found->second;
            TakeChunk(index);
            return index;
        }
        case XCB_DESTROY_NOTIFY:
            FOwnerGone = FOwnerGone || reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == FOwner;
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    // The request a SelectionNotify answers: by its property, or, for a
    // refusal (no property), the oldest request for its target.
    std::optional<std::size_t> Answered(const xcb_selection_notify_event_t& notify) const
    {
        if (notify.property != XCB_ATOM_NONE) {
            auto found = FByProperty.find(notify.property);
            if (found != FByProperty.end() && FSlots[found->second].state == TState::Requested &&
                FSlots[found->second].target == notify.target)
                return found->second;
            return std::nullopt;
        }
        std::optional<std::size_t> oldest;
        for (auto [property, index] : FByProperty)
            if (FSlots[index].state == TState::Requested && FSlots[index].target == notify.target &&
                (!oldest || index < *oldest))
                oldest = index;
        return oldest;
    }

    void TakeAnswer(std::size_t index, bool answered)
    {
        TSlot& slot = FSlots[index];
        if (!answered)
            return Refuse(index);
        slot.writer = std::make_unique<TGlobalBlockWriter>(FControl.EntryCap);
        std::optional<TPropertyValue> value =
            TakeProperty(FConnection, FWindow, slot.property, slot.writer.get(), FControl.EntryCap);
        if (!value)
            return Refuse(index);
        if (value->tooLarge)
            return Abandon(index, TEntryFailure::TooLarge);
        if (value->type == FIncr)
            return StartIncr(index, value->length);
        if (value->length == 0 && slot.withOthers)
            return Refuse(index);
        slot.answered = true;
        slot.failure = S_OK;
        slot.type = value->type;
        slot.format = value->format;
        FProgress.Bytes += value->length;
        End(index, TState::Done, true);
    }

    // The INCR value is the owner's lower bound of the size: reserve it, so
    // a truthful owner's transfer never moves; one past the cap ends the
    // transfer at once.
    void StartIncr(std::size_t index, SIZE_T length)
    {
        TSlot& slot = FSlots[index];
        std::uint32_t hint = 0;
        HGLOBAL header = slot.writer->Release();
        if (header && length >= sizeof hint) {
            std::memcpy(&hint, GlobalLock(header), sizeof hint);
            GlobalUnlock(header);
        }
        GlobalFree(header);
        slot.state = TState::Incr;
        FStates.Moved(index);
        if (hint > FControl.EntryCap) {
            slot.failure = EntryFailureResult(TEntryFailure::TooLarge);
            slot.writer.reset();
            End(index, TState::Draining, false);
            return;
        }
        slot.writer = std::make_unique<TGlobalBlockWriter>(FControl.EntryCap);
        slot.writer->Room(std::min<SIZE_T>(hint, kMaxReserve));
        slot.writer->Commit(0);
    }

    void TakeChunk(std::size_t index)
    {
        TSlot& slot = FSlots[index];
        bool keep = slot.state == TState::Incr && slot.writer;
        std::optional<TPropertyValue> chunk = TakeProperty(FConnection, FWindow, slot.property,
                                                           keep ? slot.writer.get() : nullptr, FControl.EntryCap);
        if (!chunk) {
            slot.failure = EntryFailureResult(TEntryFailure::Lost);
            slot.writer.reset();
            return End(index, TState::Done, false);
        }
        if (slot.state == TState::Incr)
            FProgress.Bytes += chunk->length;
        if (chunk->length == 0) { // a zero-length chunk ends the transfer
            if (slot.state == TState::Incr) {
                slot.answered = true;
                slot.failure = S_OK;
            }
            return End(index, TState::Done, true);
        }
        if (slot.state == TState::Draining)
            return;
        FStates.Moved(index);
        if (chunk->tooLarge)
            return Abandon(index, TEntryFailure::TooLarge);
        slot.type = chunk->type;
        slot.format = chunk->format;
    }

    xcb_connection_t* FConnection;
    xcb_window_t FWindow;
    xcb_atom_t FIncr;
    std::vector<xcb_atom_t>& FPool;
    std::function<xcb_atom_t()> FNewProperty;
    std::vector<xcb_atom_t> FFree;
    TTransferControl& FControl;
    xcb_atom_t FSelection = XCB_ATOM_NONE;
    xcb_window_t FOwner = XCB_WINDOW_NONE;
    const std::vector<std::string>* FNames = nullptr;
    TXTime FTime = XCB_CURRENT_TIME;
    const TTargetEnded* FEnded = nullptr;
    TEntryStates FStates;
    std::vector<TSlot> FSlots;
    std::unordered_map<xcb_atom_t, std::size_t> FByProperty;
    std::unordered_map<std::uint32_t, std::size_t> FBySequence;
    std::size_t FActive = 0; // targets requested and not yet ended
    TTransferProgress FProgress;
    bool FOwnerGone = false;
};

} // namespace

TSelectionReply::TSelectionReply(TSelectionReply&& other) noexcept
    : block(std::exchange(other.block, nullptr)), type(other.type), format(other.format), failure(other.failure)
{
}

TSelectionReply& TSelectionReply::operator=(TSelectionReply&& other) noexcept
{
    if (this != &other) {
        GlobalFree(block);
        block = std::exchange(other.block, nullptr);
        type = other.type;
        format = other.format;
        failure = other.failure;
    }
    return *this;
}

TSelectionReply::~TSelectionReply() { GlobalFree(block); }

HGLOBAL TSelectionReply::TakeBlock() { return std::exchange(block, nullptr); }

struct TXcbSelectionReader::TImpl {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t incr = 0;
    std::vector<xcb_atom_t> properties; // free for conversions
    std::size_t named = 0;               // QARVEL_SELECTION_<n> made so far

    ~TImpl()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    // The first kParallel in one round trip.
    std::vector<xcb_atom_t>& Properties()
    {
        if (named == 0) {
            std::vector<xcb_intern_atom_cookie_t> cookies;
            for (; named < kParallel; ++named) {
                std::string name = PropertyName(named);
                cookies.push_back(xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()));
            }
            for (auto cookie : cookies)
                if (auto reply = Adopt(xcb_intern_atom_reply(connection, cookie, nullptr)))
                    properties.push_back(reply->atom);
        }
        return properties;
    }

    // A property never used before: one that a late owner may still write
    // to is not handed out again.
    xcb_atom_t NewProperty() { return InternAtom(connection, PropertyName(named++)); }

    static std::string PropertyName(std::size_t index) { return "QARVEL_SELECTION_" + std::to_string(index); }
};

std::unique_ptr<TXcbSelectionReader> TXcbSelectionReader::Open(const char* display)
{
    auto impl = std::make_unique<TImpl>();
    int screenNumber = 0;
    impl->connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(impl->connection))
        return nullptr;

    xcb_screen_t* screen = ScreenNumbered(impl->connection, screenNumber);
    if (!screen)
        return nullptr;

    // An unmapped window to receive the conversions; PropertyChangeMask
    // before any request, or the first INCR chunk could go unseen.
    impl->window = xcb_generate_id(impl->connection);
    std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(impl->connection, XCB_COPY_FROM_PARENT, impl->window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    impl->incr = InternAtom(impl->connection, "INCR");
    return std::unique_ptr<TXcbSelectionReader>(new TXcbSelectionReader(std::move(impl)));
}

TXcbSelectionReader::TXcbSelectionReader(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}

TXcbSelectionReader::~TXcbSelectionReader() = default;

TXAtom TXcbSelectionReader::Atom(const std::string& name) { return InternAtom(FImpl->connection, name); }

std::vector<std::optional<std::string>> TXcbSelectionReader::AtomNames(const std::vector<TXAtom>& atoms)
{
    return *AtomNames(atoms, std::numeric_limits<std::uint64_t>::max());
}

std::optional<std::vector<std::optional<std::string>>> TXcbSelectionReader::AtomNames(const std::vector<TXAtom>& atoms,
                                                                                      std::uint64_t budget)
{
    // Each atom once, however often it comes, with how often that is.
    std::unordered_map<TXAtom, std::size_t> slot;
    std::vector<TXAtom> distinct;
    std::vector<std::uint64_t> uses;
    for (TXAtom atom : atoms) {
        auto [at, added] = slot.try_emplace(atom, distinct.size());
        if (added) {
            distinct.push_back(atom);
            uses.push_back(0);
        }
        ++uses[at->second];
    }
    // Asked for in batches, so that replies past the budget are never asked
    // for, nor held by xcb while it waits for an earlier one.
    std::vector<std::optional<std::string>> names(distinct.size());
    std::uint64_t total = 0;
    for (std::size_t first = 0; first < distinct.size(); first += kNameBatch) {
        std::size_t end = std::min(distinct.size(), first + kNameBatch);
        std::vector<xcb_get_atom_name_cookie_t> cookies;
        for (std::size_t i = first; i < end; ++i)
            cookies.push_back(xcb_get_atom_name(FImpl->connection, distinct[i]));
        for (std::size_t i = first; i < end; ++i) {
            xcb_generic_error_t* error = nullptr;
            auto reply = Adopt(xcb_get_atom_name_reply(FImpl->connection, cookies[i - first], &error));
            std::free(error);
            if (!reply)
                continue;
            auto length = static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()));
            if (length > (budget - total) / uses[i]) {
                for (std::size_t rest = i + 1; rest < end; ++rest)
                    xcb_discard_reply(FImpl->connection, cookies[rest - first].sequence);
                return std::nullopt;
            }
            total += length * uses[i];
            names[i].emplace(xcb_get_atom_name_name(reply.get()), length);
        }
    }
    std::vector<std::optional<std::string>> inOrder;
    inOrder.reserve(atoms.size());
    for (TXAtom atom : atoms)
        inOrder.push_back(names[slot[atom]]);
    return inOrder;
}

TXWindow TXcbSelectionReader::Owner(TXAtom selection)
{
    auto reply = Adopt(xcb_get_selection_owner_reply(
        FImpl->connection, xcb_get_selection_owner(FImpl->connection, selection), nullptr));
    return reply ? reply->owner : TXWindow{XCB_WINDOW_NONE};
}

void TXcbSelectionReader::ConvertAll(TXAtom selection, TXWindow owner, const std::vector<TXAtom>& targets,
                                     const std::vector<std::string>& names, TXTime time, TTransferControl& control,
                                     const TTargetEnded& ended)
{
    TTransfer transfer(FImpl->connection, FImpl->window, FImpl->incr, FImpl->Properties(),
                       [impl = FImpl.get()] { return impl->NewProperty(); }, control, targets.size());
    transfer.Run(selection, owner, targets, names, time, ended);
}

std::vector<TSelectionReply> TXcbSelectionReader::ConvertAll(TXAtom selection, TXWindow owner,
                                                             const std::vector<TXAtom>& targets,
                                                             const std::vector<std::string>& names, TXTime time,
                                                             TTransferControl& control)
{
    std::vector<TSelectionReply> replies(targets.size());
    ConvertAll(selection, owner, targets, names, time, control,
               [&](std::size_t target, TSelectionReply reply, std::optional<std::chrono::milliseconds>) {
                   replies[target] = std::move(reply);
               });
    return replies;
}

std::vector<TXAtom> TXcbSelectionReader::DragTypeList(TXWindow source)
{
    TXAtom typeList = Atom("XdndTypeList");
    auto reply = Adopt(xcb_get_property_reply(
        FImpl->connection,
        xcb_get_property(FImpl->connection, 0, source, typeList, XCB_ATOM_ATOM, 0, kPieceWords), nullptr));
    if (!reply || reply->format != 32)
        return {};
    auto* atoms = static_cast<const TXAtom*>(xcb_get_property_value(reply.get()));
    return std::vector<TXAtom>(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
}

std::vector<std::uint32_t> Items32(const TSelectionReply& reply, std::size_t most)
{
    if (reply.format != 32 || !reply.block)
        return {};
    SIZE_T size = GlobalSize(reply.block);
    std::vector<std::uint32_t> items(std::min<std::size_t>(most, size / sizeof(std::uint32_t)));
    if (!items.empty()) {
        std::memcpy(items.data(), GlobalLock(reply.block), items.size() * sizeof(std::uint32_t));
        GlobalUnlock(reply.block);
    }
    return items;
}
