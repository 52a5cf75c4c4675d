// What consumers ask of us while we serve, on X11: `--offer --log --json`
// names xclip and each target it asked for, the bytes, the refusal of a
// target we do not offer, and each pair of a MULTIPLE request; `--serve`
// offers again exactly what was read.
#include "QtTestProcess.h"
#include "QtTestSupport.h"
#include "X11TestOwner.h"

#include "qt/x11/XcbReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>

#include <vector>

namespace {

// Asks for a MULTIPLE conversion of targets and waits for its answer.
bool RequestMultiple(const std::vector<std::string>& targets)
{
    // The request comes from an X connection apart from Qt's, so the wait below reads its events
    // without Qt's event loop taking them.
    TXcbConnection connection = ConnectXcb(nullptr);
    if (!connection)
        return false;
    xcb_connection_t* c = connection.get();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The owner answers by writing properties on this window and sending it an event, so it never
    // has to be mapped. An input-only window must have depth and border 0, and a size of 0 would
    // be an X error, hence 1 by 1.
    xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // A flat list of target and property by turns: {"one", "image/x-missing"} gives one,
    // QARVEL_PAIR_0, image/x-missing, QARVEL_PAIR_1. Each target has its own property, or a later
    // answer would overwrite an earlier one.
    std::vector<xcb_atom_t> pairs;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        pairs.push_back(InternAtom(c, targets[i]));
        pairs.push_back(InternAtom(c, "QARVEL_PAIR_" + std::to_string(i)));
    }
    xcb_atom_t list = InternAtom(c, "QARVEL_PAIRS");
    // In format 32 the length counts atoms, not bytes: 4 for two targets. The list must be in
    // place before the conversion is asked for, as the owner reads it on getting the request.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, list, InternAtom(c, "ATOM_PAIR"), 32,
                        static_cast<std::uint32_t>(pairs.size()), pairs.data());
    xcb_convert_selection(c, window, InternAtom(c, "CLIPBOARD"), InternAtom(c, "MULTIPLE"), list, XCB_CURRENT_TIME);
    // xcb_poll_for_event does not send what is buffered, so without the flush the request could
    // wait here until the deadline.
    xcb_flush(c);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        // Events xcb has already read are taken first; the socket is waited on only when there are
        // none. The 100 ms limit brings the loop back to check the deadline.
        auto event = Adopt(xcb_poll_for_event(c));
        if (!event) {
            pollfd ready{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&ready, 1, 100);
            continue;
        }
        // The owner's answer comes through SendEvent, which sets the top bit of the type: 31
        // arrives as 159. A refusal is a notify too, so true means answered, not converted.
        if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY)
            return true;
    }
    return false;
}

// Each test starts the serving program in FServe and reads its log through FOut; TearDown ends it
// by taking the clipboard away.
class QtServeLog : public testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    void TearDown() override
    {
        // A new owner takes the clipboard from the program, which is then expected to end by
        // itself; it is killed only if it has not within 20 seconds.
        XclipOffer("text/plain", "done");
        if (FServe.state() != QProcess::NotRunning && !FServe.waitForFinished(20000))
            FServe.kill();
        FServe.waitForFinished();
    }

    // The log's objects printed so far.
    std::vector<QJsonObject> Logged()
    {
        // Reading drains the pipe, so the output is gathered in FOut and parsed again from its
        // start on each call. A last line that has come only in part parses to an empty object,
        // which matches nothing, and is whole in a later call.
        FOut += FServe.readAllStandardOutput();
        std::vector<QJsonObject> objects;
        for (const QByteArray& line : FOut.split('\n'))
            if (!line.isEmpty())
                objects.push_back(QJsonDocument::fromJson(line).object());
        return objects;
    }

    // The first logged request for format with outcome; empty when none yet.
    QJsonObject Find(const QString& format, const QString& outcome)
    {
        for (const QJsonObject& object : Logged())
            if (object["format"].toString() == format && object["outcome"].toString() == outcome)
                return object;
        return {};
    }

    QJsonObject WaitFor(const QString& format, const QString& outcome)
    {
        // On a timeout this is the empty object, whose fields read as "" and 0, so the callers'
        // checks of the requestor fail.
        QJsonObject found;
        WaitUntil([&] { return !(found = Find(format, outcome)).isEmpty(); }, std::chrono::seconds(20));
        return found;
    }

    QTemporaryDir FWork;
    QProcess FServe;
    QByteArray FOut;
};

TEST_F(QtServeLog, OfferLogNamesTheConsumerWhatItAskedAndWhatItGot)
{
    QString folder = FWork.filePath("saved");
    {
        // The owner lives only in this block: it is gone before the program starts, so the "two"
        // waited for below can only be the program's.
        TX11TestOwner owner({{"one", TOwnerAnswer::Bytes, "1"}, {"two", TOwnerAnswer::Bytes, "22"}});
        ASSERT_TRUE(owner.Owns());
        TQarvelRun saved = RunQarvel({"--save-all", folder});
        ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    }
    FServe.start(QARVEL_PROGRAM, {"--offer", folder, "--log", "--json"});
    ASSERT_TRUE(WaitUntil([] { return XclipTargets().contains("two"); }, std::chrono::seconds(30)))
        << FServe.readAllStandardError().toStdString();
    EXPECT_TRUE(XclipRead("two") == "22");
    EXPECT_TRUE(XclipRead("image/x-missing").isEmpty());
    ASSERT_TRUE(RequestMultiple({"one", "image/x-missing"}));

    // XclipTargets made this request while the test waited for the offer.
    QJsonObject targets = WaitFor("TARGETS", "sent");
    EXPECT_EQ(targets["requestor"].toString(), "xclip");
    EXPECT_EQ(targets["served"].toString(), "clipboard");
    QJsonObject two = WaitFor("two", "sent");
    EXPECT_EQ(two["requestor"].toString(), "xclip");
    EXPECT_EQ(two["bytes"].toInt(), 2);
    EXPECT_TRUE(two.contains("ms") && two.contains("time"));
    QJsonObject missing = WaitFor("image/x-missing", "not offered");
    EXPECT_EQ(missing["requestor"].toString(), "xclip");
    EXPECT_EQ(missing["bytes"].toInt(), 0);

    // Each pair of the MULTIPLE request is a row of its own, ours by name.
    QJsonObject one = WaitFor("one", "sent");
    EXPECT_EQ(one["bytes"].toInt(), 1);
    EXPECT_EQ(one["detail"].toString(), "in a MULTIPLE request");
    EXPECT_EQ(one["requestor"].toString(), "qarvel_qt_program_tests");
    std::size_t missingRows = 0;
    for (const QJsonObject& object : Logged())
        missingRows += object["format"].toString() == "image/x-missing";
    EXPECT_EQ(missingRows, 2u) << "xclip's request and the MULTIPLE pair: " << FOut.toStdString();
}

TEST_F(QtServeLog, ServeOffersAgainExactlyWhatWasRead)
{
    QString before = FWork.filePath("before");
    QString after = FWork.filePath("after");
    // Four kinds of answer: plain bytes, 16-bit units under a type name of their own, an
    // incremental transfer and a refusal.
    TX11TestOwner owner({{"one", TOwnerAnswer::Bytes, "1"},
                         {"application/x-shorts", TOwnerAnswer::Units16, QByteArray("\x01\x02\xfe\xff", 4), "SHORTS"},
                         {"application/x-large", TOwnerAnswer::Incr, QByteArray(300000, 'x')},
                         {"refused", TOwnerAnswer::Refuse, ""}});
    ASSERT_TRUE(owner.Owns());
    TQarvelRun saved = RunQarvel({"--save-all", before});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();

    FServe.start(QARVEL_PROGRAM, {"--serve", "--log"});
    // Ours once the owner of the tests has lost the clipboard to it.
    ASSERT_TRUE(WaitUntil([&] { return !owner.Owns(); }, std::chrono::seconds(30)))
        << FServe.readAllStandardError().toStdString();
    // This run reads from the serving program, the first one read from the test's owner. Comparing
    // the folders covers the file names, the bytes and the index.
    TQarvelRun again = RunQarvel({"--save-all", after});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    std::map<QString, QByteArray> first = FolderContents(before);
    std::map<QString, QByteArray> second = FolderContents(after);
    EXPECT_TRUE(first == second) << first["index.json"].toStdString() << "\n" << second["index.json"].toStdString();
    // Without --json the log is text with tabs. The output is gathered on each try, as the line
    // may come in pieces, and the incremental transfer must be logged with its full size.
    EXPECT_TRUE(WaitUntil([&] { return (FOut += FServe.readAllStandardOutput()).contains("\tapplication/x-large\tsent 300000 bytes"); },
                          std::chrono::seconds(20)))
        << FOut.toStdString();
}

} // namespace
