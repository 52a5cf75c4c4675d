#include "XcbSelectionReader.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using TClock = std::chrono::steady_clock;

template <typename T>
using TXcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
TXcbReply<T> Adopt(T* reply)
{
    return TXcbReply<T>(reply, &std::free);
}

struct TBlockFree {
    void operator()(GlobalBlock* block) const { GlobalFree(block); }
};
using TBlockOwner = std::unique_ptr<GlobalBlock, TBlockFree>;

// Large properties are read in pieces straight into the block, so the
// payload never sits in a reply buffer whole as well.
constexpr std::uint32_t kPieceWords = 1u << 20;

bool IsEvent(const xcb_generic_event_t* event, std::uint8_t type)
{
    return (event->response_type & 0x7F) == type;
}

} // namespace

struct TXcbSelectionReader::TImpl {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t property = 0;
    xcb_atom_t incr = 0;
    std::chrono::milliseconds timeout{};

    ~TImpl()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    TXAtom Intern(const std::string& name)
    {
        auto reply = Adopt(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr));
        return reply ? reply->atom : TXAtom{XCB_ATOM_NONE};
    }

    // The next event for our window, or null once the deadline passes.
    TXcbReply<xcb_generic_event_t> WaitEvent(TClock::time_point deadline)
    {
        for (;;) {
            if (auto* event = xcb_poll_for_event(connection))
                return Adopt(event);
            if (xcb_connection_has_error(connection))
                return Adopt<xcb_generic_event_t>(nullptr);
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
            if (left.count() <= 0)
                return Adopt<xcb_generic_event_t>(nullptr);
            pollfd ready{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&ready, 1, static_cast<int>(left.count()));
        }
    }

    bool WaitSelectionNotify(xcb_atom_t selection, xcb_atom_t target, xcb_selection_notify_event_t& out)
    {
        auto deadline = TClock::now() + timeout;
        while (auto event = WaitEvent(deadline)) {
            if (!IsEvent(event.get(), XCB_SELECTION_NOTIFY))
                continue;
            auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
            if (notify->requestor == window && notify->selection == selection && notify->target == target) {
                out = *notify;
                return true;
            }
        }
        return false;
    }

    bool WaitNewValue(TClock::time_point deadline)
    {
        while (auto event = WaitEvent(deadline)) {
            if (!IsEvent(event.get(), XCB_PROPERTY_NOTIFY))
                continue;
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
            if (notify->window == window && notify->atom == property &&
                notify->state == XCB_PROPERTY_NEW_VALUE)
                return true;
        }
        return false;
    }

    TXcbReply<xcb_get_property_reply_t> GetProperty(bool remove, std::uint32_t offsetWords, std::uint32_t words)
    {
        return Adopt(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, remove, window, property, XCB_GET_PROPERTY_TYPE_ANY, offsetWords, words),
            nullptr));
    }

    // Appends the whole property to block (grown as needed) and deletes it;
    // the deletion is what asks an INCR owner for its next chunk.
    bool AppendProperty(TBlockOwner& block, SIZE_T& used, TXAtom* type, std::uint8_t* format)
    {
        std::uint32_t offsetWords = 0;
        for (;;) {
            auto reply = GetProperty(false, offsetWords, kPieceWords);
            if (!reply)
                return false;
            if (type)
                *type = reply->type;
            if (format)
                *format = reply->format;
            auto length = static_cast<SIZE_T>(xcb_get_property_value_length(reply.get()));
            if (!Append(block, used, xcb_get_property_value(reply.get()), length, reply->bytes_after))
                return false;
            if (reply->bytes_after == 0)
                break;
            offsetWords += static_cast<std::uint32_t>(length / 4);
        }
        xcb_delete_property(connection, window, property);
        xcb_flush(connection);
        return true;
    }

    // Grows by doubling, so an INCR transfer of n bytes moves its bytes
    // O(log n) times at most; the caller trims to the exact size at the end.
    static bool Append(TBlockOwner& block, SIZE_T& used, const void* bytes, SIZE_T length, SIZE_T expectMore)
    {
        SIZE_T needed = used + length + expectMore;
        SIZE_T capacity = GlobalSize(block.get());
        if (needed > capacity) {
            SIZE_T grown = std::max(needed, capacity * 2);
            if (!GlobalReAlloc(block.get(), grown, GMEM_MOVEABLE))
                return false;
        }
        if (length != 0) {
            auto* at = static_cast<char*>(GlobalLock(block.get()));
            std::memcpy(at + used, bytes, length);
            GlobalUnlock(block.get());
        }
        used += length;
        return true;
    }

    bool ReadIncr(TBlockOwner& block, SIZE_T& used, TXAtom& type)
    {
        for (;;) {
            if (!WaitNewValue(TClock::now() + timeout))
                return false;
            SIZE_T before = used;
            if (!AppendProperty(block, used, &type, nullptr))
                return false;
            if (used == before) // a zero-length chunk ends the transfer
                return true;
        }
    }
};

std::unique_ptr<TXcbSelectionReader> TXcbSelectionReader::Open(const char* display,
                                                               std::chrono::milliseconds timeout)
{
    auto impl = std::make_unique<TImpl>();
    int screenNumber = 0;
    impl->connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(impl->connection))
        return nullptr;
    impl->timeout = timeout;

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
    impl->property = impl->Intern("QARVEL_SELECTION");
    impl->incr = impl->Intern("INCR");
    return std::unique_ptr<TXcbSelectionReader>(new TXcbSelectionReader(std::move(impl)));
}

TXcbSelectionReader::TXcbSelectionReader(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}

TXcbSelectionReader::~TXcbSelectionReader() = default;

TXAtom TXcbSelectionReader::Atom(const std::string& name) { return FImpl->Intern(name); }

std::vector<std::string> TXcbSelectionReader::AtomNames(const std::vector<TXAtom>& atoms)
{
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(atoms.size());
    for (TXAtom atom : atoms)
        cookies.push_back(xcb_get_atom_name(FImpl->connection, atom));
    std::vector<std::string> names;
    names.reserve(atoms.size());
    for (auto cookie : cookies) {
        auto reply = Adopt(xcb_get_atom_name_reply(FImpl->connection, cookie, nullptr));
        names.push_back(reply ? std::string(xcb_get_atom_name_name(reply.get()),
                                            static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())))
                              : std::string());
    }
    return names;
}

bool TXcbSelectionReader::HasOwner(TXAtom selection)
{
    auto reply = Adopt(xcb_get_selection_owner_reply(
        FImpl->connection, xcb_get_selection_owner(FImpl->connection, selection), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

std::optional<TSelectionReply> TXcbSelectionReader::Convert(TXAtom selection, TXAtom target, TXTime time)
{
    TImpl& x = *FImpl;
    xcb_delete_property(x.connection, x.window, x.property);
    xcb_convert_selection(x.connection, x.window, selection, target, x.property, time);
    xcb_flush(x.connection);

    xcb_selection_notify_event_t notify{};
    if (!x.WaitSelectionNotify(selection, target, notify) || notify.property == XCB_ATOM_NONE)
        return std::nullopt;

    TBlockOwner block(GlobalAlloc(GMEM_MOVEABLE, 0));
    SIZE_T used = 0;
    TSelectionReply reply{nullptr, XCB_ATOM_NONE, 8};
    if (!block || !x.AppendProperty(block, used, &reply.type, &reply.format))
        return std::nullopt;
    if (reply.type == x.incr) {
        // The INCR value is the owner's lower bound of the size: reserve it,
        // so a truthful owner's transfer never moves.
        std::uint32_t hint = 0;
        if (used >= sizeof hint) {
            std::memcpy(&hint, GlobalLock(block.get()), sizeof hint);
            GlobalUnlock(block.get());
        }
        used = 0;
        if (!GlobalReAlloc(block.get(), hint, GMEM_MOVEABLE) || !x.ReadIncr(block, used, reply.type))
            return std::nullopt;
    }
    if (!GlobalReAlloc(block.get(), used, GMEM_MOVEABLE))
        return std::nullopt;
    reply.block = block.release();
    return reply;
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
    if (reply.format != 32)
        return {};
    SIZE_T size = GlobalSize(reply.block);
    std::vector<std::uint32_t> items(size / sizeof(std::uint32_t));
    if (!items.empty()) {
        std::memcpy(items.data(), GlobalLock(reply.block), items.size() * sizeof(std::uint32_t));
        GlobalUnlock(reply.block);
    }
    return items;
}
