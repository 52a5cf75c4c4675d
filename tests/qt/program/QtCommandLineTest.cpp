// The real `qarvel` run from a shell: --list, --dump, --decode, --save-all, --watch
// and --primary against clipboards that xclip and the tests' own source
// own, and the exit codes of what goes wrong.
#include "QtTestProcess.h"
#include "QtTestSupport.h"
#include "X11TestOwner.h"

#include "qt/x11/XcbReply.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names and sizes of a --list --json line.
QList<QPair<QString, qint64>> Formats(const QByteArray& line)
{
    // Text that is not a JSON object gives an empty list, not an error, so callers that compare
    // two lists should know that one of them has entries.
    QList<QPair<QString, qint64>> formats;
    for (const QJsonValue& format : QJsonDocument::fromJson(line).object().value("formats").toArray())
        formats.append({format["name"].toString(), static_cast<qint64>(format["size"].toDouble())});
    return formats;
}

// What xclip says the clipboard holds: each target and the size of its bytes.
QList<QPair<QString, qint64>> XclipFormats()
{
    // Keeps the order in which xclip lists the targets; comparing with it checks the order of the
    // rows as well as names and sizes.
    QList<QPair<QString, qint64>> formats;
    for (const QString& target : XclipTargets())
        formats.append({target, XclipRead(target).size()});
    return formats;
}

// The last entry needs its explicit length: it begins with a NUL, at which a plain string
// constructor would stop and leave it empty. Its NUL and 0xFF bytes show whether binary data
// passes through unchanged.
const QList<QPair<QString, QByteArray>> kTypes = {
    {"text/plain", "plain text"},
    {"text/html", "<p>html</p>"},
    {"application/x-qarvel-a", QByteArray("\0\1\2\377", 4)},
};

class QtCommandLine : public testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    // Stops the source so that it does not go on owning the clipboard in the next test. Tests that
    // use XclipOffer never start it, and for them both calls do nothing.
    void TearDown() override
    {
        FSource.kill();
        FSource.waitForFinished();
    }
    void OwnClipboard()
    {
        ASSERT_TRUE(StartTestSource(FSource, QStringList{"clipboard"} + WriteTypes(FFolder.path(), kTypes)));
    }

    // Declared before the process, so it is destroyed after it: the folder handed to the source
    // outlives the source.
    QTemporaryDir FFolder;
    QProcess FSource;
};

TEST_F(QtCommandLine, ListJsonIsWhatXclipReads)
{
    OwnClipboard();
    TQarvelRun run = RunQarvel({"--list", "--json"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // One newline in all: a script can read the whole reply as a single line.
    EXPECT_EQ(run.out.count('\n'), 1);
    EXPECT_TRUE(QJsonDocument::fromJson(run.out).object().value("selection") == "clipboard");
    QList<QPair<QString, qint64>> expected = XclipFormats();
    // Xclip lists further targets besides the three types. The check also keeps the comparison
    // below from passing on two empty lists.
    EXPECT_GT(expected.size(), kTypes.size());
    EXPECT_EQ(Formats(run.out), expected);
}

TEST_F(QtCommandLine, ListTextHasOneTabbedLinePerTarget)
{
    OwnClipboard();
    TQarvelRun run = RunQarvel({"--list"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QList<QPair<QString, qint64>> listed;
    for (const QString& line : QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts)) {
        // The columns checked are the name, the word CONTENT and the size, at 0, 2 and 3. A size
        // that is not a number becomes 0 and fails the comparison with xclip's unless that is 0
        // too.
        QStringList columns = line.split('\t');
        ASSERT_EQ(columns.size(), 4) << line.toStdString();
        EXPECT_EQ(columns[2], "CONTENT");
        listed.append({columns[0], columns[3].toLongLong()});
    }
    EXPECT_EQ(listed, XclipFormats());
}

TEST_F(QtCommandLine, DumpGivesTheBytesXclipReads)
{
    OwnClipboard();
    for (const QString& target : XclipTargets()) {
        SCOPED_TRACE(target.toStdString());
        TQarvelRun run = RunQarvel({"--dump", target});
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out == XclipRead(target));
    }
    // With -o the bytes go to the file and standard output stays empty.
    QString file = FFolder.filePath("dumped");
    TQarvelRun run = RunQarvel({"--dump", "application/x-qarvel-a", "-o", file});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(ReadFile(file) == QByteArray("\0\1\2\377", 4));
}

// Lowest byte first, whatever the machine's own order: 88 gives 58 00 00 00 and 0x10000 gives 00
// 00 01 00.
QByteArray Le32(quint32 value)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

// One clipboard entry and what its decoding must say: the title, and the value of the one field
// named here.
struct TDecodeCase {
    QString target;
    QByteArray bytes;
    QString title;
    QString field;
    QString value;
};

// A few entries as the office suite and a browser offer them, each written
// by the test in its layout: what --decode --json says of each.
TEST_F(QtCommandLine, DecodeJsonSaysWhatTheDecodedViewShows)
{
    // The metafile header is 88 bytes, as it states: 8 for type and size, 32 for two rectangles,
    // 20 for the five values from the signature on, 12 zeros, and 16 for the device's size in
    // pixels and millimetres. The second rectangle is the frame, in units of 0.01 mm, so 100 units
    // read as 1.00 mm.
    QByteArray emf = Le32(1) + Le32(88);
    for (quint32 value : {0u, 0u, 9u, 9u, 0u, 0u, 100u, 100u})
        emf += Le32(value);
    emf += Le32(0x464D4520) + Le32(0x10000) + Le32(88 + 20) + Le32(2) + Le32(1) + QByteArray(12, '\0');
    for (quint32 value : {640u, 480u, 160u, 120u})
        emf += Le32(value);
    // The closing record is 8 + 12 = 20 bytes, the size it states and the 20 in the header's total
    // of 88 + 20. A change to either record must be carried into that total.
    emf += Le32(14) + Le32(20) + QByteArray(12, '\0');
    // The directory takes 22 bytes: the 14 here, then the image's size and its offset, 22. The
    // image is a 40-byte header, 16 × 16 × 4 = 1024 bytes of pixels and a 64-byte mask of 16 rows
    // of 4 bytes, 1128 in all. The header gives the height as 32, since an icon's bitmap counts
    // the pixel rows and the mask rows together.
    const QByteArray icon = QByteArray("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0", 14) + Le32(40 + 16 * 16 * 4 + 64) + Le32(22) +
                            Le32(40) + Le32(16) + Le32(32) + QByteArray("\1\0\x20\0", 4) + QByteArray(24 + 16 * 16 * 4 + 64, '\0');
    // The link's length of 28 takes in the literal's own terminating NUL: 8 + 8 + 10 bytes for the
    // three strings with their ends, then two more NULs. The item is the third string.
    const TDecodeCase cases[] = {
        {"image/x-emf", emf, "Enhanced metafile (EMF)", "Frame", "(0, 0) to (100, 100) in 0.01 mm (1.00 \u00D7 1.00 mm)"},
        {"application/x-openoffice-link;windows_formatname=\"Link\"", QByteArray("soffice\0doc.ods\0Sheet1.A1\0\0", 28),
         "Link (application, document, item)", "Item", "Sheet1.A1"},
        {"image/vnd.microsoft.icon", icon, "Icon (ICO)", "Image 1",
         "16 \u00D7 16, 32 bits per pixel, 1128 bytes at byte 22 (DIB, 32 bits per pixel)"},
    };
    for (const TDecodeCase& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // Each offer replaces the one before it, so the clipboard holds this case's entry alone
        // while it is decoded.
        XclipOffer(c.target, c.bytes);
        TQarvelRun run = RunQarvel({"--decode", c.target, "--json"});
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.count('\n'), 1);
        QJsonObject decoded = QJsonDocument::fromJson(run.out).object();
        EXPECT_EQ(decoded["name"].toString(), c.target);
        EXPECT_EQ(decoded["title"].toString(), c.title) << run.out.toStdString();
        // Stays empty when no field has the name, and the comparison below then fails.
        QString value;
        for (const QJsonValue& field : decoded["fields"].toArray())
            if (field["name"].toString() == c.field)
                value = field["value"].toString();
        EXPECT_EQ(value, c.value) << run.out.toStdString();
        // The entries above must agree with their own sizes and counts; a slip in one of them may
        // show up here as a warning.
        EXPECT_TRUE(decoded["warnings"].toArray().isEmpty()) << run.out.toStdString();
    }
    // Relies on the icon being the last case, and so still on the clipboard.
    TQarvelRun text = RunQarvel({"--decode", "image/vnd.microsoft.icon"});
    EXPECT_EQ(text.code, 0);
    EXPECT_TRUE(text.out.startsWith("Icon (ICO)\n\n")) << text.out.toStdString();
}

// Names any owner may give its targets; every one is saved inside the
// folder, with the bytes and SHA-256 of what xclip reads.
TEST_F(QtCommandLine, SaveAllKeepsHostileNamesInsideTheFolder)
{
    // A path that climbs out, a device name reserved on Windows, a path separator, a name longer
    // than common file systems take, and control characters.
    const QStringList hostile = {"../../x", "CON", "a/b", QString(300, 'n'), "ctl\x01\x1f.bin"};
    for (const QString& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        QByteArray bytes = "bytes of " + name.toUtf8();
        XclipOffer(name, bytes);
        QTemporaryDir work;
        QString folder = work.filePath("saved");
        TQarvelRun run = RunQarvel({"--save-all", folder});
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        // The new folder must be the sole entry, hidden ones included, so a file written one level
        // up would show.
        EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"saved"});

        QJsonArray index = QJsonDocument::fromJson(ReadFile(folder + "/index.json")).object()["formats"].toArray();
        QStringList targets = XclipTargets();
        // Rows are matched with xclip's targets by position from here on; unequal lengths would
        // index past the end of the shorter list.
        ASSERT_EQ(index.size(), targets.size());
        QStringList files{"index.json"};
        for (qsizetype i = 0; i < index.size(); ++i) {
            QJsonObject entry = index[i].toObject();
            QByteArray expected = XclipRead(targets[i]);
            QString file = entry["file"].toString();
            // Format names are kept to 255 characters, as on Windows.
            EXPECT_EQ(entry["name"].toString(), targets[i].left(255));
            // A leading dot would make a hidden file or a step to a parent folder, and a slash
            // would leave the folder.
            EXPECT_FALSE(file.contains('/') || file.startsWith('.')) << file.toStdString();
            EXPECT_TRUE(ReadFile(folder + "/" + file) == expected) << file.toStdString();
            EXPECT_EQ(entry["size"].toInteger(), expected.size());
            EXPECT_EQ(entry["sha256"].toString(),
                      QString::fromLatin1(QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex()));
            files << file;
        }
        files.sort();
        // Hidden files are counted too. Equal lists mean that nothing was left besides the index
        // and its files, and that no two rows share a file: a shared name would stand twice in
        // files but once on the disk.
        QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        EXPECT_EQ(present, files);
        // The row is found by its place in xclip's list, not by its name in the index, where the
        // name of 300 characters is cut to 255.
        EXPECT_TRUE(ReadFile(folder + "/" + index[targets.indexOf(name)].toObject()["file"].toString()) == bytes);
        // Measured in UTF-8 bytes, not characters, as file systems commonly limit names.
        EXPECT_LE(index[targets.indexOf(name)].toObject()["file"].toString().toUtf8().size(), 104);
    }
}

TEST_F(QtCommandLine, WatchPrintsALineForEachNewOwner)
{
    // Offered before the watch starts, so that its first line has something to report.
    XclipOffer("application/x-qarvel-0", "start");
    QProcess watch;
    watch.start(QARVEL_PROGRAM, {"--watch", "--json"});
    QList<QByteArray> lines;
    // Waits up to 30 seconds for a full line. On a timeout it records a failure and returns what
    // readLine gives, normally an empty line, which ends the loop below instead of letting it wait
    // again.
    auto nextLine = [&] {
        EXPECT_TRUE(WaitUntil([&] { return watch.canReadLine(); }, std::chrono::seconds(30)));
        return watch.readLine();
    };
    lines << nextLine();
    for (int change = 1; change <= 3; ++change) {
        QString type = "application/x-qarvel-" + QString::number(change);
        // The sizes are 10, 20 and 30 bytes, so a line with a stale size does not match.
        XclipOffer(type, QByteArray(change * 10, 'c'));
        QByteArray line = nextLine();
        // An owner's change may be seen before its targets are: the line
        // that lists the new type is the one that counts.
        while (!line.isEmpty() && !line.contains(type.toUtf8()))
            line = nextLine();
        EXPECT_EQ(Formats(line), XclipFormats()) << line.toStdString();
    }
    // The watch is still running at this point and has to be stopped by the test.
    watch.kill();
    watch.waitForFinished();
}

// What the History window keeps, for a script: each line's time of reading
// and each row's SHA-256 of what xclip serves for it.
TEST_F(QtCommandLine, WatchJsonCarriesTheTimeAndEachRowsSha256)
{
    const QByteArray bytes("history for scripts");
    XclipOffer("application/x-qarvel-hash", bytes);
    QProcess watch;
    watch.start(QARVEL_PROGRAM, {"--watch", "--json"});
    ASSERT_TRUE(WaitUntil([&] { return watch.canReadLine(); }, std::chrono::seconds(30)));
    const QJsonObject line = QJsonDocument::fromJson(watch.readLine()).object();
    watch.kill();
    watch.waitForFinished();
    // UTC, with exactly three digits of milliseconds and a closing Z.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)")
                    .match(line.value("time").toString())
                    .hasMatch())
        << line.value("time").toString().toStdString();
    // The key must be absent for an ordinary entry like this one, not merely false.
    EXPECT_FALSE(line.contains("secret"));
    const QJsonArray formats = line.value("formats").toArray();
    // Without a row the loop below would check nothing and pass.
    ASSERT_FALSE(formats.isEmpty());
    for (const QJsonValue& format : formats) {
        const QString name = format.toObject().value("name").toString();
        // The watch has ended, but xclip still owns the same offer, so it can be read again to
        // work out the hash.
        const QByteArray expected = QCryptographicHash::hash(XclipRead(name), QCryptographicHash::Sha256).toHex();
        EXPECT_EQ(format.toObject().value("sha256").toString().toLatin1(), expected) << name.toStdString();
    }
}

TEST_F(QtCommandLine, PrimaryIsReadWhenAsked)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("selected words");
    // Xclip opens the file by its name, so the words must have left this process's buffer first.
    file.flush();
    QProcess xclip;
    // Xclip leaves a background process behind to serve the selection. The null device keeps that
    // process from holding pipes of this QProcess open.
    xclip.setStandardOutputFile(QProcess::nullDevice());
    xclip.setStandardErrorFile(QProcess::nullDevice());
    xclip.start("xclip", {"-i", "-selection", "primary", "-t", "UTF8_STRING", file.fileName()});
    ASSERT_TRUE(xclip.waitForFinished(10000));
    // Gives the other selection different content, so that reading the wrong one is noticed by the
    // last check.
    XclipOffer("application/x-qarvel-clipboard", "not this");

    // Some listed format gives the selected bytes, whichever names the
    // reader gives them.
    auto dumpsSelection = [](const QByteArray& list) {
        // Runs the program once for each format until one gives the exact words; an empty list
        // gives false, and the caller tries again.
        for (const auto& [name, size] : Formats(list))
            if (RunQarvel({"--dump", name, "--primary"}).out == "selected words")
                return true;
        return false;
    };
    TQarvelRun run;
    // Each try lists anew, and run keeps the last list, the one whose formats gave the words. The
    // checks below are made on it.
    ASSERT_TRUE(WaitUntil([&] {
        run = RunQarvel({"--list", "--json", "--primary"});
        return dumpsSelection(run.out);
    }));
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(QJsonDocument::fromJson(run.out).object().value("selection") == "primary");
    EXPECT_FALSE(run.out.contains("x-qarvel-clipboard"));
}

// The message is a part of what standard error must contain, not the whole of it.
struct TExitCase {
    QStringList arguments;
    int code;
    QByteArray message;
};

TEST_F(QtCommandLine, FailuresGiveTheirExitCodeAndSayWhyOnStandardError)
{
    // With a real offer in place, the missing name fails for its name and not for an empty
    // clipboard, and the -o case gets as far as saving.
    XclipOffer("application/x-qarvel-offered", "offered");
    QTemporaryDir work;
    // An ordinary file where a folder is needed: nothing can be created beneath it, and no folder
    // can take its name.
    QFile blocker(work.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Code 1 stands for a command that was understood but failed, code 2 for arguments that make
    // no valid command.
    const TExitCase cases[] = {
        {{"--dump", "application/x-qarvel-missing"}, 1, "offers no format named \"application/x-qarvel-missing\""},
        {{"--dump", "application/x-qarvel-offered", "-o", work.filePath("blocker/sub")}, 1, "was not saved"},
        {{"--save-all", work.filePath("blocker")}, 1, "Cannot create the folder"},
        {{"--list", "--bogus"}, 2, "unknown argument \"--bogus\""},
        // Alone, too: a typo runs no window.
        {{"--bogus"}, 2, "unknown argument \"--bogus\"\nTry 'qarvel --help'."},
        {{"--LIST"}, 2, "unknown argument \"--LIST\""},
        {{"list"}, 2, "unknown argument \"list\""},
        {{"-platform", "xcb"}, 2, "unknown argument \"-platform\""},
        {{"--list", "--dump", "x"}, 2, "cannot be used together"},
        {{"--dump"}, 2, "--dump needs the name of a format"},
        {{"--decode", "application/x-qarvel-missing", "--json"}, 1,
         "offers no format named \"application/x-qarvel-missing\""},
        {{"--json"}, 2, "nothing to do"},
    };
    for (const TExitCase& exit : cases) {
        SCOPED_TRACE(exit.arguments.join(' ').toStdString());
        TQarvelRun run = RunQarvel(exit.arguments);
        EXPECT_EQ(run.code, exit.code);
        // Standard output stays empty on failure, so a script that reads it does not take an error
        // message for data.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(exit.message)) << run.err.toStdString();
    }
}

TEST_F(QtCommandLine, WithoutADisplayOnlyReadingFails)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables must go: with one left, the program could still find a display.
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    TQarvelRun list = RunQarvel({"--list"}, environment);
    EXPECT_EQ(list.code, 1);
    EXPECT_TRUE(list.err.contains("The clipboard could not be read: there is no display")) << list.err.toStdString();
    // Version and help need no clipboard, so they must succeed in the same environment in which
    // the list fails.
    TQarvelRun version = RunQarvel({"--version"}, environment);
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(version.out.startsWith("Qarvel ")) << version.out.toStdString();
    TQarvelRun help = RunQarvel({"--help"}, environment);
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("qarvel --dump NAME [-o FILE] [--primary]"));
    TQarvelRun shortHelp = RunQarvel({"-h"}, environment);
    EXPECT_EQ(shortHelp.code, 0);
    EXPECT_TRUE(shortHelp.out == help.out);
}

// A full disk as standard output: the command fails and a watch ends.
TEST_F(QtCommandLine, StandardOutputThatFailsFailsTheCommand)
{
    OwnClipboard();
    const QStringList commands[] = {
        {"--list"}, {"--list", "--json"}, {"--dump", "application/x-qarvel-a"}, {"--watch"}, {"--watch", "--json"},
    };
    for (const QStringList& arguments : commands) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess qarvel;
        // On Linux each write to this device fails with the error of a full disk, while opening it
        // succeeds.
        qarvel.setStandardOutputFile("/dev/full");
        qarvel.start(QARVEL_PROGRAM, arguments);
        // A watch has no end of its own, so one that missed the failed write would run on. It is
        // killed after a minute, and the loop goes on to the remaining commands.
        if (!qarvel.waitForFinished(60000)) {
            ADD_FAILURE() << "it did not end";
            qarvel.kill();
            qarvel.waitForFinished();
            continue;
        }
        // Checked beside the exit code, since a crash has no meaningful code of its own.
        EXPECT_EQ(qarvel.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(qarvel.exitCode(), 1);
        EXPECT_TRUE(qarvel.readAllStandardError().contains("qarvel: standard output could not be written"));
    }
}

// -o naming a FIFO: the bytes go into it, and it stays a FIFO.
TEST_F(QtCommandLine, DumpIntoAFifoLeavesItInPlace)
{
    OwnClipboard();
    QByteArray fifo = FFolder.filePath("fifo").toLocal8Bit();
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    // The reader is opened first and without blocking: it returns although no writer exists yet,
    // and the program's own opening for writing then finds a reader and need not wait for one.
    // O_CLOEXEC keeps the program from inheriting this end.
    int reader = open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    auto entries = [this] { return QDir(FFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    const QStringList before = entries();
    TQarvelRun run = RunQarvel({"--dump", "application/x-qarvel-a", "-o", QString::fromLocal8Bit(fifo)});
    // The four bytes fit in the pipe's buffer, so the program can finish before they are read. The
    // room for 16 lets surplus bytes show up as a mismatch.
    char read[16] = {};
    ssize_t got = ::read(reader, read, sizeof read);
    close(reader);
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // An error (-1) and an end of file (0) both become an empty array, which fails the comparison.
    EXPECT_TRUE(QByteArray(read, got > 0 ? got : 0) == QByteArray("\0\1\2\377", 4));
    struct stat info {};
    // Looks at the entry itself and does not follow a link, so a link to a FIFO put in its place
    // would fail too.
    ASSERT_EQ(lstat(fifo.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // Compared with the listing taken before the run, which already holds the FIFO and whatever
    // the source was given.
    EXPECT_EQ(entries(), before) << "a file was left beside it";
}

} // namespace

namespace {

// An owner's ATOM reply that names one atom of 65,000 characters: kept as
// the items it sent, which --list --json says in the row's note.
TEST(QtCommandLineNote, ListJsonNotesARowKeptAsTheItemsSent)
{
    EnsureApplication();
    TXcbConnection connection = ConnectXcb(nullptr);
    // Atoms belong to the server, not to a connection, so the number obtained here names the same
    // long text when the owner sends it.
    std::uint32_t atom = InternAtom(connection.get(), std::string(65000, 'L'));
    // The data is the atom's number in the machine's own byte order: 4 bytes in 32-bit units,
    // hence one item of type ATOM.
    TX11TestOwner owner({{"application/x-qarvel-long-name", TOwnerAnswer::Units32,
                          QByteArray(reinterpret_cast<const char*>(&atom), 4), "ATOM"}});
    ASSERT_TRUE(owner.Owns());
    TQarvelRun run = RunQarvel({"--list", "--json"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QJsonArray formats = QJsonDocument::fromJson(run.out).object()["formats"].toArray();
    // Stays empty when the row is missing; its size then reads as 0 and fails the check for 4.
    QJsonObject row;
    for (const QJsonValue& value : formats)
        if (value.toObject()["name"].toString() == "application/x-qarvel-long-name")
            row = value.toObject();
    // Four bytes are the one item as sent; the atom's name written out would be 65,000 characters.
    EXPECT_EQ(row["size"].toInt(), 4);
    EXPECT_TRUE(row["note"].toString().contains("kept as the 32-bit items the owner sent")) << run.out.toStdString();
}

} // namespace
