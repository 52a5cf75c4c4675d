// One table of cases run on every Wayland desktop the tests can start
// headless: sway (wlroots), kwin (KDE) and mutter (GNOME). Whichever way
// Qarvel reads there (data-control, or X11 through GNOME's Xwayland), no
// window of ours needs the focus: the rows and bytes are what wl-paste
// reads, every change reaches Follow and --watch, and nothing aborts.
#include "BytePattern.h"
#include "DesktopSeat.h"
#include "MainFormInside.h"
#include "QtTestSupport.h"
#include "WaylandTestSupport.h"
#include "program/QtTestProcess.h"
#include "bc/BcIniFile.h"
#include "qt/desktop/DesktopData.h"
#include "qt/ui/MainForm.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TOfferCase {
    const char* Name;
    TSelection Which;
    const char* Type;
    QByteArray Bytes;
};

// Text, which wl-copy also offers under its text aliases, and binary bytes
// with NULs, larger than one pipe buffer many times over.
const TOfferCase kOfferCases[] = {
    {"ClipboardText", TSelection::Clipboard, "text/plain;charset=utf-8", QByteArray("Grüße vom Clipboard")},
    {"ClipboardBinary", TSelection::Clipboard, "application/x-qarvel-binary",
     QByteArray::fromStdString(BytePattern(3 * 1024 * 1024, 7))},
    {"PrimaryText", TSelection::Primary, "text/plain", QByteArray("selected words")},
};

void PrintTo(const TOfferCase& test, std::ostream* out) { *out << test.Name; }

QStringList JsonNames(const QByteArray& json)
{
    QStringList names;
    for (const QJsonValue& row : QJsonDocument::fromJson(json).object()["formats"].toArray())
        names << row["name"].toString();
    return names;
}

class WaylandDesktop : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("wayland"));
        EnsureSeatKeyboard();
    }

    // wl-copy owns the selection; on kwin's primary selection, which wl-copy
    // 2.1 finds unsupported, the tests' own data-control owner does.
    void Offer(TSelection which, const QString& type, const QByteArray& bytes)
    {
        if (which == TSelection::Primary && qgetenv("QARVEL_COMPOSITOR") == "kwin")
            StartWaylandSource(FSource, {"--primary", type + "=text:" + QString::fromUtf8(bytes)});
        else
            WlCopy(type, bytes, which);
    }

    // Shows the window and waits until the desktop has focused it.
    void ShowFocused(TMainForm& form)
    {
        form.show();
        ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }, std::chrono::seconds(30)));
    }

    // The real program, as the other window, which the desktop focuses as it maps.
    void StartOtherWindow()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", FFolder.path());
        FOther.setProcessEnvironment(environment);
        FOther.setStandardErrorFile(QProcess::nullDevice());
        FOther.start(QARVEL_PROGRAM, {});
        ASSERT_TRUE(FOther.waitForStarted(10000));
    }

    void TearDown() override
    {
        for (QProcess* process : {&FOther, &FSource}) {
            process->kill();
            process->waitForFinished();
        }
    }

    QTemporaryDir FFolder;
    TMemIniFile FSettings{QDir(FFolder.path()).filePath("settings.ini").toStdString()};
    QProcess FOther;
    QProcess FSource;
};

class WaylandDesktopOffer : public WaylandDesktop, public testing::WithParamInterface<TOfferCase> {};

TEST_P(WaylandDesktopOffer, RowsAndBytesAreWhatWlPasteReads)
{
    const TOfferCase& test = GetParam();
    Offer(test.Which, test.Type, test.Bytes);
    QStringList types = WlPasteTypes(test.Which);
    ASSERT_TRUE(types.contains(test.Type)) << types.join(' ').toStdString();

    TDesktopData desktop;
    TTransferControl control;
    TComRef<IDataObject> data = desktop.SelectionSource()->Read(test.Which, control).Data;
    ASSERT_TRUE(data);
    ExpectSameAsWlPaste(Inspect(data.Get()), test.Which, types.size());

    TQarvelRun listed = RunQarvel(WithSelection(test.Which, {"--list", "--json"}));
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_EQ(JsonNames(listed.out), types);
}

INSTANTIATE_TEST_SUITE_P(Offers, WaylandDesktopOffer, testing::ValuesIn(kOfferCases),
                         [](const testing::TestParamInfo<TOfferCase>& info) { return info.param.Name; });

// Follow on, another window focused: each copy made meanwhile is listed.
TEST_F(WaylandDesktop, FollowSeesEveryChangeWithoutTheFocus)
{
    FSettings.WriteInteger("Follow", "Enabled", 1);
    TMainForm form(FSettings);
    ShowFocused(form);
    StartOtherWindow();
    ASSERT_TRUE(WaitUntil([&] { return !form.isActiveWindow(); }, std::chrono::seconds(30)));

    for (int change = 1; change <= 3; ++change) {
        SCOPED_TRACE(change);
        QString type = QString("application/x-qarvel-follow-%1").arg(change);
        WlCopy(type, "change");
        ASSERT_TRUE(WaitUntil([&] {
            const auto& entries = Inside(form).Core().Inspection().DropFormats();
            return !entries.empty() && entries.front()->FormatName() == type.toStdString();
        })) << "the change was not followed";
        WaitForPaste(form);
        ExpectSameAsWlPaste(Inside(form).Core().Inspection().DropFormats(), TSelection::Clipboard, 1);
    }
    EXPECT_FALSE(form.isActiveWindow());
}

// --watch --json prints the clipboard at start and once per change. The
// last change is only a marker: once it is printed, a change told twice
// before it would have been printed too.
TEST_F(WaylandDesktop, WatchPrintsEachChangeOnce)
{
    constexpr int kChanges = 3;
    auto type = [](int change) { return QString("application/x-qarvel-watch-%1").arg(change); };
    WlCopy(type(0), "start");
    QProcess watch;
    watch.start(QARVEL_PROGRAM, {"--watch", "--json"});
    ASSERT_TRUE(watch.waitForStarted(10000));
    QByteArray out;
    auto printed = [&](const QString& what) { return (out += watch.readAllStandardOutput()).contains(what.toUtf8()); };
    ASSERT_TRUE(WaitUntil([&] { return printed(type(0)); }, std::chrono::seconds(30))) << out.toStdString();
    for (int change = 1; change <= kChanges; ++change) {
        WlCopy(type(change), "change");
        ASSERT_TRUE(WaitUntil([&] { return printed(type(change)); }, std::chrono::seconds(30))) << out.toStdString();
    }
    watch.kill();
    watch.waitForFinished();
    QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), kChanges + 1) << out.toStdString();
    for (int i = 0; i <= kChanges; ++i)
        EXPECT_TRUE(lines[i].contains(type(i).toUtf8())) << lines[i].toStdString();
}

// The window starting with Follow on lists the clipboard, and every
// command-line mode that reads succeeds.
TEST_F(WaylandDesktop, NothingAborts)
{
    WlCopy("application/x-qarvel-start", "here at start");
    FSettings.WriteInteger("Follow", "Enabled", 1);
    TMainForm form(FSettings);
    ASSERT_TRUE(WaitUntil([&] { return !Inside(form).Core().Inspection().DropFormats().empty(); }));
    WaitForPaste(form);
    ExpectSameAsWlPaste(Inside(form).Core().Inspection().DropFormats(), TSelection::Clipboard, 1);

    QTemporaryDir saved;
    const QStringList modes[] = {{"--list"},
                                 {"--list", "--primary"},
                                 {"--list", "--json"},
                                 {"--save-all", QDir(saved.path()).filePath("all")}};
    for (const QStringList& mode : modes) {
        SCOPED_TRACE(mode.join(' ').toStdString());
        TQarvelRun run = RunQarvel(mode);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
    }
}

} // namespace
