// The real program under a window manager (openbox) on a display of the
// test's own: History and the decoded view open above the main window (which
// stays on top), inside the screen and beside it, at 96 and at 192 dpi.
#include "QtTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// What names the test instance and the screenshot, so it may hold only letters and digits and must
// differ between cases.
struct TScreenCase {
    const char* What;
    int Width, Height, Dpi;
};

void PrintTo(const TScreenCase& c, std::ostream* out) { *out << c.What; }

// Every test gets a display of its own. SetUp starts the server, the font resources and the window
// manager in that order, waiting for each, as the next one needs it; the test then starts the
// program.
class QtWindowManager : public ::testing::TestWithParam<TScreenCase> {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(FConfig.isValid());
        const TScreenCase& screen = GetParam();
        // Qt scales windows by the screen's physical density and fonts by Xft.dpi: a
        // high-DPI screen has both.
        FServer.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                               QString("%1x%2x24").arg(screen.Width).arg(screen.Height), "-dpi",
                               QString::number(screen.Dpi), "-nolisten", "tcp", "-noreset"});
        // Xvfb picks a free display number and writes it with a newline once it can be used. The
        // newline shows that the number is whole, as it may come in pieces: "1", then "2\n", gives
        // ":12".
        ASSERT_TRUE(Poll([&] {
            FServer.waitForReadyRead(100);
            FDisplayNumber += QString::fromUtf8(FServer.readAllStandardOutput());
            return FDisplayNumber.endsWith('\n');
        }));
        FEnvironment = QProcessEnvironment::systemEnvironment();
        FEnvironment.insert("DISPLAY", ":" + FDisplayNumber.trimmed());
        FEnvironment.insert("XDG_CONFIG_HOME", FConfig.path());
        FEnvironment.insert("QT_QPA_PLATFORM", "xcb");
        FEnvironment.remove("WAYLAND_DISPLAY");
        // The resource must be set before the program starts and reads it. Xvfb's -noreset keeps
        // it after xrdb, the only client so far, disconnects. Closing the write channel gives xrdb
        // the end of its input, without which it would go on waiting.
        if (screen.Dpi != 96) {
            QProcess resources;
            resources.setProcessEnvironment(FEnvironment);
            resources.start("xrdb", {"-nocpp", "-merge"});
            resources.write(QString("Xft.dpi: %1\n").arg(screen.Dpi).toUtf8());
            resources.closeWriteChannel();
            ASSERT_TRUE(resources.waitForFinished(30000));
        }
        FManager.setProcessEnvironment(FEnvironment);
        FManager.start("openbox", {"--sm-disable"});
        // A window manager sets this root property once it runs. A program started before that
        // could map its window without a frame.
        ASSERT_TRUE(Poll([&] { return Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); }));
    }

    void TearDown() override
    {
        // The server goes last, so that the program and the window manager still have a display
        // while they close.
        for (QProcess* process : {&FProgram, &FManager, &FServer}) {
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished(10000);
        }
    }

    // Polls a condition of another process, with a generous bound.
    static bool Poll(const std::function<bool()>& done)
    {
        // The time is checked only between tries, so a slow condition can run past the 60 seconds.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             std::chrono::steady_clock::now() < until;) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Runs a tool on the test's display. One that fails or cannot start gives empty output, which
    // the polling callers take as "not yet".
    QByteArray Tool(const QString& program, const QStringList& arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(FEnvironment);
        tool.start(program, arguments);
        tool.waitForFinished(30000);
        return tool.readAllStandardOutput();
    }

    // The visible window of ours whose title matches, or "".
    QString FindWindow(const QString& title)
    {
        // With --all a window must match both the process and the title; otherwise either would
        // do. Splitting empty output still gives one empty piece, so first() has something to
        // return.
        return QString::fromUtf8(Tool("xdotool", {"search", "--all", "--onlyvisible", "--pid",
                                                   QString::number(FProgram.processId()), "--name", title}))
            .split('\n')
            .first()
            .trimmed();
    }

    QString WaitForWindow(const QString& title)
    {
        // Returns "" after recording the failure: ASSERT cannot be used in a function that returns
        // a value, so the callers assert on the result.
        QString window;
        EXPECT_TRUE(Poll([&] { return !(window = FindWindow(title)).isEmpty(); })) << title.toStdString();
        return window;
    }

    // The window's client area on the root window.
    QRect Client(const QString& window)
    {
        QString info = QString::fromUtf8(Tool("xwininfo", {"-id", window}));
        // A label that is not found reads as 0, so a window that is gone gives an empty rectangle.
        // The numbers can be negative for a window partly off the screen.
        auto number = [&](const char* label) {
            return QRegularExpression(QString(label) + R"(:\s+(-?\d+))").match(info).captured(1).toInt();
        };
        return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
    }

    // The client area with the frame the window manager drew around it.
    QRect Frame(const QString& window)
    {
        // The property lists left, right, top, bottom, while adjusted() takes left, top, right,
        // bottom, hence the order 1, 3, 2, 4. Extents of 1, 1, 20, 5 turn a 457x432 client at
        // 100,100 into a 459x457 frame at 99,80.
        QRegularExpressionMatch extents = QRegularExpression(R"(= (\d+), (\d+), (\d+), (\d+))")
                                              .match(QString::fromUtf8(Tool("xprop", {"-id", window, "_NET_FRAME_EXTENTS"})));
        QRect client = Client(window);
        // Without the property the frame equals the client area, so callers wait for the extents
        // before they measure.
        if (!extents.hasMatch())
            return client;
        return client.adjusted(-extents.captured(1).toInt(), -extents.captured(3).toInt(), extents.captured(2).toInt(),
                               extents.captured(4).toInt());
    }

    // Bottom first, as the window manager stacks its clients.
    QList<qulonglong> Stacking()
    {
        QList<qulonglong> windows;
        QString list = QString::fromUtf8(Tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}));
        // xprop prints ids in hexadecimal and xdotool in decimal; both are compared as numbers.
        for (const QRegularExpressionMatch& id : QRegularExpression("0x[0-9a-f]+").globalMatch(list))
            windows << id.captured(0).toULongLong(nullptr, 16);
        return windows;
    }

    void Press(const QString& window, const QString& keys)
    {
        // The keys go to whichever window has the focus, which may be a side window opened before,
        // so the main window is activated first.
        Tool("xdotool", {"windowactivate", "--sync", window});
        Tool("xdotool", {"key", "--clearmodifiers", keys});
    }

    // A side window is framed, above the main window, inside the screen
    // and not over the main window.
    void ExpectBeside(const QString& main, const QString& side, const char* what)
    {
        ASSERT_TRUE(Poll([&] { return Tool("xprop", {"-id", side, "_NET_FRAME_EXTENTS"}).contains("="); })) << what;
        const QRect screen(0, 0, GetParam().Width, GetParam().Height);
        // The main window is measured once, the side window on each try, as it may still be
        // moving; the last measure is the one a failure prints.
        QRect mainFrame = Frame(main), sideFrame;
        EXPECT_TRUE(Poll([&] {
            sideFrame = Frame(side);
            return screen.contains(sideFrame) && !sideFrame.intersects(mainFrame);
        })) << what << ": " << sideFrame.x() << "," << sideFrame.y() << " " << sideFrame.width() << "x"
            << sideFrame.height() << " beside " << mainFrame.x() << "," << mainFrame.y() << " " << mainFrame.width()
            << "x" << mainFrame.height();
        const QByteArray owner = Tool("xprop", {"-id", side, "WM_TRANSIENT_FOR"});
        // The main window's decimal id is turned into xprop's form: 20971527 becomes 0x1400007.
        EXPECT_TRUE(owner.contains("0x" + QByteArray::number(main.toULongLong(), 16))) << what << ": " << owner.data();
        EXPECT_TRUE(Poll([&] {
            QList<qulonglong> stacking = Stacking();
            // indexOf gives -1 for a window not listed. Without the second condition, a side
            // window would count as above a main window missing from the list.
            return stacking.indexOf(side.toULongLong()) > stacking.indexOf(main.toULongLong()) &&
                   stacking.indexOf(main.toULongLong()) >= 0;
        })) << what << " is not above the main window";
    }

    QTemporaryDir FConfig;
    // Keeps the newline that ends Xvfb's answer, so it is trimmed where it is used.
    QString FDisplayNumber;
    QProcessEnvironment FEnvironment;
    QProcess FServer, FManager, FProgram;
};

TEST_P(QtWindowManager, SideWindowsOpenAboveBesideAndInsideTheScreen)
{
    FProgram.setProcessEnvironment(FEnvironment);
    FProgram.setStandardOutputFile(QProcess::nullDevice());
    FProgram.setStandardErrorFile(QProcess::nullDevice());
    FProgram.start(QARVEL_PROGRAM);
    const QString main = WaitForWindow("^Qarvel ");
    ASSERT_FALSE(main.isEmpty());
    const QRect screen(0, 0, GetParam().Width, GetParam().Height);
    ASSERT_TRUE(Poll([&] { return Tool("xprop", {"-id", main, "_NET_FRAME_EXTENTS"}).contains("="); }));
    QRect mainFrame;
    EXPECT_TRUE(Poll([&] { return screen.contains(mainFrame = Frame(main)); }))
        << mainFrame.x() << "," << mainFrame.y() << " " << mainFrame.width() << "x" << mainFrame.height();
    // The client area must grow with the density: 457x432 at 96 dpi, 914x864 at 192. The division
    // is of integers, so a case needs a multiple of 96.
    const int scale = GetParam().Dpi / 96;
    EXPECT_EQ(Client(main).size(), QSize(457 * scale, 432 * scale));

    Press(main, "ctrl+h");
    const QString history = WaitForWindow("^History$");
    ASSERT_FALSE(history.isEmpty());
    ExpectBeside(main, history, "History");

    // History stays open meanwhile; the decoded view is checked against the main window only, not
    // against History.
    Press(main, "F3");
    const QString decoded = WaitForWindow("^Decoded View");
    ASSERT_FALSE(decoded.isEmpty());
    ExpectBeside(main, decoded, "the decoded view");

    // The variable holds the start of a file name: "/tmp/shot-" gives "/tmp/shot-At96Dpi.png". The
    // root window is taken, so all the open windows are in the picture.
    if (qEnvironmentVariableIsSet("QARVEL_SCREENSHOT"))
        Tool("import", {"-window", "root", qEnvironmentVariable("QARVEL_SCREENSHOT") + GetParam().What + ".png"});
}

// At scale 2 the second screen has the room of 1280x800, less height than the first, so the side
// windows have to fit into a lower screen as well.
INSTANTIATE_TEST_SUITE_P(Screens, QtWindowManager,
                         ::testing::Values(TScreenCase{"At96Dpi", 1280, 1024, 96},
                                           TScreenCase{"At192DpiOn2560x1600", 2560, 1600, 192}),
                         [](const ::testing::TestParamInfo<TScreenCase>& info) { return info.param.What; });

} // namespace
