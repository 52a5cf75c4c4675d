// The ext-data-control-v1 path, which no compositor here offers, against
// the tests' own Wayland server: the reader in this process, and the
// program's command line on Qt's Wayland platform. Needs no compositor and
// no X display.
#include "BytePattern.h"
#include "DataControlServer.h"
#include "QtTestSupport.h"
#include "inspect/GlobalDataObject.h"
#include "qt/wayland/WaylandSelectionReader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <ostream>

namespace {

// Text, nothing, one byte, several MiB with NULs: in an order no sort gives.
const std::vector<TServedType>& ClipboardTypes()
{
    static const std::vector<TServedType> types = {
        {"text/plain;charset=utf-8", "Grüße vom Clipboard"},
        {"application/x-qarvel-empty", ""},
        {"application/x-qarvel-one", std::string(1, '\0')},
        {"application/x-qarvel-large", BytePattern(6 * 1024 * 1024, 1)},
        {"text/html", "<b>bold</b>"},
    };
    return types;
}

const std::vector<TServedType>& PrimaryTypes()
{
    static const std::vector<TServedType> types = {
        {"UTF8_STRING", "selected words"},
        {"application/x-qarvel-one", "\xff"},
        {"application/octet-stream", BytePattern(3 * 1024 * 1024 + 7, 2)},
    };
    return types;
}

struct TSelectionCase {
    const char* Name;
    TSelection Which;
    const std::vector<TServedType>& (*Types)();
};

const TSelectionCase kSelectionCases[] = {
    {"Clipboard", TSelection::Clipboard, ClipboardTypes},
    {"Primary", TSelection::Primary, PrimaryTypes},
};

void PrintTo(const TSelectionCase& test, std::ostream* out) { *out << test.Name; }

std::string CaseName(const testing::TestParamInfo<TSelectionCase>& info) { return info.param.Name; }

// Both selections set, each with types of its own.
void OfferBoth(TDataControlServer& server)
{
    server.Offer(TSelection::Clipboard, ClipboardTypes());
    server.Offer(TSelection::Primary, PrimaryTypes());
}

std::unique_ptr<TWaylandSelectionReader> OpenReader(const TDataControlServer& server)
{
    auto reader = TWaylandSelectionReader::Open(server.SocketPath().c_str());
    if (reader) {
        EXPECT_EQ(reader->Protocol(), "ext_data_control_manager_v1 1");
    }
    return reader;
}

std::vector<std::shared_ptr<TDropFormatInfo>> ReadEntries(TWaylandSelectionReader& reader, TSelection which,
                                                          TTransferControl& control)
{
    TComRef<IDataObject> data = reader.Read(which, control).Data;
    EXPECT_TRUE(data) << "the read gave nothing";
    return data ? Inspect(data.Get()) : std::vector<std::shared_ptr<TDropFormatInfo>>{};
}

// The rows are the served types in order, each with its exact bytes.
void ExpectServed(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries, const std::vector<TServedType>& types)
{
    ASSERT_EQ(entries.size(), types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i].Type);
        EXPECT_EQ(entries[i]->FormatName(), types[i].Type);
        EXPECT_EQ(entries[i]->FailureText(), "");
        QByteArray bytes = QtEntryBytes(*entries[i]);
        EXPECT_TRUE(bytes == QByteArray::fromStdString(types[i].Bytes)) << bytes.size() << " bytes";
    }
}

// Ends a pending watch however the test ends, before its thread is joined.
struct TCancelOnExit {
    TTransferControl& Control;
    ~TCancelOnExit() { Control.Cancelled = true; }
};

class ExtDataControlReader : public testing::TestWithParam<TSelectionCase> {};

TEST_P(ExtDataControlReader, RowsAreTheOfferedTypesInOrderWithTheirBytes)
{
    TDataControlServer server;
    OfferBoth(server);
    auto reader = OpenReader(server);
    ASSERT_TRUE(reader);
    TTransferControl control;
    ExpectServed(ReadEntries(*reader, GetParam().Which, control), GetParam().Types());
}

// A selection nobody holds is an empty list, not a failure.
TEST_P(ExtDataControlReader, NoSelectionIsAnEmptyList)
{
    TDataControlServer server;
    auto reader = OpenReader(server);
    ASSERT_TRUE(reader);
    TTransferControl control;
    EXPECT_TRUE(ReadEntries(*reader, GetParam().Which, control).empty());
}

INSTANTIATE_TEST_SUITE_P(Selections, ExtDataControlReader, testing::ValuesIn(kSelectionCases), CaseName);

// A type never written fails at its own deadline; the others keep their bytes.
TEST(ExtDataControlReaderStall, AStallingTypeTimesOutAlone)
{
    TDataControlServer server;
    server.Offer(TSelection::Clipboard, {{"text/plain", "before"},
                                         {"application/x-qarvel-stalls", "", true},
                                         {"application/x-qarvel-large", BytePattern(2 * 1024 * 1024, 3)},
                                         {"text/html", "after"}});
    auto reader = OpenReader(server);
    ASSERT_TRUE(reader);
    TTransferControl control;
    control.StallDeadline = std::chrono::milliseconds(300);
    auto entries = ReadEntries(*reader, TSelection::Clipboard, control);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(QtEntryBytes(*entries[0]), QByteArray("before"));
    EXPECT_EQ(entries[1]->FormatName(), "application/x-qarvel-stalls");
    EXPECT_EQ(entries[1]->Size(), 0);
    EXPECT_EQ(entries[1]->FailureText(), "the owner sent nothing before its deadline");
    EXPECT_TRUE(QtEntryBytes(*entries[2]) == QByteArray::fromStdString(BytePattern(2 * 1024 * 1024, 3)));
    EXPECT_EQ(QtEntryBytes(*entries[3]), QByteArray("after"));
}

// The rows come as soon as the offer's types are known, and each entry as
// it ends, the stalled one with why; every entry has the time it took.
TEST(ExtDataControlReaderStall, RowsAreListedFirstAndEachEntryArrivesWithItsTime)
{
    TDataControlServer server;
    server.Offer(TSelection::Clipboard,
                 {{"text/plain", "first"}, {"application/x-qarvel-stalls", "", true}, {"text/html", "last"}});
    auto reader = OpenReader(server);
    ASSERT_TRUE(reader);
    TTransferControl control;
    control.StallDeadline = std::chrono::milliseconds(300);
    TListingRecord record(control);
    auto entries = ReadEntries(*reader, TSelection::Clipboard, control);

    EXPECT_FALSE(record.ArrivedBeforeListed);
    EXPECT_EQ(record.ListedNames, (std::vector<std::string>{"text/plain", "application/x-qarvel-stalls", "text/html"}));
    EXPECT_EQ(record.ListedWaiting, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(record.Arrived, (std::vector<std::size_t>{0, 1, 2}));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(QtEntryBytes(*entries[0]), QByteArray("first"));
    EXPECT_EQ(entries[1]->FailureText(), "the owner sent nothing before its deadline");
    EXPECT_EQ(QtEntryBytes(*entries[2]), QByteArray("last"));
    for (const auto& entry : entries)
        EXPECT_TRUE(entry->Took().has_value()) << entry->FormatName();
}

// Each change is told once, for the selection that changed; a read then
// gives the new offer.
TEST(ExtDataControlReaderWatch, EachChangeIsToldOnce)
{
    TDataControlServer server;
    server.Offer(TSelection::Clipboard, {{"text/x-qarvel-start", "start"}});
    auto reader = OpenReader(server);
    ASSERT_TRUE(reader);
    TTransferControl control;
    std::future<std::optional<TSelection>> change;
    TCancelOnExit cancel{control};
    auto waitForChange = [&] {
        return std::async(std::launch::async, [&] { return reader->WaitForChange(control); });
    };
    change = waitForChange();
    // The watch's device is told the selections as they are: no change yet.
    ASSERT_TRUE(WaitUntil([&] { return server.Devices() == 1; }));
    const std::vector<TServedType> changed = {{"text/x-qarvel-changed", "changed"}, {"application/x-qarvel-empty", ""}};
    server.Offer(TSelection::Clipboard, changed);
    ASSERT_EQ(change.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(change.get(), TSelection::Clipboard);

    // A change told twice would come before this one.
    change = waitForChange();
    server.Offer(TSelection::Primary, {{"text/x-qarvel-marker", "marker"}});
    ASSERT_EQ(change.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(change.get(), TSelection::Primary);

    control.Cancelled = true;
    EXPECT_EQ(reader->WaitForChange(control), std::nullopt);
    control.Cancelled = false;
    ExpectServed(ReadEntries(*reader, TSelection::Clipboard, control), changed);
}

TEST(ExtDataControlReaderAbsent, NoDataControlNoReader)
{
    TDataControlServer server(false);
    server.Offer(TSelection::Clipboard, ClipboardTypes());
    EXPECT_FALSE(TWaylandSelectionReader::Open(server.SocketPath().c_str()));
}

// One offer of more types than a read lists gives the first ones, as X11
// does, each by its name. (Short names: the server announces them all at
// once, and a socket they overfill ends the connection, whoever reads.)
TEST(ExtDataControlReaderBound, AnOfferOfMoreTypesThanAReadListsGivesTheFirstByTheirNames)
{
    std::vector<TServedType> types;
    for (std::size_t at = 0; at < kMaxReadEntries + 64; ++at)
        types.push_back({"t/" + std::to_string(at), "t"});
    TDataControlServer server;
    server.Offer(TSelection::Clipboard, types);
    auto reader = OpenReader(server);
    ASSERT_TRUE(reader);
    TTransferControl control;
    auto entries = ReadEntries(*reader, TSelection::Clipboard, control);
    ASSERT_EQ(entries.size(), kMaxReadEntries);
    for (std::size_t at = 0; at < entries.size(); at += 1023) {
        EXPECT_EQ(entries[at]->FormatName(), types[at].Type);
        EXPECT_EQ(QtEntryBytes(*entries[at]), QByteArray("t"));
    }
    EXPECT_EQ(entries.back()->FormatName(), types[kMaxReadEntries - 1].Type);
}

// The program on Qt's Wayland platform, connected to the server alone.
class ExtDataControlProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "qarvel_ext_data_control_tests";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    void Start(QProcess& program, const TDataControlServer& server, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "wayland");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(server.RuntimeDir()));
        environment.insert("WAYLAND_DISPLAY", QString::fromStdString(server.SocketName()));
        // Qt's allocations that live until exit are not ours to report.
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        program.setProcessEnvironment(environment);
        program.start(QARVEL_PROGRAM, arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // Runs the program to its end: its exit code, output and errors.
    int Run(const TDataControlServer& server, const QStringList& arguments, QByteArray& out, QByteArray& err)
    {
        QProcess program;
        Start(program, server, arguments);
        EXPECT_TRUE(program.waitForFinished(60000));
        out = program.readAllStandardOutput();
        err = program.readAllStandardError();
        return program.exitCode();
    }
};

// The formats of one JSON line, as name and size.
QJsonArray Formats(const QByteArray& line)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return document.object()["formats"].toArray();
}

QString Sha256(const std::string& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex());
}

// Every row: the served type, its size, no error, and (watching) the
// SHA-256 of its bytes.
void ExpectServedJson(const QJsonArray& formats, const std::vector<TServedType>& types, bool withHashes)
{
    ASSERT_EQ(formats.size(), static_cast<qsizetype>(types.size()));
    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i].Type);
        QJsonObject format = formats[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(format["name"].toString().toStdString(), types[i].Type);
        EXPECT_EQ(format["size"].toInteger(), static_cast<qint64>(types[i].Bytes.size()));
        EXPECT_FALSE(format.contains("error"));
        if (withHashes) {
            EXPECT_EQ(format["sha256"].toString(), Sha256(types[i].Bytes));
        }
    }
}

class ExtDataControlList : public ExtDataControlProgram, public testing::WithParamInterface<TSelectionCase> {};

TEST_P(ExtDataControlList, ListJsonIsTheOfferedTypes)
{
    TDataControlServer server;
    OfferBoth(server);
    QStringList arguments{"--list", "--json"};
    if (GetParam().Which == TSelection::Primary)
        arguments << "--primary";
    QByteArray out, err;
    EXPECT_EQ(Run(server, arguments, out, err), 0) << err.toStdString();
    QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(lines[0]).object()["selection"].toString(),
              GetParam().Which == TSelection::Primary ? "primary" : "clipboard");
    ExpectServedJson(Formats(lines[0]), GetParam().Types(), false);
}

INSTANTIATE_TEST_SUITE_P(Selections, ExtDataControlList, testing::ValuesIn(kSelectionCases), CaseName);

// --watch --json prints the clipboard at start and once per change, with
// each row's SHA-256. The last change is only a marker: once it is printed,
// a change told twice before it would be printed too.
TEST_F(ExtDataControlProgram, WatchPrintsEachChangeOnce)
{
    TDataControlServer server;
    server.Offer(TSelection::Clipboard, {{"text/x-qarvel-start", "start"}});
    QProcess watch;
    Start(watch, server, {"--watch", "--json"});
    QByteArray out;
    auto printed = [&](const char* what) { return (out += watch.readAllStandardOutput()).contains(what); };
    ASSERT_TRUE(WaitUntil([&] { return printed("text/x-qarvel-start"); }, std::chrono::seconds(60))) << out.toStdString();
    // The first read had a device of its own; the watch has the next. A
    // change before the watch has its device would be its first state.
    ASSERT_TRUE(WaitUntil([&] { return server.DevicesMade() >= 2 && server.Devices() >= 1; }));

    server.Offer(TSelection::Clipboard, ClipboardTypes());
    ASSERT_TRUE(WaitUntil([&] { return printed("application/x-qarvel-large"); }, std::chrono::seconds(60)))
        << out.toStdString();
    server.Offer(TSelection::Primary, {{"text/x-qarvel-elsewhere", "not watched"}});
    server.Offer(TSelection::Clipboard, {{"text/x-qarvel-marker", "marker"}});
    ASSERT_TRUE(WaitUntil([&] { return printed("text/x-qarvel-marker"); }, std::chrono::seconds(60)))
        << out.toStdString();
    watch.kill();
    watch.waitForFinished();

    QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << out.toStdString();
    ExpectServedJson(Formats(lines[0]), {{"text/x-qarvel-start", "start"}}, true);
    ExpectServedJson(Formats(lines[1]), ClipboardTypes(), true);
    ExpectServedJson(Formats(lines[2]), {{"text/x-qarvel-marker", "marker"}}, true);
}

// Without data-control the program says it cannot know what the clipboard
// holds (no window of it has the focus), rather than listing nothing.
TEST_F(ExtDataControlProgram, NoDataControlIsAClearError)
{
    TDataControlServer server(false);
    server.Offer(TSelection::Clipboard, ClipboardTypes());
    QByteArray out, err;
    EXPECT_NE(Run(server, {"--list", "--json"}, out, err), 0);
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    EXPECT_TRUE(err.contains("The clipboard could not be read: Qarvel cannot know what the clipboard holds now"))
        << err.toStdString();
}

} // namespace
