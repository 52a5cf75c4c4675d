// `qarvel --offer` and the window's Offer Saved on Wayland (headless sway,
// data-control): the tests' own owner offers a table of entries,
// `--save-all` saves them, `--offer` offers the folder, and a second
// `--save-all` must give the same folder; wl-paste reads every entry's
// bytes; a reader that stops mid-transfer holds up no one, and one that asks
// again and again holds a bounded number of pipes; a folder Wayland cannot
// carry offers nothing.
#include "QtTestSupport.h"
#include "WaylandTestSupport.h"
#include "program/QtTestProcess.h"
#include "qt/desktop/SavedOffer.h"
#include "qt/wayland/DataControlConnection.h"
#include "qt/wayland/DataControlProtocol.h"
#include "qt/wayland/DisplayWait.h"
#include "qt/wayland/WaylandSelectionOwner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <wayland-client.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <ostream>

namespace {

// 64 MiB, or 67,108,864 bytes, is far more than a pipe holds, so a reader that stops leaves its
// transfer unfinished. The tests also recognise the large entry by this exact size.
constexpr qsizetype kLargeBytes = qsizetype{64} << 20;

// Offered by the tests' own owner, in this order: every name is what
// wl-paste -l must list after the offer.
const QStringList kTable = {
    "application/x-qarvel-empty=bytes:0",
    "application/x-qarvel-one=bytes:1",
    "text/plain;charset=utf-8=text:caf\u00e9",
    "application/x-qarvel-kib=bytes:5000",
    QString("application/x-qarvel-large=bytes:%1").arg(kLargeBytes),
    "text/x-Case=text:upper",
    "text/x-case=text:lower",
};

QStringList TableNames()
{
    QStringList names;
    for (const QString& pair : kTable)
        names << pair.left(pair.lastIndexOf('='));
    return names;
}

// Each test runs once for the clipboard and once for the primary selection, and the parameter
// reaches every tool call through Which().
class WaylandOffer : public testing::TestWithParam<TSelection> {
protected:
    void SetUp() override { EnsureApplication(); }
    void TearDown() override
    {
        // An offer runs until its selection is taken, so a test that leaves it in place would
        // leave the process behind. Waiting after the kill makes sure it is gone before the next
        // test starts its own.
        if (FOffer.state() != QProcess::NotRunning) {
            FOffer.kill();
            FOffer.waitForFinished();
        }
    }

    TSelection Which() const { return GetParam(); }

    // Saves what the tests' own owner offers into folder.
    void SaveTable(const QString& folder)
    {
        // Local on purpose: destroying the QProcess ends the owner on return, so the names listed
        // later can't come from it.
        QProcess source;
        StartWaylandSource(source, Which() == TSelection::Primary ? QStringList{"--primary"} + kTable : kTable);
        TQarvelRun saved = RunQarvel(WithSelection(Which(), {"--save-all", folder}));
        ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    }

    // Starts offering folder and waits until wl-paste lists its names.
    void StartOffer(const QString& folder, const QStringList& names)
    {
        // Only standard output is dropped; standard error stays readable for the failure messages.
        FOffer.setStandardOutputFile(QProcess::nullDevice());
        FOffer.start(QARVEL_PROGRAM, WithSelection(Which(), {"--offer", folder}));
        // The process starts asynchronously, so the list is polled until it equals names, order
        // included. After this the offer is known to hold the selection.
        ASSERT_TRUE(WaitUntil([&] { return WlPasteTypes(Which()) == names; }, std::chrono::seconds(30)))
            << FOffer.readAllStandardError().toStdString();
    }

    QTemporaryDir FWork;
    QProcess FOffer;
};

TEST_P(WaylandOffer, SaveOfferSaveGivesTheSameFolderAndWlPasteReadsEveryEntry)
{
    QString first = FWork.filePath("first");
    QString second = FWork.filePath("second");
    SaveTable(first);
    StartOffer(first, TableNames());

    TQarvelRun saved = RunQarvel(WithSelection(Which(), {"--save-all", second}));
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    std::map<QString, QByteArray> before = FolderContents(first);
    std::map<QString, QByteArray> after = FolderContents(second);
    // Seven entries and index.json make eight files, so the empty entry must have a file of its
    // own too.
    EXPECT_EQ(before.size(), static_cast<std::size_t>(kTable.size()) + 1) << "the table and index.json";
    EXPECT_TRUE(before == after) << ReadFile(first + "/index.json").toStdString() << "\n"
                                 << ReadFile(second + "/index.json").toStdString();

    // Each name's bytes as the first save wrote them, through wl-paste.
    std::vector<QByteArray> files;
    // Only the bytes are kept, so the loop below shows that what wl-paste read is among the saved
    // files, not which file it belongs to. The checks by name after it settle that for the entries
    // most easily mixed up.
    for (const auto& [name, bytes] : before)
        if (name != "index.json")
            files.push_back(bytes);
    std::size_t large = 0;
    for (const QString& name : TableNames()) {
        SCOPED_TRACE(name.toStdString());
        QByteArray bytes = WlPaste(Which(), name);
        // Adds 1 when the comparison holds, so the total of 1 below means that exactly one entry
        // arrived at the full 64 MiB.
        large += bytes.size() == kLargeBytes;
        EXPECT_TRUE(std::find(files.begin(), files.end(), bytes) != files.end()) << bytes.size() << " bytes";
    }
    EXPECT_EQ(large, 1u);
    // These two names differ only in case and must stay separate entries with their own bytes,
    // both in the saved folder and in the offer.
    EXPECT_TRUE(WlPaste(Which(), "text/x-Case") == "upper");
    EXPECT_TRUE(WlPaste(Which(), "text/x-case") == "lower");
    EXPECT_TRUE(WlPaste(Which(), "application/x-qarvel-empty").isEmpty());

    // The offer ends, with 0, once another program takes the selection.
    WlCopy("text/plain", "taken", Which());
    ASSERT_TRUE(FOffer.waitForFinished(20000));
    EXPECT_EQ(FOffer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FOffer.exitCode(), 0) << FOffer.readAllStandardError().toStdString();
}

// Asks the selection's owner for type through data-control, asks times,
// and never reads the pipes, as a reader that hangs would.
class TStalledReader {
public:
    TStalledReader(TSelection which, const char* type, int asks = 1)
        : FConnection(TDataControlConnection::Open(nullptr, std::chrono::seconds(10)))
    {
        if (!FConnection)
            return;
        const TDataControlConnection& wayland = *FConnection;
        FDevice = GetDataDevice(wayland.Protocol(), wayland.Manager(), wayland.Seat());
        ListenToDevice(FDevice, kListener, this);
        if (!RoundTrip(wayland.Display(), std::chrono::seconds(10)))
            return;
        wl_proxy* offer = which == TSelection::Primary ? FPrimary : FClipboard;
        if (!offer)
            return;
        for (int ask = 0; ask < asks; ++ask) {
            int ends[2];
            if (pipe2(ends, O_CLOEXEC) != 0)
                return;
            ReceiveOffer(offer, type, ends[1]);
            close(ends[1]);
            FPipes.push_back({ends[0], POLLIN, 0});
        }
        wl_display_flush(wayland.Display());
        // Started once the owner has written the first bytes to the newest
        // pipe and written to or closed every other.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<pollfd> waiting = FPipes;
        bool newestWritten = false;
        while (!waiting.empty() && std::chrono::steady_clock::now() < until) {
            if (poll(waiting.data(), waiting.size(), 100) < 0)
                return;
            newestWritten = newestWritten || (waiting.back().fd == FPipes.back().fd && (waiting.back().revents & POLLIN));
            std::erase_if(waiting, [](const pollfd& pipe) { return pipe.revents != 0; });
        }
        FStarted = waiting.empty() && newestWritten;
    }
    ~TStalledReader()
    {
        for (const pollfd& pipe : FPipes)
            close(pipe.fd);
        for (wl_proxy* offer : FOffers)
            DestroyOffer(offer);
        if (FDevice)
            DestroyDataDevice(FDevice);
    }
    TStalledReader(const TStalledReader&) = delete;
    TStalledReader& operator=(const TStalledReader&) = delete;

    bool Started() const { return FStarted; }

private:
    // Every announced offer is kept, chosen or not, so that the destructor can destroy each one.
    static void DataOffer(void* data, wl_proxy*, wl_proxy* offer) { static_cast<TStalledReader*>(data)->FOffers.push_back(offer); }
    static void Selection(void* data, wl_proxy*, wl_proxy* offer) { static_cast<TStalledReader*>(data)->FClipboard = offer; }
    static void Primary(void* data, wl_proxy*, wl_proxy* offer) { static_cast<TStalledReader*>(data)->FPrimary = offer; }
    static void Finished(void*, wl_proxy*) {}
    // DataOffer, Selection and Primary share one signature, so the compiler would not notice if
    // they were swapped here.
    static constexpr TDataControlDeviceListener kListener = {DataOffer, Selection, Finished, Primary};

    std::unique_ptr<TDataControlConnection> FConnection;
    wl_proxy* FDevice = nullptr;
    std::vector<wl_proxy*> FOffers;
    wl_proxy* FClipboard = nullptr;
    wl_proxy* FPrimary = nullptr;
    std::vector<pollfd> FPipes;
    bool FStarted = false;
};

TEST_P(WaylandOffer, AReaderThatStopsMidTransferHoldsUpNoOne)
{
    QString folder = FWork.filePath("saved");
    SaveTable(folder);
    StartOffer(folder, TableNames());
    {
        // The block keeps the stalled transfer open while others read, the same large entry among
        // them; leaving it closes the pipe.
        TStalledReader stalled(Which(), "application/x-qarvel-large");
        ASSERT_TRUE(stalled.Started());
        EXPECT_EQ(WlPaste(Which(), "application/x-qarvel-large").size(), kLargeBytes);
        EXPECT_EQ(WlPaste(Which(), "application/x-qarvel-kib").size(), 5000);
        EXPECT_TRUE(WlPaste(Which(), "text/x-case") == "lower");
    }
    // The stalled reader went away mid-transfer: its broken pipe ends
    // nothing but that transfer.
    EXPECT_TRUE(WlPaste(Which(), "text/x-Case") == "upper");
    // Writing to a pipe without a reader raises SIGPIPE, which by default would have ended the
    // process.
    EXPECT_EQ(FOffer.state(), QProcess::Running) << FOffer.readAllStandardError().toStdString();
}

std::size_t OpenFiles(qint64 process) { return QDir(QString("/proc/%1/fd").arg(process)).entryList(QDir::NoDotAndDotDot | QDir::System).size(); }

// A reader that asks again and again and never reads holds at most
// kMaxWaylandTransfers of the owner's file descriptors, and the next reader
// is served.
TEST_P(WaylandOffer, AReaderThatAsksManyTimesHoldsABoundedNumberOfPipes)
{
    QString folder = FWork.filePath("saved");
    SaveTable(folder);
    StartOffer(folder, TableNames());
    std::size_t before = OpenFiles(FOffer.processId());
    {
        TStalledReader stalled(Which(), "application/x-qarvel-large", 3 * kMaxWaylandTransfers);
        ASSERT_TRUE(stalled.Started());
        EXPECT_LE(OpenFiles(FOffer.processId()), before + kMaxWaylandTransfers);
        EXPECT_EQ(WlPaste(Which(), "application/x-qarvel-large").size(), kLargeBytes);
    }
    EXPECT_EQ(FOffer.state(), QProcess::Running) << FOffer.readAllStandardError().toStdString();
}

// What readers ask while we serve: wl-paste's reader by name with the bytes it got,
// and a type we do not offer (wl-paste itself asks only for listed ones).
TEST_P(WaylandOffer, LogNamesTheReaderWhatItAskedForAndTheRefusal)
{
    QString folder = FWork.filePath("saved");
    {
        QProcess source;
        QStringList kib = {"application/x-qarvel-kib=bytes:5000"};
        StartWaylandSource(source, Which() == TSelection::Primary ? QStringList{"--primary"} + kib : kib);
        TQarvelRun saved = RunQarvel(WithSelection(Which(), {"--save-all", folder}));
        ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    }
    FOffer.start(QARVEL_PROGRAM, WithSelection(Which(), {"--offer", folder, "--log", "--json"}));
    ASSERT_TRUE(WaitUntil([&] { return WlPasteTypes(Which()) == QStringList{"application/x-qarvel-kib"}; },
                          std::chrono::seconds(30)))
        << FOffer.readAllStandardError().toStdString();
    EXPECT_EQ(WlPaste(Which(), "application/x-qarvel-kib").size(), 5000);
    { TStalledReader missing(Which(), "image/x-qarvel-missing"); }

    QByteArray log;
    auto logged = [&](const QByteArray& wanted) {
        return WaitUntil([&] { return (log += FOffer.readAllStandardOutput()).contains(wanted); },
                         std::chrono::seconds(20));
    };
    QByteArray served = Which() == TSelection::Primary ? "\"served\":\"primary\"" : "\"served\":\"clipboard\"";
    // wl-paste hands the pipe to a cat of its own, which is what reads it.
    EXPECT_TRUE(logged("\"format\":\"application/x-qarvel-kib\",\"outcome\":\"sent\",\"bytes\":5000"))
        << log.toStdString();
    EXPECT_TRUE(log.contains(served + ",\"requestor\":\"cat\",\"format\":\"application/x-qarvel-kib\"") ||
                log.contains(served + ",\"requestor\":\"wl-paste\",\"format\":\"application/x-qarvel-kib\""))
        << log.toStdString();
    EXPECT_TRUE(logged(",\"requestor\":\"qarvel_wayland_tests\",\"format\":\"image/x-qarvel-missing\","
                       "\"outcome\":\"not offered\""))
        << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Selections, WaylandOffer, testing::Values(TSelection::Clipboard, TSelection::Primary),
                         [](const testing::TestParamInfo<TSelection>& info) {
                             return info.param == TSelection::Primary ? "Primary" : "Clipboard";
                         });

// One way to spoil a saved folder: From is replaced by To in its index, and Message must then
// appear in the error output.
struct THostileFolder {
    const char* What;
    QByteArray From, To; // in index.json
    const char* Message;
};

// Found by googletest through the argument's namespace, so a failure shows the case's name instead
// of the struct's raw bytes.
void PrintTo(const THostileFolder& test, std::ostream* out) { *out << test.What; }

class WaylandOfferRefuses : public testing::TestWithParam<THostileFolder> {};

TEST_P(WaylandOfferRefuses, AFolderWaylandCannotCarryAndOffersNothing)
{
    EnsureApplication();
    QTemporaryDir work;
    QString folder = work.filePath("saved");
    {
        QProcess source;
        // The texts are 1 and 2 bytes long, so "size":2 in the Changed case matches the second
        // entry alone.
        StartWaylandSource(source, {"application/x-one=text:1", "application/x-two=text:22"});
        TQarvelRun saved = RunQarvel({"--save-all", folder});
        ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    }
    QByteArray index = ReadFile(folder + "/index.json");
    // Replacing text that isn't there would change nothing and leave a valid folder, so a change
    // in the index's layout is caught here.
    ASSERT_TRUE(index.contains(GetParam().From)) << index.toStdString();
    QFile out(folder + "/index.json");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(index.replace(GetParam().From, GetParam().To));
    out.close();

    // Puts a known value on the clipboard; finding it again at the end shows that the refused
    // offer never took the selection.
    WlCopy("text/plain", "before");
    TQarvelRun offer = RunQarvel({"--offer", folder});
    EXPECT_EQ(offer.code, 1);
    EXPECT_TRUE(offer.err.contains("Nothing was offered")) << offer.err.toStdString();
    EXPECT_TRUE(offer.err.contains(GetParam().Message)) << offer.err.toStdString();
    EXPECT_TRUE(WlPaste(TSelection::Clipboard, "text/plain") == "before");
}

// NotUtf8 adds name bytes ending in ff, a byte that never occurs in UTF-8. Changed lists 3 bytes
// for a file that still holds 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaylandOfferRefuses,
    testing::Values(THostileFolder{"NotUtf8", "\"name\":\"application/x-two\"",
                                   "\"name\":\"application/x-two\",\"name_bytes\":\"6170706cff\"",
                                   "has a name that is not UTF-8"},
                    THostileFolder{"Changed", "\"size\":2", "\"size\":3", "holds 2 bytes, not the 3 listed"}),
    [](const testing::TestParamInfo<THostileFolder>& info) { return std::string(info.param.What); });

// The window's process owns the clipboard through data-control, without
// the focus, until a newer offer replaces its entries or it goes.
TEST(WaylandSavedOffer, ServesUntilReplacedAndEndsWithTheWindow)
{
    EnsureApplication();
    {
        TQtSavedOffer offer;
        offer.Offer({SavedEntry("application/x-qarvel-one", "1"), SavedEntry("text/x-qarvel-two", "22")});
        EXPECT_EQ(WlPasteTypes(TSelection::Clipboard), QStringList({"application/x-qarvel-one", "text/x-qarvel-two"}));
        EXPECT_TRUE(WlPaste(TSelection::Clipboard, "text/x-qarvel-two") == "22");

        // 3 MiB doesn't fit into a pipe at once, so this entry can't be served in a single write.
        offer.Offer({SavedEntry("application/x-qarvel-next", std::string(3 << 20, 'n'))});
        EXPECT_EQ(WlPasteTypes(TSelection::Clipboard), QStringList{"application/x-qarvel-next"});
        EXPECT_TRUE(WlPaste(TSelection::Clipboard, "application/x-qarvel-next") == QByteArray(3 << 20, 'n'));

        // A name Wayland cannot carry: refused, and the offer before stays.
        EXPECT_THROW(offer.Offer({SavedEntry("text/x-\xff", "x")}), ESavedFolder);
        EXPECT_EQ(WlPasteTypes(TSelection::Clipboard), QStringList{"application/x-qarvel-next"});
    }
    // The offer's destructor ran at the end of the block, but the compositor and wl-paste may see
    // that a little later, hence the wait.
    EXPECT_TRUE(WaitUntil([] { return WlPasteTypes(TSelection::Clipboard).isEmpty(); }));
}

} // namespace
