// `qarvel --offer` on X11: an owner of the tests' own offers a table of
// entries, `--save-all` saves them, `--offer` offers the folder, and a second
// `--save-all` must give the same folder; xclip reads every entry's bytes; a
// requestor that stalls in an INCR transfer holds up no one; hostile folders
// offer nothing.
#include "QtTestProcess.h"
#include "QtTestSupport.h"
#include "X11TestOwner.h"
#include "core/OfficeTargetName.h"

#include "qt/x11/XcbReply.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>

#include <cctype>
#include <functional>
#include <map>

namespace {

// Seven is odd, so i * 7 alone would repeat every 256 bytes; i / 4099 adds one more for each
// further 4099 bytes, so chunks of a power-of-two size do not all look alike. Byte 4099 is 28693 +
// 1 = 28694, which masks to 22, where i * 7 alone gives 21.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 4099) & 0xFF);
    return bytes;
}

// 64 MiB, built on the first call and kept, because the table, which is built anew on each call,
// and the comparisons all use the same bytes.
const QByteArray& Large()
{
    static const QByteArray large = Pattern(qsizetype{64} << 20);
    return large;
}

const std::string& kOfficeTarget = kOfficeDescriptorTarget;

// The order is part of the tests: a saved index puts TARGETS at 0, so application/x-shorts is
// entry 4, and the office target must stay last for Table().back(). "Case" and "case" must end up
// in two files. Values with zero bytes in them pass their length, since a QByteArray made from a
// plain literal stops at the first zero.
std::vector<TOwnerTarget> Table()
{
    return {
        {"empty", TOwnerAnswer::Bytes, ""},
        {"one", TOwnerAnswer::Bytes, "1"},
        {"UTF8_STRING", TOwnerAnswer::Bytes, "caf\xc3\xa9"},
        {"application/x-shorts", TOwnerAnswer::Units16, QByteArray("\x01\x02\xfe\xff\x00\x80", 6), "SHORTS"},
        {"application/x-longs", TOwnerAnswer::Units32, QByteArray("\x01\x02\x03\x04\xff\xff\xff\x7f", 8), "LONGS"},
        {"application/x-large", TOwnerAnswer::Incr, Large()},
        {"Case", TOwnerAnswer::Bytes, "upper"},
        {"case", TOwnerAnswer::Bytes, "lower"},
        {"not-utf8-\xff\xfe", TOwnerAnswer::Bytes, "name that is not UTF-8"},
        {kOfficeTarget, TOwnerAnswer::Bytes, QByteArray("\x01\x00\x00\x00<descriptor/>", 17)},
    };
}

// xclip run through the shell, so a target whose name is not UTF-8 reaches
// it as its bytes.
QByteArray XclipReadBytes(const QByteArray& target)
{
    // Each byte becomes a backslash and three octal digits, 'a' as \141 and 0xFF as \377, so the
    // command itself is plain ASCII and the shell's printf restores the bytes. Without the cast to
    // unsigned char, a signed char above 0x7F would be formatted as a negative number.
    QString escaped;
    for (char c : target)
        escaped += QString("\\%1").arg(static_cast<unsigned char>(c), 3, 8, QChar('0'));
    return RunTool("sh", {"-c", "exec xclip -o -selection clipboard -t \"$(printf '" + escaped + "')\""});
}

// The target's name as the owner gave it, from the most exact field present: name_bytes is hex,
// for a name that JSON text cannot hold; wire_name is the whole name where name may be cut to 255
// characters.
QByteArray EntryName(const QJsonObject& entry)
{
    if (entry.contains("name_bytes"))
        return QByteArray::fromHex(entry["name_bytes"].toString().toLatin1());
    return entry[entry.contains("wire_name") ? "wire_name" : "name"].toString().toUtf8();
}

class QtOffer : public testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    void TearDown() override
    {
        // Another owner ends the offer.
        XclipOffer("text/plain", "done");
        // The state is checked first because waitForFinished also returns false for a process that
        // is not running, as in tests that start no offer or have already seen it end. The kill is
        // only for an offer still running after 20 seconds; the wait below then collects it.
        if (FOffer.state() != QProcess::NotRunning && !FOffer.waitForFinished(20000))
            FOffer.kill();
        FOffer.waitForFinished();
    }

    // Saves what the tests' own owner offers into folder.
    void SaveTable(const QString& folder)
    {
        // The owner lives only as long as this function, so once it returns the table exists just
        // as files in the folder.
        TX11TestOwner owner(Table());
        ASSERT_TRUE(owner.Owns());
        TQarvelRun saved = RunQarvel({"--save-all", folder});
        ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    }

    // Starts offering folder and waits until it is the clipboard's owner,
    // offering target.
    void StartOffer(const QString& folder, const QString& target = "application/x-large")
    {
        // Only standard output is discarded; standard error stays readable for the failure
        // messages here and in the tests.
        FOffer.setStandardOutputFile(QProcess::nullDevice());
        FOffer.start(QARVEL_PROGRAM, {"--offer", folder});
        // The process needs time to take the clipboard, so its targets are polled. The target has
        // to be one that no other owner offers at that moment, or the wait could end too early; a
        // folder not saved from Table() needs its own target named.
        ASSERT_TRUE(WaitUntil([&] { return XclipTargets().contains(target); }, std::chrono::seconds(30)))
            << FOffer.readAllStandardError().toStdString();
    }

    QTemporaryDir FWork;
    QProcess FOffer;
};

TEST_F(QtOffer, SaveOfferSaveGivesTheSameFolderAndXclipReadsEveryEntry)
{
    QString first = FWork.filePath("first");
    QString second = FWork.filePath("second");
    SaveTable(first);
    StartOffer(first);

    TQarvelRun saved = RunQarvel({"--save-all", second});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    EXPECT_TRUE(XclipTargets().contains(QString::fromStdString(kOfficeTarget))) << "offered whole";
    // Maps from file name to bytes, so the comparison below covers missing, added and renamed
    // files as well as changed contents.
    std::map<QString, QByteArray> before = FolderContents(first);
    std::map<QString, QByteArray> after = FolderContents(second);
    EXPECT_EQ(before.size(), Table().size() + 2) << "TARGETS, the table and index.json";
    EXPECT_TRUE(before == after) << ReadFile(first + "/index.json").toStdString() << "\n"
                                 << ReadFile(second + "/index.json").toStdString();

    QJsonArray index = QJsonDocument::fromJson(before["index.json"]).object()["formats"].toArray();
    for (const QJsonValue& value : index) {
        QJsonObject entry = value.toObject();
        // xclip hands 32-bit items on as Xlib's longs; it prints atoms by name.
        if (entry["unit"].toInt() == 32 && entry["xtype"].toString() != "ATOM")
            continue;
        QByteArray name = EntryName(entry);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(XclipReadBytes(name) == before[entry["file"].toString()]);
    }
    // Entries 0 to 3 are TARGETS, empty, one and UTF8_STRING. The type and unit are checked here
    // because xclip's output, compared above, shows only the bytes.
    QJsonObject shorts = index[4].toObject();
    EXPECT_EQ(shorts["name"].toString(), "application/x-shorts");
    EXPECT_EQ(shorts["xtype"].toString(), "SHORTS");
    EXPECT_EQ(shorts["unit"].toInt(), 16);

    // The offer ends, with 0, once another program takes the clipboard.
    XclipOffer("text/plain", "taken");
    // The exit status and code mean something only after the process has ended, so a timeout stops
    // the test here.
    ASSERT_TRUE(FOffer.waitForFinished(20000));
    EXPECT_EQ(FOffer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FOffer.exitCode(), 0) << FOffer.readAllStandardError().toStdString();
}

// The list's text is the name cut to 255 characters; the command line
// finds, and JSON gives, the whole name.
TEST_F(QtOffer, ALongTargetIsDumpedByItsWholeNameAndListedWithIt)
{
    TX11TestOwner owner(Table());
    ASSERT_TRUE(owner.Owns());
    const QString whole = QString::fromStdString(kOfficeTarget);
    TQarvelRun dumped = RunQarvel({"--dump", whole});
    ASSERT_EQ(dumped.code, 0) << dumped.err.toStdString();
    EXPECT_TRUE(dumped.out == Table().back().Bytes);

    TQarvelRun listed = RunQarvel({"--list", "--json"});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    QJsonArray formats = QJsonDocument::fromJson(listed.out).object()["formats"].toArray();
    bool found = false;
    for (const QJsonValue& value : formats) {
        QJsonObject entry = value.toObject();
        // Matched by the whole name, since the cut one is what is being checked.
        if (entry["wire_name"].toString() != whole)
            continue;
        found = true;
        EXPECT_EQ(entry["name"].toString(), whole.left(255));
    }
    EXPECT_TRUE(found) << listed.out.toStdString();
}

// A real Qt program's clipboard holds SAVE_TARGETS, which Qt answers with
// no property at all.
TEST_F(QtOffer, AFolderSavedFromAQtProgramIsOfferedBack)
{
    QString folder = FWork.filePath("saved");
    {
        // The source must be alive while its clipboard is saved and gone before the offer starts;
        // otherwise StartOffer could see the target from the source and not from the offer.
        QProcess source;
        ASSERT_TRUE(StartTestSource(source, QStringList{"clipboard"} +
                                                WriteTypes(FWork.path(), {{"application/x-qarvel-qt", "from Qt"}})));
        TQarvelRun saved = RunQarvel({"--save-all", folder});
        source.kill();
        source.waitForFinished();
        ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    }
    // Makes sure the folder really holds the entry this test is about; without it the offer below
    // would prove nothing about SAVE_TARGETS.
    ASSERT_TRUE(ReadFile(folder + "/index.json").contains("\"SAVE_TARGETS\""));
    StartOffer(folder, "application/x-qarvel-qt");
    EXPECT_TRUE(XclipRead("application/x-qarvel-qt") == "from Qt");
}

// Asks for target and reads no further than the INCR header, as a requestor
// that hangs would.
class TStalledRequestor {
public:
    // Uses a connection of its own and a 1x1 window that is never mapped, which only serves to
    // receive the property and the owner's notification. The constructor returns once the owner
    // has answered or after about 10 seconds; Started() tells whether the answer was an INCR
    // header.
    explicit TStalledRequestor(const char* target)
    {
        FConnection = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        FWindow = xcb_generate_id(FConnection);
        std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_atom_t property = InternAtom(FConnection, "QARVEL_STALL");
        xcb_convert_selection(FConnection, FWindow, InternAtom(FConnection, "CLIPBOARD"),
                              InternAtom(FConnection, target), property, XCB_CURRENT_TIME);
        xcb_flush(FConnection);
        xcb_atom_t incr = InternAtom(FConnection, "INCR");
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!FStarted && std::chrono::steady_clock::now() < until) {
            auto event = Adopt(xcb_poll_for_event(FConnection));
            if (!event) {
                pollfd ready{xcb_get_file_descriptor(FConnection), POLLIN, 0};
                // Waits at most 100 ms at a time, so the deadline is looked at even if no event
                // comes.
                poll(&ready, 1, 100);
                continue;
            }
            // The top bit marks events sent by another client, as the owner's SelectionNotify is,
            // so it is masked off before comparing. Property events that come earlier are passed
            // over.
            if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                continue;
            // The delete argument is 0: under INCR, deleting the property is what asks the owner
            // for the first chunk, so leaving it there stalls the transfer. Only the type is
            // needed, hence a length of 1. A refused request leaves no property, and its type then
            // does not match.
            auto reply = Adopt(xcb_get_property_reply(
                FConnection, xcb_get_property(FConnection, 0, FWindow, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
                nullptr));
            FStarted = reply && reply->type == incr;
            break;
        }
    }
    // The connection stays open until here, so the transfer remains stalled for the object's whole
    // life. Copying is deleted because two objects would disconnect the same connection.
    ~TStalledRequestor() { xcb_disconnect(FConnection); }
    TStalledRequestor(const TStalledRequestor&) = delete;
    TStalledRequestor& operator=(const TStalledRequestor&) = delete;

    bool Started() const { return FStarted; }

private:
    xcb_connection_t* FConnection;
    xcb_window_t FWindow;
    bool FStarted = false;
};

TEST_F(QtOffer, ARequestorThatStopsMidIncrHoldsUpNoOne)
{
    QString folder = FWork.filePath("saved");
    SaveTable(folder);
    StartOffer(folder);
    // Must outlive both reads below, which ask for the stalled target itself and then for a small
    // one. It is gone before TearDown ends the offer.
    TStalledRequestor stalled("application/x-large");
    ASSERT_TRUE(stalled.Started());
    EXPECT_TRUE(XclipRead("application/x-large") == Large());
    EXPECT_TRUE(XclipRead("one") == "1");
}

// One way to spoil a good folder: what becomes the test's name, spoil changes the saved files, and
// message must appear in the program's error output.
struct THostileFolder {
    std::string what;
    std::function<void(const QString& folder)> spoil;
    std::string message;
};

void Rewrite(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

// The text must be found first; otherwise a change in how the index is written would turn the edit
// into nothing and leave the folder good.
void EditIndex(const QString& folder, const QByteArray& from, const QByteArray& to)
{
    QByteArray index = ReadFile(folder + "/index.json");
    ASSERT_TRUE(index.contains(from));
    Rewrite(folder + "/index.json", index.replace(from, to));
}

class QtOfferRefuses : public QtOffer, public testing::WithParamInterface<THostileFolder> {};

TEST_P(QtOfferRefuses, AHostileFolderAndOffersNothing)
{
    QString folder = FWork.filePath("saved");
    {
        TX11TestOwner owner({{"one", TOwnerAnswer::Bytes, "1"}, {"two", TOwnerAnswer::Bytes, "22"}});
        ASSERT_TRUE(owner.Owns());
        TQarvelRun saved = RunQarvel({"--save-all", folder});
        ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    }
    GetParam().spoil(folder);
    // A known clipboard put in place after the save; reading it back unchanged at the end shows
    // that the refused offer never took ownership.
    XclipOffer("text/plain", "before");
    TQarvelRun offer = RunQarvel({"--offer", folder});
    EXPECT_EQ(offer.code, 1);
    EXPECT_TRUE(offer.err.contains("Nothing was offered")) << offer.err.toStdString();
    EXPECT_TRUE(offer.err.contains(QByteArray::fromStdString(GetParam().message))) << offer.err.toStdString();
    EXPECT_TRUE(XclipRead("text/plain") == "before");
}

// Messages count entries from 1 with TARGETS first, so "two" is entry 3. "longer" changes the size
// from 2 bytes to 3, while "changed" keeps 2 bytes, so that only the hash can tell.
INSTANTIATE_TEST_SUITE_P(
    Cases, QtOfferRefuses,
    testing::Values(
        THostileFolder{"truncated", [](const QString& f) { Rewrite(f + "/index.json", ReadFile(f + "/index.json").left(60)); },
                       "not well-formed"},
        THostileFolder{"missing", [](const QString& f) { QFile::remove(f + "/two.bin"); },
                       "entry 3 \"two\" (file \"two.bin\") is missing"},
        THostileFolder{"longer", [](const QString& f) { Rewrite(f + "/two.bin", "223"); }, "holds 3 bytes, not the 2"},
        THostileFolder{"changed", [](const QString& f) { Rewrite(f + "/two.bin", "23"); }, "does not match its SHA-256"},
        THostileFolder{"dot dot", [](const QString& f) { EditIndex(f, "\"file\":\"two.bin\"", "\"file\":\"../two.bin\""); },
                       "is not a plain file name"},
        THostileFolder{"absolute", [](const QString& f) { EditIndex(f, "\"file\":\"two.bin\"", "\"file\":\"/etc/passwd\""); },
                       "is not a plain file name"},
        THostileFolder{"link out", [](const QString& f) {
                           // The same bytes, but beside the folder.
                           Rewrite(f + "/../outside.bin", "22");
                           // QFile::link does not replace an existing file, so the saved one has
                           // to go first. Size and hash still match through the link, which leaves
                           // only where it leads as a reason to refuse.
                           QFile::remove(f + "/two.bin");
                           QFile::link(f + "/../outside.bin", f + "/two.bin");
                       }, "is a link that leads out of the folder"}),
    [](const testing::TestParamInfo<THostileFolder>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "dot dot"
        // becomes dot_dot. The results must also differ from each other.
        std::string name;
        for (char c : info.param.what)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
