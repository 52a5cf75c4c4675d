// Where the compositor offers no data-control protocol (weston here, as
// GNOME's compositor), the clipboard comes through Qt while our window has
// the keyboard focus, and without it the program says it cannot know.
#include "QtTestSupport.h"
#include "MainFormInside.h"
#include "WaylandTestSupport.h"
#include "bc/BcIniFile.h"
#include "program/QtTestProcess.h"
#include "qt/desktop/QtClipboardSource.h"
#include "qt/desktop/SavedOffer.h"
#include "qt/ui/MainForm.h"
#include "window/PasteSession.h"
#include "qt/wayland/WaylandSelectionReader.h"

#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class WaylandFocusPath : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("wayland"));
        ASSERT_FALSE(TWaylandSelectionReader::Open()) << "this compositor has a data-control protocol";
    }

    QTemporaryDir FFolder;
    TMemIniFile FSettings{QDir(FFolder.path()).filePath("settings.ini").toStdString()};
};

TEST_F(WaylandFocusPath, TheFocusedWindowListsTheImageWithoutQtsOwnRow)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Copied first: wl-copy takes the focus for a moment to set the clipboard.
    WlCopy("image/png", png);
    TMainForm form(FSettings);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }));
    // The selection reaches the focused client as an event of its own.
    ASSERT_TRUE(WaitUntil([] { return QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"); }));

    // weston on Xvfb moves the focus away and back while the window settles.
    ASSERT_TRUE(WaitUntil([] { return QGuiApplication::focusWindow() != nullptr; }));
    // What the row below must not show.
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->formats().contains("application/x-qt-image"));

    TTransferControl control;
    TComRef<IDataObject> clipboard = TQtClipboardSource().Read(TSelection::Clipboard, control).Data;
    auto entries = Inspect(clipboard.Get());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->FormatName(), "image/png");
    EXPECT_TRUE(QtEntryBytes(*entries[0]) == png);
}

// Follow on at start-up, the window not yet focused: the program goes on,
// its list empty and its tooltip saying why.
TEST_F(WaylandFocusPath, StartingWithFollowOnWithoutTheFocusIsNoError)
{
    FSettings.WriteInteger("Follow", "Enabled", 1);
    TMainForm form(FSettings);
    ASSERT_TRUE(WaitUntil([&] { return !Inside(form).PasteSession().Busy(); }));
    EXPECT_TRUE(Inside(form).Core().Inspection().DropFormats().empty());
    EXPECT_TRUE(form.CFormats->toolTip().startsWith("Qarvel cannot know what the clipboard holds now"))
        << form.CFormats->toolTip().toStdString();
}

// The command line has no window to focus: it says so and fails.
TEST_F(WaylandFocusPath, TheCommandLineSaysItCannotKnow)
{
    QProcess cli;
    cli.start(QARVEL_PROGRAM, {"--list", "--json"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_TRUE(cli.readAllStandardError().contains("cannot know what the clipboard holds now"));
}

TEST_F(WaylandFocusPath, WithoutTheFocusTheClipboardIsNotGuessed)
{
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
    TTransferControl control;
    EXPECT_THROW(TQtClipboardSource().Read(TSelection::Clipboard, control), std::runtime_error);
}

// Offer Saved in the focused window goes through Qt's clipboard: another
// program reads every entry, in order, with its bytes.
TEST_F(WaylandFocusPath, TheFocusedWindowOffersThroughQtsClipboard)
{
    TMainForm form(FSettings);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }));
    ASSERT_TRUE(WaitUntil([] { return QGuiApplication::focusWindow() != nullptr; }));
    std::string large(100000, '2');
    TQtSavedOffer offer;
    offer.Offer({SavedEntry("application/x-qarvel-one", "1"), SavedEntry("text/x-qarvel-two", large)});

    // Our process serves the bytes: its events must run while wl-paste reads.
    auto paste = [](const QStringList& arguments) {
        QProcess process;
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start("wl-paste", arguments);
        EXPECT_TRUE(WaitUntil([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(30)));
        return process.readAllStandardOutput();
    };
    EXPECT_EQ(QString::fromUtf8(paste({"-l"})).split('\n', Qt::SkipEmptyParts),
              QStringList({"application/x-qarvel-one", "text/x-qarvel-two"}));
    EXPECT_TRUE(paste({"-n", "-t", "application/x-qarvel-one"}) == "1");
    EXPECT_TRUE(paste({"-n", "-t", "text/x-qarvel-two"}) == QByteArray::fromStdString(large));
}

// The command line has no window to offer through: it says what it needs
// and fails.
TEST_F(WaylandFocusPath, OfferFromTheCommandLineSaysWhatItNeeds)
{
    QTemporaryDir work;
    QFile file(work.filePath("one.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1");
    file.close();
    QFile index(work.filePath("index.json"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(R"({"formats":[{"name":"one","media":"HGLOBAL","aspect":"CONTENT","size":1,"sha256":")" +
                QCryptographicHash::hash("1", QCryptographicHash::Sha256).toHex() + R"(","file":"one.bin"}]})");
    index.close();

    TQarvelRun offer = RunQarvel({"--offer", work.path()});
    EXPECT_EQ(offer.code, 1);
    EXPECT_TRUE(offer.err.contains("offers no data-control protocol")) << offer.err.toStdString();
}

} // namespace
