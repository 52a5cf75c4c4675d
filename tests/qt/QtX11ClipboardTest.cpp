// The X11 clipboard as the program reads it, against what xclip reads back
// from the same owner: the same targets in the same order, the same bytes.
#include "QtTestSupport.h"
#include "qt/X11DataObject.h"

#include <xcb/xcb.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QByteArray PngBytes()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 90, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(6);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

struct TOffer {
    const char* name;
    QString type;
    QByteArray bytes;
};

class QtX11Clipboard : public ::testing::TestWithParam<TOffer> {
protected:
    void SetUp() override
    {
        EnsureApplication();
        FReader = TXcbSelectionReader::Open();
        ASSERT_TRUE(FReader);
    }

    std::unique_ptr<TXcbSelectionReader> FReader;
};

TEST_P(QtX11Clipboard, ListsWhatXclipListsWithItsBytes)
{
    XclipOffer(GetParam().type, GetParam().bytes);

    TComRef<IDataObject> clipboard = ReadX11Clipboard(*FReader);
    ASSERT_TRUE(clipboard);
    auto entries = Inspect(clipboard.Get());
    ExpectSameAsXclip(entries);
    ASSERT_FALSE(entries.empty());
    EXPECT_TRUE(EntryBytes(*entries.back()) == GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Xclip, QtX11Clipboard,
    ::testing::Values(TOffer{"Utf8Text", "UTF8_STRING", QByteArray("Gr\xC3\xBC\xC3\x9F" "e, Qarvel\n")},
                      TOffer{"Html", "text/html", QByteArray("<b>bold</b> &amp; <i>more</i>")},
                      TOffer{"Png", "image/png", PngBytes()},
                      TOffer{"BinaryWithNuls", "application/x-qarvel-bin", QByteArray("\0a\0\0b\xFF\0", 7)},
                      TOffer{"SeveralMiBByIncr", "application/octet-stream", RandomBytes(5 * 1024 * 1024 + 3)}),
    [](const auto& info) { return std::string(info.param.name); });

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
