// The real program keeps its window's place across runs in
// $XDG_CONFIG_HOME/Brindlecove/Qarvel/settings.ini.
#include "QtTestProcess.h"
#include "QtTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The Exit button's centre in the window: the fifth button, after two
// separators.
constexpr QPoint kExitButton{108 + 11, 11};

struct TPlacement {
    int Left, Top, Width, Height, State;

    friend bool operator==(const TPlacement&, const TPlacement&) = default;
    friend void PrintTo(const TPlacement& p, std::ostream* out)
    {
        *out << p.Left << "," << p.Top << " " << p.Width << "x" << p.Height << " state " << p.State;
    }
};

class QtPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(FConfig.isValid());
        ASSERT_TRUE(QDir(FConfig.path()).mkpath("Brindlecove/Qarvel"));
    }

    QString SettingsFile() const { return QDir(FConfig.path()).filePath("Brindlecove/Qarvel/settings.ini"); }

    void WriteSettings(const TPlacement& p)
    {
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("[MainWindow]\r\nLeft=%1\r\nTop=%2\r\nWidth=%3\r\nHeight=%4\r\nState=%5\r\n")
                       .arg(p.Left).arg(p.Top).arg(p.Width).arg(p.Height).arg(p.State).toUtf8());
    }

    TPlacement ReadSettings()
    {
        QSettings ini(SettingsFile(), QSettings::IniFormat);
        auto value = [&](const char* key) { return ini.value(QString("MainWindow/") + key, -1).toInt(); };
        return {value("Left"), value("Top"), value("Width"), value("Height"), value("State")};
    }

    // Starts the program and returns its window's id once it is mapped.
    QString Start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", FConfig.path());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        FProgram.setProcessEnvironment(environment);
        FProgram.setStandardOutputFile(QProcess::nullDevice());
        FProgram.setStandardErrorFile(QProcess::nullDevice());
        FProgram.start(QARVEL_PROGRAM);
        QString window = QString::fromUtf8(RunTool("xdotool", {"search", "--sync", "--onlyvisible", "--pid",
                                                               QString::number(FProgram.processId()), "--name",
                                                               "^Qarvel "}))
                             .split('\n')
                             .first();
        EXPECT_FALSE(window.isEmpty());
        return window;
    }

    // What the program asks of the window manager: with none running (as on
    // Xvfb) the state is only asked for, not carried out.
    static bool Maximized(const QString& window)
    {
        QByteArray state = RunTool("xprop", {"-id", window, "_NET_WM_STATE"});
        return state.contains("_NET_WM_STATE_MAXIMIZED_VERT") && state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    // Closes the program as a user does, by its Exit button.
    void Exit(const QString& window)
    {
        QRect at = WindowGeometry(window);
        QPoint click = at.topLeft() + kExitButton;
        // Without --sync: the pointer may be there already from the last run.
        RunTool("xdotool", {"mousemove", QString::number(click.x()), QString::number(click.y()), "sleep", "0.1",
                            "click", "1"});
        EXPECT_TRUE(FProgram.waitForFinished(10000));
    }

    QTemporaryDir FConfig;
    QProcess FProgram;
};

TEST_F(QtPlacement, AMovedAndResizedWindowReopensThere)
{
    WriteSettings({200, 150, 500, 400, 0});
    QString window = Start();
    EXPECT_EQ(WindowGeometry(window), QRect(200, 150, 500, 400));

    RunTool("xdotool", {"windowmove", "--sync", window, "310", "220", "windowsize", "--sync", window, "530", "440"});
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(window) == QRect(310, 220, 530, 440); }));
    Exit(window);
    EXPECT_EQ(ReadSettings(), (TPlacement{310, 220, 530, 440, 0}));

    window = Start();
    EXPECT_EQ(WindowGeometry(window), QRect(310, 220, 530, 440));
    Exit(window);
}

TEST_F(QtPlacement, ClosedMaximizedReopensMaximized)
{
    WriteSettings({120, 100, 480, 420, 2});
    QString window = Start();
    ASSERT_TRUE(WaitUntil([&] { return Maximized(window); }));
    Exit(window);
    // Maximized, and the normal rectangle kept for the next restore.
    EXPECT_EQ(ReadSettings(), (TPlacement{120, 100, 480, 420, 2}));

    window = Start();
    EXPECT_TRUE(WaitUntil([&] { return Maximized(window); }));
    Exit(window);
}

} // namespace
