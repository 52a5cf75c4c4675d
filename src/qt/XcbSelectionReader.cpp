#include "XcbSelectionReader.h"

#include "XcbReply.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

using TClock = std::chrono::steady_clock;

struct TBlockFree {
    void operator()(GlobalBlock* block) const { GlobalFree(block); }
};
using TBlockOwner = std::unique_ptr<GlobalBlock, TBlockFree>;

// Large properties are read in pieces straight into the block, so the
// payload never sits in a reply buffer whole as well.
constexpr std::uint32_t kPieceWords = 1u << 20;
// Conversions asked for at once, each on a property of its own; further
// targets wait for a property to come free. Silent targets hold theirs, so
// this many silent ones before all others end the read at the deadline.
constexpr std::size_t kParallel = 64;
// An INCR owner's size is only a hint: reserve no more than this for it.
constexpr SIZE_T kMaxReserve = SIZE_T{256} << 20;
// An INCR transfer may never end: one that grows beyond this is abandoned.
constexpr SIZE_T kMaxTargetBytes = SIZE_T{1} << 30;
// How soon a wait notices that the read was cancelled.
constexpr std::chrono::milliseconds kCancelPoll{50};

std::uint8_t EventType(const xcb_generic_event_t* event) { return event->response_type & 0x7F; }

// Writes at used, growing by doubling, so an INCR transfer of n bytes moves
// its bytes O(log n) times at most; the caller trims to the exact size.
bool Store(GlobalBlock* block, SIZE_T used, const void* bytes, SIZE_T length, SIZE_T expectMore)
{
    SIZE_T needed = used + length + expectMore;
    SIZE_T capacity = GlobalSize(block);
    if (needed > capacity && !GlobalReAlloc(block, std::max(needed, capacity * 2), GMEM_MOVEABLE))
        return false;
    if (length != 0) {
        std::memcpy(static_cast<char*>(GlobalLock(block)) + used, bytes, length);
        GlobalUnlock(block);
    }
    return true;
}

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
};

// Reads a property of window into block at used (when there is a block;
// one that cannot grow is freed, the rest still read) and deletes it: for
// an INCR transfer the deletion is what asks for the next chunk. Nothing
// when the property cannot be read.
std::optional<TPropertyValue> TakeProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                           TBlockOwner& block, SIZE_T used)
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
        if (block && !Store(block.get(), used + value.length, xcb_get_property_value(reply.get()), length,
                            reply->bytes_after))
            block.reset();
        value.length += length;
        if (reply->bytes_after == 0)
            return value;
        offsetWords += static_cast<std::uint32_t>(length / 4);
    }
}

// One ConvertAll: every target's state, and the events that move them on.
class TTransfer {
public:
    TTransfer(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t incr,
              const std::vector<xcb_atom_t>& properties, TTransferControl& control)
        : FConnection(connection), FWindow(window), FIncr(incr), FFree(properties.rbegin(), properties.rend()),
          FControl(control)
    {
    }

    std::vector<TSelectionReply> Run(xcb_atom_t selection, xcb_window_t owner, const std::vector<TXAtom>& targets,
                                     const std::vector<std::string>& names, TXTime time)
    {
        FSelection = selection;
        FOwner = owner;
        FSlots.resize(targets.size());
        FProgress.Total = targets.size();
        if (owner != XCB_WINDOW_NONE) {
            // Its window going away means nothing more will come.
            std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(FConnection, owner, XCB_CW_EVENT_MASK, &events);
        }
        auto lastProgress = TClock::now();
        std::size_t next = 0;
        while (FProgress.Done < FSlots.size()) {
            if (FControl.Cancelled)
                StopAsking(next);
            for (; next < FSlots.size() && !FFree.empty(); ++next)
                Request(next, targets[next], time);
            xcb_flush(FConnection);
            if (FProgress.Done == FSlots.size())
                break;
            auto stall = lastProgress + FControl.StallDeadline;
            auto event = WaitEvent(FConnection, std::min(stall, TClock::now() + kCancelPoll));
            if (!event) {
                if (TClock::now() >= stall || xcb_connection_has_error(FConnection))
                    break;
                continue;
            }
            std::optional<std::size_t> moved = Handle(*event);
            if (FOwnerGone)
                break;
            if (moved) {
                lastProgress = TClock::now();
                FProgress.Target = names[*moved];
                if (FControl.Progress)
                    FControl.Progress(FProgress);
            }
        }
        std::vector<TSelectionReply> replies(FSlots.size());
        for (std::size_t i = 0; i < FSlots.size(); ++i) {
            TSlot& slot = FSlots[i];
            if (slot.state == TState::Done && slot.block &&
                GlobalReAlloc(slot.block.get(), slot.used, GMEM_MOVEABLE)) {
                replies[i].block = slot.block.release();
                replies[i].type = slot.type;
                replies[i].format = slot.format;
            }
        }
        return replies;
    }

private:
    enum class TState { Waiting, Requested, Incr, Done };

    // A target; its block is kept only while its bytes are wanted.
    struct TSlot {
        TState state = TState::Waiting;
        xcb_atom_t target = XCB_ATOM_NONE;
        xcb_atom_t property = XCB_ATOM_NONE;
        std::uint32_t sequence = 0;
        bool wanted = true;
        TBlockOwner block;
        SIZE_T used = 0;
        TXAtom type = XCB_ATOM_NONE;
        std::uint8_t format = 8;
    };

    void Request(std::size_t index, xcb_atom_t target, TXTime time)
    {
        TSlot& slot = FSlots[index];
        slot.target = target;
        slot.property = FFree.back();
        FFree.pop_back();
        slot.sequence = xcb_convert_selection(FConnection, FWindow, FSelection, target, slot.property, time).sequence;
        slot.state = TState::Requested;
        FByProperty[slot.property] = index;
        FBySequence[slot.sequence] = index;
    }

    // Ask for nothing more; what is under way is still read, so no owner
    // is left in the middle of an INCR transfer, and then dropped.
    void StopAsking(std::size_t& next)
    {
        for (; next < FSlots.size(); ++next)
            Finish(next);
        for (auto& slot : FSlots) {
            slot.wanted = false;
            slot.block.reset();
        }
    }

    // reuse: the property may serve another target; not when its owner may
    // still write to it.
    void Finish(std::size_t index, bool reuse = true)
    {
        TSlot& slot = FSlots[index];
        if (slot.state == TState::Requested || slot.state == TState::Incr) {
            FByProperty.erase(slot.property);
            FBySequence.erase(slot.sequence);
            if (reuse)
                FFree.push_back(slot.property);
        }
        slot.state = TState::Done;
        ++FProgress.Done;
    }

    void Refuse(std::size_t index)
    {
        FSlots[index].block.reset();
        Finish(index);
    }

    // Stops reading an INCR transfer in the middle.
    void Abandon(std::size_t index)
    {
        FSlots[index].block.reset();
        Finish(index, false);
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
            if (found == FByProperty.end() || FSlots[found->second].state != TState::Incr)
                return std::nullopt;
            std::size_t index = found->second;
            TakeChunk(index);
            return index;
        }
        case XCB_DESTROY_NOTIFY:
            FOwnerGone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == FOwner;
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
        if (slot.wanted)
            slot.block.reset(GlobalAlloc(GMEM_MOVEABLE, 0));
        std::optional<TPropertyValue> value = TakeProperty(FConnection, FWindow, slot.property, slot.block, 0);
        if (!value)
            return Refuse(index);
        if (value->type == FIncr)
            return StartIncr(slot, value->length);
        slot.used = value->length;
        slot.type = value->type;
        slot.format = value->format;
        FProgress.Bytes += value->length;
        Finish(index);
    }

    // The INCR value is the owner's lower bound of the size: reserve it, so
    // a truthful owner's transfer never moves.
    void StartIncr(TSlot& slot, SIZE_T length)
    {
        std::uint32_t hint = 0;
        if (slot.block && length >= sizeof hint) {
            std::memcpy(&hint, GlobalLock(slot.block.get()), sizeof hint);
            GlobalUnlock(slot.block.get());
        }
        if (slot.block && !GlobalReAlloc(slot.block.get(), std::min<SIZE_T>(hint, kMaxReserve), GMEM_MOVEABLE))
            slot.block.reset();
        slot.state = TState::Incr;
    }

    void TakeChunk(std::size_t index)
    {
        TSlot& slot = FSlots[index];
        std::optional<TPropertyValue> chunk = TakeProperty(FConnection, FWindow, slot.property, slot.block, slot.used);
        if (!chunk)
            return Refuse(index);
        FProgress.Bytes += chunk->length;
        if (chunk->length == 0) // a zero-length chunk ends the transfer
            return Finish(index);
        slot.used += chunk->length;
        if (slot.used > kMaxTargetBytes)
            return Abandon(index);
        slot.type = chunk->type;
        slot.format = chunk->format;
    }

    xcb_connection_t* FConnection;
    xcb_window_t FWindow;
    xcb_atom_t FIncr;
    std::vector<xcb_atom_t> FFree;
    TTransferControl& FControl;
    xcb_atom_t FSelection = XCB_ATOM_NONE;
    xcb_window_t FOwner = XCB_WINDOW_NONE;
    std::vector<TSlot> FSlots;
    std::unordered_map<xcb_atom_t, std::size_t> FByProperty;
    std::unordered_map<std::uint32_t, std::size_t> FBySequence;
    TTransferProgress FProgress;
    bool FOwnerGone = false;
};

} // namespace

TSelectionReply::TSelectionReply(TSelectionReply&& other) noexcept
    : block(std::exchange(other.block, nullptr)), type(other.type), format(other.format)
{
}

TSelectionReply& TSelectionReply::operator=(TSelectionReply&& other) noexcept
{
    if (this != &other) {
        GlobalFree(block);
        block = std::exchange(other.block, nullptr);
        type = other.type;
        format = other.format;
    }
    return *this;
}

TSelectionReply::~TSelectionReply() { GlobalFree(block); }

HGLOBAL TSelectionReply::TakeBlock() { return std::exchange(block, nullptr); }

struct TXcbSelectionReader::TImpl {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t incr = 0;
    std::vector<xcb_atom_t> properties; // one per conversion under way

    ~TImpl()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    const std::vector<xcb_atom_t>& Properties()
    {
        if (properties.empty()) {
            std::vector<xcb_intern_atom_cookie_t> cookies;
            for (std::size_t i = 0; i < kParallel; ++i) {
                std::string name = "QARVEL_SELECTION_" + std::to_string(i);
                cookies.push_back(xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()));
            }
            for (auto cookie : cookies) {
                auto reply = Adopt(xcb_intern_atom_reply(connection, cookie, nullptr));
                if (reply)
                    properties.push_back(reply->atom);
            }
        }
        return properties;
    }
};

std::unique_ptr<TXcbSelectionReader> TXcbSelectionReader::Open(const char* display)
{
    auto impl = std::make_unique<TImpl>();
    int screenNumber = 0;
    impl->connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(impl->connection))
        return nullptr;

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(impl->connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return nullptr;

    // An unmapped window to receive the conversions; PropertyChangeMask
    // before any request, or the first INCR chunk could go unseen.
    impl->window = xcb_generate_id(impl->connection);
    std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(impl->connection, XCB_COPY_FROM_PARENT, impl->window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    impl->incr = InternAtom(impl->connection, "INCR");
    return std::unique_ptr<TXcbSelectionReader>(new TXcbSelectionReader(std::move(impl)));
}

TXcbSelectionReader::TXcbSelectionReader(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}

TXcbSelectionReader::~TXcbSelectionReader() = default;

TXAtom TXcbSelectionReader::Atom(const std::string& name) { return InternAtom(FImpl->connection, name); }

std::vector<std::optional<std::string>> TXcbSelectionReader::AtomNames(const std::vector<TXAtom>& atoms)
{
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(atoms.size());
    for (TXAtom atom : atoms)
        cookies.push_back(xcb_get_atom_name(FImpl->connection, atom));
    std::vector<std::optional<std::string>> names;
    names.reserve(atoms.size());
    for (auto cookie : cookies) {
        xcb_generic_error_t* error = nullptr;
        auto reply = Adopt(xcb_get_atom_name_reply(FImpl->connection, cookie, &error));
        std::free(error);
        if (reply)
            names.emplace_back(std::string(xcb_get_atom_name_name(reply.get()),
                                           static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))));
        else
            names.emplace_back();
    }
    return names;
}

TXWindow TXcbSelectionReader::Owner(TXAtom selection)
{
    auto reply = Adopt(xcb_get_selection_owner_reply(
        FImpl->connection, xcb_get_selection_owner(FImpl->connection, selection), nullptr));
    return reply ? reply->owner : TXWindow{XCB_WINDOW_NONE};
}

std::vector<TSelectionReply> TXcbSelectionReader::ConvertAll(TXAtom selection, TXWindow owner,
                                                             const std::vector<TXAtom>& targets,
                                                             const std::vector<std::string>& names, TXTime time,
                                                             TTransferControl& control)
{
    TTransfer transfer(FImpl->connection, FImpl->window, FImpl->incr, FImpl->Properties(), control);
    return transfer.Run(selection, owner, targets, names, time);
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

std::vector<std::uint32_t> Items32(const TSelectionReply& reply)
{
    if (reply.format != 32 || !reply.block)
        return {};
    SIZE_T size = GlobalSize(reply.block);
    std::vector<std::uint32_t> items(size / sizeof(std::uint32_t));
    if (!items.empty()) {
        std::memcpy(items.data(), GlobalLock(reply.block), items.size() * sizeof(std::uint32_t));
        GlobalUnlock(reply.block);
    }
    return items;
}
