// Our X11 owner asked for MULTIPLE: each pair of the requestor's list served
// as a request of its own, whether the list is typed ATOM_PAIR or ATOM (as
// some requestors type it), and a pair it cannot serve answered with None
// in the list, which keeps its type. xclip never asks for MULTIPLE, so the
// requestor is the tests' own.
#include "QtTestSupport.h"
#include "qt/x11/XcbReply.h"
#include "qt/x11/XcbSelectionOwner.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// A property's type and 8- or 32-bit value.
struct TProperty {
    // Stays None for a property that does not exist, which is also the type the X server reports
    // for one.
    xcb_atom_t Type = XCB_ATOM_NONE;
    std::string Bytes;
};

// A second X client with its own connection and window. Ask writes the list on that window and
// waits for the answer; Read then fetches what was left in the window's properties.
class TMultipleRequestor {
public:
    TMultipleRequestor() : FConnection(ConnectXcb(nullptr))
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection.get())).data;
        FWindow = xcb_generate_id(FConnection.get());
        xcb_create_window(FConnection.get(), XCB_COPY_FROM_PARENT, FWindow, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }

    xcb_atom_t Atom(const std::string& name) { return InternAtom(FConnection.get(), name); }

    // Asks for MULTIPLE with pairs typed listType; the property the owner
    // answered with, none when no answer came.
    std::optional<xcb_atom_t> Ask(const std::vector<xcb_atom_t>& pairs, xcb_atom_t listType)
    {
        xcb_atom_t list = Atom("QARVEL_MULTIPLE_LIST");
        // The list must be on the window before the conversion is requested, since the owner reads
        // it from there. At format 32 the length counts items, not bytes: three pairs are 6 items,
        // 24 bytes.
        xcb_change_property(FConnection.get(), XCB_PROP_MODE_REPLACE, FWindow, list, listType, 32,
                            static_cast<std::uint32_t>(pairs.size()), pairs.data());
        xcb_convert_selection(FConnection.get(), FWindow, Atom("CLIPBOARD"), Atom("MULTIPLE"), list,
                              XCB_CURRENT_TIME);
        // xcb only queues the request; without the flush the loop below could wait its 30 seconds
        // for an answer nobody was asked for.
        xcb_flush(FConnection.get());
        auto until = TClock::now() + std::chrono::seconds(30);
        while (TClock::now() < until) {
            auto event = Adopt(xcb_poll_for_event(FConnection.get()));
            if (!event) {
                pollfd ready{xcb_get_file_descriptor(FConnection.get()), POLLIN, 0};
                // Sleeps until the socket has data, but at most 100 ms, so the time limit is
                // checked again.
                poll(&ready, 1, 100);
                continue;
            }
            // The top bit marks an event sent by another client, as an owner's SelectionNotify is;
            // unmasked, 31 would arrive as 159 and never match.
            if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY)
                return reinterpret_cast<xcb_selection_notify_event_t*>(event.get())->property;
        }
        // No answer at all, as distinct from an answer whose property is None, which refuses the
        // whole request.
        return std::nullopt;
    }

    TProperty Read(xcb_atom_t property)
    {
        // Reads without deleting, so a property can be read again. The length is in 32-bit units:
        // up to 256 KiB.
        auto reply = Adopt(xcb_get_property_reply(
            FConnection.get(),
            xcb_get_property(FConnection.get(), 0, FWindow, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
            nullptr));
        if (!reply)
            return {};
        return {reply->type, std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                         static_cast<std::size_t>(xcb_get_property_value_length(reply.get())))};
    }

private:
    TXcbConnection FConnection;
    xcb_window_t FWindow = XCB_WINDOW_NONE;
};

// The atoms as they lie in memory, 4 bytes each, to compare with the bytes of a format 32
// property.
std::string Items(const std::vector<xcb_atom_t>& atoms)
{
    return std::string(reinterpret_cast<const char*>(atoms.data()), atoms.size() * 4);
}

class QtX11Multiple : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_P(QtX11Multiple, EachPairIsServedAndOneRefusedGetsNone)
{
    TXcbSelectionOwner owner(nullptr, TSelection::Clipboard,
                             {SavedEntry("text/plain", "plain"), SavedEntry("text/html", "<p>html</p>")});
    std::atomic<bool> stop{false};
    // Served on another thread because Ask blocks this one.
    std::thread serving([&] {
        std::string error;
        owner.Serve(stop, error);
    });

    TMultipleRequestor requestor;
    xcb_atom_t plain = requestor.Atom("QARVEL_PLAIN"), html = requestor.Atom("QARVEL_HTML"),
               missing = requestor.Atom("QARVEL_MISSING");
    // Target and destination property alternate, so index 3 is the property of the target the
    // owner lacks.
    std::vector<xcb_atom_t> pairs = {requestor.Atom("text/plain"), plain, requestor.Atom("application/x-qarvel-none"),
                                     missing, requestor.Atom("text/html"), html};
    xcb_atom_t listType = requestor.Atom(GetParam());
    std::optional<xcb_atom_t> answered = requestor.Ask(pairs, listType);

    // Joined before the first ASSERT, which returns on failure: destroying a thread still joinable
    // would terminate the program.
    stop = true;
    serving.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(*answered, requestor.Atom("QARVEL_MULTIPLE_LIST")) << "MULTIPLE itself was refused";
    EXPECT_EQ(requestor.Read(plain).Bytes, "plain");
    EXPECT_EQ(requestor.Read(html).Bytes, "<p>html</p>");
    EXPECT_EQ(requestor.Read(missing).Type, XCB_ATOM_NONE) << "nothing is written for a refused pair";
    TProperty list = requestor.Read(requestor.Atom("QARVEL_MULTIPLE_LIST"));
    EXPECT_EQ(list.Type, listType);
    // Only the refused pair's property changes; its target and the other two pairs must come back
    // as sent.
    pairs[3] = XCB_ATOM_NONE;
    EXPECT_EQ(list.Bytes, Items(pairs));
}

// Names each run after its list type instead of an index.
INSTANTIATE_TEST_SUITE_P(ListTypes, QtX11Multiple, ::testing::Values("ATOM_PAIR", "ATOM"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
