// The X11 clipboard reader where the owner is missing or does not answer.
#include "QtTestSupport.h"
#include "qt/X11DataObject.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

namespace {

TEST(QtX11ClipboardOwner, NoOwnerGivesAnEmptyObject)
{
    EnsureApplication();
    auto reader = TXcbSelectionReader::Open();
    ASSERT_TRUE(reader);
    // An owner that serves one request and goes.
    XclipOffer("text/plain", "gone soon", 1);
    XclipRead("text/plain");
    ASSERT_TRUE(WaitUntil([&] { return !reader->HasOwner(reader->Atom("CLIPBOARD")); }));

    TComRef<IDataObject> clipboard = ReadX11Clipboard(*reader);
    ASSERT_TRUE(clipboard);
    EXPECT_TRUE(Inspect(clipboard.Get()).empty());
}

// An owner that holds the clipboard and never answers, as a hung program
// would: the clipboard cannot be read, and the reader gives up.
TEST(QtX11ClipboardOwner, AnOwnerThatDoesNotAnswerCannotBeRead)
{
    EnsureApplication();
    int screenNumber = 0;
    xcb_connection_t* silent = xcb_connect(nullptr, &screenNumber);
    ASSERT_FALSE(xcb_connection_has_error(silent));
    xcb_window_t window = xcb_generate_id(silent);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(silent)).data;
    xcb_create_window(silent, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    auto reader = TXcbSelectionReader::Open(nullptr, std::chrono::milliseconds(300));
    ASSERT_TRUE(reader);
    xcb_set_selection_owner(silent, window, reader->Atom("CLIPBOARD"), XCB_CURRENT_TIME);
    xcb_flush(silent);
    ASSERT_TRUE(WaitUntil([&] { return reader->HasOwner(reader->Atom("CLIPBOARD")); }));

    EXPECT_FALSE(ReadX11Clipboard(*reader));
    xcb_disconnect(silent);
}

} // namespace
