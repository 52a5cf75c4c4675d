// Where the compositor offers no data-control protocol (weston here, as
// GNOME's compositor), the clipboard comes through Qt while our window has
// the keyboard focus, and without it the program says it cannot know.
#include "QtTestSupport.h"
#include "MainFormInside.h"
#include "bc/BcIniFile.h"
#include "qt/desktop/QtClipboardSource.h"
#include "qt/ui/MainForm.h"
#include "window/PasteSession.h"
#include "qt/wayland/WaylandSelectionReader.h"

#include <QBuffer>
#include <QClipboard>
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

void WlCopy(const QString& type, const QByteArray& bytes)
{
    QProcess copy;
    // wl-copy stays behind to serve the clipboard: it may not hold our pipes.
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.setStandardErrorFile(QProcess::nullDevice());
    copy.start("wl-copy", {"-t", type});
    ASSERT_TRUE(copy.waitForStarted(10000));
    copy.write(bytes);
    copy.closeWriteChannel();
    ASSERT_TRUE(copy.waitForFinished(10000));
}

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

} // namespace
