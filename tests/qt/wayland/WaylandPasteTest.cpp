// The real main window on Qt's Wayland platform under sway: a copy made
// while another program's window has the focus is what Paste lists.
#include "FormatListRows.h"
#include "QtTestSupport.h"
#include "MainFormInside.h"
#include "program/QtTestProcess.h"
#include "SwayPointer.h"
#include "WaylandTestSupport.h"
#include "bc/BcIniFile.h"
#include "qt/ui/MainForm.h"
#include "qt/x11/X11DataObject.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kFormTitle = "qarvel under test"; // for sway to tell it apart

// The title of the window sway has given the focus.
QString SwayFocusedTitle()
{
    return SwayNode([](const QJsonObject& node) { return node["focused"].toBool(); })["name"].toString();
}

// Shows the form and waits until sway has mapped and focused it; Qt must
// keep answering the compositor meanwhile.
void ShowFocused(TMainForm& form)
{
    form.setWindowTitle(kFormTitle);
    form.show();
    ASSERT_TRUE(WaitUntil([] { return SwayFocusedTitle() == kFormTitle; }));
    ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }));
}

class WaylandPaste : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("wayland"));
    }

    // The real program, as the other window: sway focuses it as it maps.
    // xDisplay: run it as an X11 program on that display (sway's Xwayland).
    void StartOtherWindow(const QString& xDisplay = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", FFolder.path());
        if (!xDisplay.isEmpty()) {
            environment.insert("QT_QPA_PLATFORM", "xcb");
            environment.insert("DISPLAY", xDisplay);
        }
        FOther.setProcessEnvironment(environment);
        FOther.setStandardErrorFile(QProcess::nullDevice());
        FOther.start(QARVEL_PROGRAM, {});
        ASSERT_TRUE(FOther.waitForStarted(10000));
        ASSERT_TRUE(WaitUntil([] { return SwayFocusedTitle().startsWith("Qarvel "); }, std::chrono::seconds(30)))
            << "the other window never took the focus";
    }

    void TearDown() override
    {
        FOther.kill();
        FOther.waitForFinished();
    }

    QTemporaryDir FFolder;
    TMemIniFile FSettings{QDir(FFolder.path()).filePath("settings.ini").toStdString()};
    QProcess FOther;
};

const QStringList kOffer = {"text/plain;charset=utf-8=text:copied elsewhere", "text/html=text:<p>elsewhere</p>",
                            "image/png=bytes:5000", "application/x-qarvel-large=bytes:2500000"};

TEST_F(WaylandPaste, ACopyMadeWhileAnotherWindowHasFocusIsListed)
{
    TMainForm form(FSettings);
    ShowFocused(form);
    StartOtherWindow();
    ASSERT_TRUE(WaitUntil([&] { return !form.isActiveWindow(); }));

    QProcess source;
    StartWaylandSource(source, kOffer);
    form.cmdPaste->trigger();
    WaitForPaste(form);

    EXPECT_FALSE(form.isActiveWindow());
    const auto& entries = Inside(form).Core().Inspection().DropFormats();
    ExpectSameAsWlPaste(entries, TSelection::Clipboard, kOffer.size());
    ASSERT_EQ(ListRowCount(*form.CFormats), static_cast<int>(entries.size()));
    for (int row = 0; row < ListRowCount(*form.CFormats); ++row)
        EXPECT_EQ(ListRowText(*form.CFormats, row).toStdString(),
                  entries[static_cast<std::size_t>(row)]->FormatName());
}

// Follow and --watch without the focus are in the table every desktop runs
// (DesktopTableTest.cpp).

// Ctrl+V typed through the compositor (wtype's virtual keyboard) right
// after the focus came back: the copy made meanwhile, not the one before.
TEST_F(WaylandPaste, CtrlVRightAfterTheFocusReturnsListsTheNewCopy)
{
    TMainForm form(FSettings);
    ShowFocused(form);
    QProcess before;
    StartWaylandSource(before, {"text/x-before=text:old"});
    StartOtherWindow();
    ASSERT_TRUE(WaitUntil([&] { return !form.isActiveWindow(); }));
    QProcess source;
    StartWaylandSource(source, kOffer);

    RunTool("swaymsg", {QString("[title=\"^%1$\"] focus").arg(kFormTitle)});
    ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }));
    // wtype's keyboard is new to the seat: Qt must be answering while it
    // takes the keyboard and its keymap, before the keys come.
    QProcess keys;
    keys.start("wtype", {"-s", "300", "-M", "ctrl", "-k", "v", "-m", "ctrl"});
    ASSERT_TRUE(WaitUntil([&] { return ListRowCount(*form.CFormats) > 0; })) << "no paste arrived";
    keys.waitForFinished();

    WaitForPaste(form);
    ExpectSameAsWlPaste(Inside(form).Core().Inspection().DropFormats(), TSelection::Clipboard, kOffer.size());
}

// Shift+Insert typed through the compositor lists the primary selection,
// read through data-control like the clipboard.
TEST_F(WaylandPaste, ShiftInsertListsThePrimarySelection)
{
    TMainForm form(FSettings);
    ShowFocused(form);
    QProcess clipboard, primary;
    StartWaylandSource(clipboard, {"text/x-clipboard=text:the clipboard"});
    StartWaylandSource(primary, {"--primary", "text/x-selected=text:selected", "text/plain=text:selected too"});

    QProcess keys;
    keys.start("wtype", {"-s", "300", "-M", "shift", "-k", "Insert", "-m", "shift"});
    ASSERT_TRUE(WaitUntil([&] { return ListRowCount(*form.CFormats) > 0; })) << "no paste arrived";
    keys.waitForFinished();

    WaitForPaste(form);
    ExpectSameAsWlPaste(Inside(form).Core().Inspection().DropFormats(), TSelection::Primary, 2);
}

// Where sway shows the middle of the form's list, once sway and the form
// agree on the form's size.
QPoint ListCenter(const TMainForm& form)
{
    QRect window;
    EXPECT_TRUE(WaitUntil([&] {
        window = SwayWindowRect(kFormTitle);
        return window.size() == form.size();
    })) << "sway and the form never agreed on its size";
    const QWidget& list = *form.CFormats->viewport();
    return window.topLeft() + list.mapTo(&form, list.rect().center());
}

// The pointer is on `at` and the surface under it knows.
void PointAt(const TSwayPointer& pointer, QPoint at)
{
    pointer.Warp(at - QPoint(1, 1));
    pointer.Glide(at - QPoint(1, 1), at, 1);
}

// The middle button on the list pastes the primary selection, as on X11.
TEST_F(WaylandPaste, AMiddleClickOnTheListListsThePrimarySelection)
{
    TSwayPointer pointer;
    ASSERT_TRUE(pointer.Ready()) << "sway offered no virtual pointer";
    TMainForm form(FSettings);
    ShowFocused(form);
    QProcess clipboard, primary;
    StartWaylandSource(clipboard, {"text/x-clipboard=text:the clipboard"});
    StartWaylandSource(primary, {"--primary", "text/x-selected=text:selected", "text/plain=text:selected too"});

    PointAt(pointer, ListCenter(form));
    pointer.Press("button2");
    pointer.Release("button2");
    ASSERT_TRUE(WaitUntil([&] { return ListRowCount(*form.CFormats) > 0; })) << "no paste arrived";
    WaitForPaste(form);
    ExpectSameAsWlPaste(Inside(form).Core().Inspection().DropFormats(), TSelection::Primary, 2);
}

// A drag from another program's window, moved by the seat's pointer: the
// rows are the types it offered with their bytes, and it learns of a copy.
TEST_F(WaylandPaste, ADragFromAnotherWindowListsItsTypesAndBytes)
{
    TSwayPointer pointer;
    ASSERT_TRUE(pointer.Ready()) << "sway offered no virtual pointer";
    TMainForm form(FSettings);
    ShowFocused(form);
    const QList<QPair<QString, QByteArray>> types = {{"text/plain", "dragged text"},
                                                     {"application/x-qarvel-bytes", QByteArray("\0\1\2\xff", 4)},
                                                     {"image/png", QByteArray(30000, 'p')}};
    QProcess source;
    ASSERT_TRUE(StartTestSource(source, QStringList{"drag", "0", "0"} + WriteTypes(FFolder.path(), types)));
    QRect from;
    ASSERT_TRUE(WaitUntil([&] {
        from = SwayWindowRect("qarvel test source");
        return !from.isEmpty();
    })) << "sway never showed the source";
    const QPoint to = ListCenter(form);

    PointAt(pointer, from.center());
    pointer.Press("button1");
    pointer.Glide(from.center(), to, 10);
    pointer.Release("button1");
    // The source learns the effect as it drops; the target reads the data after.
    ASSERT_TRUE(WaitUntil([&] { return source.canReadLine() && ListRowCount(*form.CFormats) > 0; },
                          std::chrono::seconds(20)))
        << "no drop arrived";
    EXPECT_EQ(source.readLine().trimmed().toStdString(), "copy");
    source.kill();
    source.waitForFinished();

    const auto& entries = Inside(form).Core().Inspection().DropFormats();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(types.size()));
    for (qsizetype i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i].first.toStdString());
        EXPECT_EQ(entries[i]->FormatName(), types[i].first.toStdString());
        EXPECT_EQ(QtEntryBytes(*entries[i]).toHex().toStdString(), types[i].second.toHex().toStdString());
    }
}

// A row dragged out of the real program's list, by the seat's pointer, onto
// this window: it arrives alone, under its own name, with its bytes, where
// Qt alone may add text aliases to a drag.
TEST_F(WaylandPaste, ARowDraggedOutArrivesAloneWithItsBytes)
{
    TSwayPointer pointer;
    ASSERT_TRUE(pointer.Ready()) << "sway offered no virtual pointer";
    QProcess source;
    StartWaylandSource(source, {"text/plain=text:dragged out", "application/x-qarvel-binary=bytes:20000"});
    const QStringList dragged[] = {{"text/plain"}, {"application/x-qarvel-binary"}};

    // This window lists the clipboard first, to learn where the program's
    // identical window (as tall as this one, beside it) shows each row.
    TMainForm form(FSettings);
    ShowFocused(form);
    form.cmdPaste->trigger();
    WaitForPaste(form);
    ASSERT_EQ(ListRowCount(*form.CFormats), 2);
    const QWidget& list = *form.CFormats->viewport();
    QPoint rowAt[2];
    for (int row = 0; row < 2; ++row) {
        QRect rect = ListRowRect(*form.CFormats, row);
        rowAt[row] = list.mapTo(&form, QPoint(rect.left() + 15, rect.center().y()));
    }
    const QByteArray bytes[2] = {QtEntryBytes(*Inside(form).Core().Inspection().DropFormats()[0]),
                                 QtEntryBytes(*Inside(form).Core().Inspection().DropFormats()[1])};
    StartOtherWindow();
    const QString title = SwayFocusedTitle();
    QProcess keys;
    keys.start("wtype", {"-s", "300", "-M", "ctrl", "-k", "v", "-m", "ctrl"});
    ASSERT_TRUE(keys.waitForFinished(30000));
    QRect program;
    ASSERT_TRUE(WaitUntil([&] {
        program = SwayWindowRect(title);
        return program.height() == form.height();
    })) << "sway never showed the program beside the form";
    const QPoint target = ListCenter(form);

    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(dragged[row].join(' ').toStdString());
        form.clear();
        // The program's paste runs on its own; until its rows are there, a
        // press on a row has nothing to drag, and the gesture is made again.
        for (int attempt = 0; attempt < 5 && ListRowCount(*form.CFormats) == 0; ++attempt) {
            const QPoint start = program.topLeft() + rowAt[row];
            PointAt(pointer, start);
            pointer.Press("button1");
            // The drag begins once the press has moved far enough inside the list.
            pointer.Glide(start, start + QPoint(30, 0), 5);
            pointer.Glide(start + QPoint(30, 0), target, 10);
            pointer.Release("button1");
            WaitUntil([&] { return ListRowCount(*form.CFormats) > 0; }, std::chrono::seconds(5));
        }
        const auto& entries = Inside(form).Core().Inspection().DropFormats();
        QStringList names;
        for (const auto& entry : entries)
            names << QString::fromStdString(entry->FormatName());
        ASSERT_EQ(names, dragged[row]);
        EXPECT_TRUE(QtEntryBytes(*entries[0]) == bytes[row]);
    }
}

} // namespace

namespace {

// An owner that never writes one of its types: the paste waits the stall
// deadline, and the window goes on answering meanwhile.
TEST_F(WaylandPaste, TheWindowAnswersWhileAnOwnerStaysSilent)
{
    TMainForm form(FSettings);
    ShowFocused(form);
    QProcess source;
    StartWaylandSource(source, {"text/plain=text:before", "application/x-silent=silent"});
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(100);

    form.cmdPaste->trigger();
    WaitForPaste(form);

    EXPECT_GT(ticks, 0) << "no event was handled during the paste";
    const auto& entries = Inside(form).Core().Inspection().DropFormats();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(QtEntryBytes(*entries[0]), QByteArray("before"));
    EXPECT_EQ(entries[1]->Size(), 0);
    EXPECT_FALSE(entries[1]->FailureText().empty());
}

// sway's Xwayland serves an X11 reader a Wayland owner's types only while an
// Xwayland window has the focus, and one conversion per requestor at a time:
// each type asked for together with others and refused is asked again
// alone, so every row has what xclip, asking one at a time, reads for it.
TEST_F(WaylandPaste, AWaylandOwnerReadThroughXwaylandGivesEveryTypeItsBytes)
{
    const QString display = qEnvironmentVariable("QARVEL_SWAY_XWAYLAND");
    ASSERT_FALSE(display.isEmpty()) << "sway offered no Xwayland";
    const QStringList offer = {"text/plain;charset=utf-8=text:through Xwayland", "text/html=text:<i>x</i>",
                               "image/png=bytes:5000", "application/x-qarvel-binary=bytes:30000",
                               "application/x-qarvel-empty=bytes:0", "application/octet-stream=bytes:3"};
    QProcess source;
    StartWaylandSource(source, offer);
    StartOtherWindow(display);

    auto reader = TXcbSelectionReader::Open(display.toUtf8().constData());
    ASSERT_TRUE(reader);
    TTransferControl control;
    TComRef<IDataObject> data = ReadX11Selection(*reader, reader->Atom("CLIPBOARD"), control);
    ASSERT_TRUE(data);
    auto entries = Inspect(data.Get());
    // The bridge adds TIMESTAMP and TARGETS, and names text/plain;charset=utf-8 UTF8_STRING.
    EXPECT_EQ(entries.size(), offer.size() + 2);
    qputenv("DISPLAY", display.toUtf8()); // xclip's display
    ExpectSameAsXclip(entries);
}

} // namespace
