// A drag from another process (the tests' own source), driven by xdotool
// as a user's mouse would, dropped on the real main window.
#include "qt/ui/MainForm.h"
#include "MainFormInside.h"
#include "QtTestProcess.h"
#include "QtTestSupport.h"
#include "X11TestOwner.h"
#include "bc/BcIniFile.h"
#include "window/PasteSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <utility>

namespace {

using TTypes = QList<QPair<QString, QByteArray>>;

class QtDrop : public ::testing::TestWithParam<TTypes> {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(FFolder.isValid());
    }

    QTemporaryDir FFolder;
    TMemIniFile FSettings{QDir(FFolder.path()).filePath("settings.ini").toStdString()};
};

TEST_P(QtDrop, ListsEveryTypeOfTheSourceWithItsBytesAndAnswersCopy)
{
    TMainForm form(FSettings);
    ShowAt(form, 400, 300);
    QProcess source;
    ASSERT_TRUE(StartTestSource(source, QStringList{"drag", "20", "20"} + WriteTypes(FFolder.path(), GetParam())));

    QProcess mouse;
    mouse.start("xdotool", DragGesture({50, 50}, form.geometry().center()));
    // The source learns the effect as it drops; the target reads the data after.
    ASSERT_TRUE(WaitUntil([&] { return source.canReadLine() && form.CFormats->topLevelItemCount() > 0; },
                          std::chrono::seconds(20)));
    source.kill();
    source.waitForFinished();

    EXPECT_EQ(source.readLine().trimmed().toStdString(), "copy");
    const auto& entries = Inside(form).Core().Inspection().DropFormats();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(GetParam().size()));
    for (qsizetype i = 0; i < GetParam().size(); ++i) {
        SCOPED_TRACE(GetParam()[i].first.toStdString());
        EXPECT_EQ(entries[i]->FormatName(), GetParam()[i].first.toStdString());
        EXPECT_EQ(QtEntryBytes(*entries[i]).toHex().toStdString(), GetParam()[i].second.toHex().toStdString());
    }
    EXPECT_EQ(form.CFormats->topLevelItemCount(), GetParam().size());
    mouse.waitForFinished();
}

// A drop while a paste waits on a silent owner: the drop's rows stay, and
// the paste that was under way never replaces them.
TEST_F(QtDrop, ADropWinsOverAPasteUnderWay)
{
    TMainForm form(FSettings);
    ShowAt(form, 400, 300);
    TX11TestOwner owner({{"application/x-qarvel-stuck", TOwnerAnswer::IncrThenStop, QByteArray(10000, 's')}});
    ASSERT_TRUE(owner.Owns());
    form.cmdPaste->trigger();
    ASSERT_TRUE(Inside(form).PasteSession().Busy());

    QProcess source;
    ASSERT_TRUE(StartTestSource(source, QStringList{"drag", "20", "20"} +
                                            WriteTypes(FFolder.path(), {{"application/x-qarvel-dropped", "dropped"}})));
    QProcess mouse;
    mouse.start("xdotool", DragGesture({50, 50}, form.geometry().center()));
    // The drop is over once the source learns its effect.
    ASSERT_TRUE(WaitUntil([&] { return source.canReadLine() && form.CFormats->topLevelItemCount() > 0; },
                          std::chrono::seconds(20)));
    source.kill();
    source.waitForFinished();
    mouse.waitForFinished();

    // Cancelled, so its result can never reach the list (the session's tests).
    EXPECT_FALSE(Inside(form).PasteSession().Busy());
    ASSERT_EQ(form.CFormats->topLevelItemCount(), 1);
    EXPECT_EQ(form.CFormats->topLevelItem(0)->text(0), "application/x-qarvel-dropped");
}

// A drop is read as a paste is, while the window answers: its rows are
// listed before a type the source stalls on has come, and Esc cancels the
// read, which the stalled row then says. The drop's read ends before the
// source is told the drop is over.
TEST_F(QtDrop, ASourceThatStallsLeavesTheWindowAnsweringAndEscCancels)
{
    TMainForm form(FSettings);
    ShowAt(form, 400, 300);
    const QString resume = QDir(FFolder.path()).filePath("resume");
    QProcess source;
    ASSERT_TRUE(StartTestSource(source, QStringList{"drag", "20", "20"} +
                                            WriteTypes(FFolder.path(), {{"application/x-qarvel-dropped", "dropped"}}) +
                                            QStringList{"application/x-qarvel-stalls=!" + resume}));
    // Posted to the window's thread over and over: it runs during the drop
    // only if the window keeps answering while the read waits.
    int ticksWhileReading = 0;
    bool escSent = false;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (!Inside(form).PasteSession().Busy() || form.CFormats->topLevelItemCount() != 2)
            return;
        ++ticksWhileReading;
        // The drag left the focus with the source: the user comes back first.
        if (!form.isActiveWindow())
            return form.activateWindow();
        if (std::exchange(escSent, true))
            return;
        QTest::keyClick(&form, Qt::Key_Escape);
        // The source may go on: it learns the drop's end once it answers again.
        QFile(resume).open(QIODevice::WriteOnly);
    });
    ticks.start(20);

    QProcess mouse;
    mouse.start("xdotool", DragGesture({50, 50}, form.geometry().center()));
    ASSERT_TRUE(WaitUntil([&] { return source.canReadLine(); }, std::chrono::seconds(30)));
    EXPECT_EQ(source.readLine().trimmed().toStdString(), "copy");
    source.kill();
    source.waitForFinished();
    mouse.waitForFinished();

    EXPECT_GT(ticksWhileReading, 0);
    EXPECT_TRUE(escSent);
    EXPECT_FALSE(Inside(form).PasteSession().Busy());
    ASSERT_EQ(form.CFormats->topLevelItemCount(), 2);
    EXPECT_EQ(form.CFormats->topLevelItem(0)->text(0), "application/x-qarvel-dropped");
    QTreeWidgetItem* stalled = form.CFormats->topLevelItem(1);
    EXPECT_EQ(stalled->text(0), "application/x-qarvel-stalls");
    EXPECT_TRUE(WaitUntil([&] { return stalled->toolTip(0).contains("the read was cancelled before its bytes came"); }))
        << stalled->toolTip(0).toStdString();
}

// Up to three types travel in XdndEnter itself; more go in XdndTypeList.
INSTANTIATE_TEST_SUITE_P(
    Source, QtDrop,
    ::testing::Values(TTypes{{"application/x-qarvel-one", QByteArray("a\0b", 3)}},
                      TTypes{{"application/x-qarvel-one", QByteArray("\0\0\xFF", 3)},
                             {"image/x-qarvel-two", QByteArray(70000, '\x7F')},
                             {"application/x-qarvel-three", "three"},
                             {"application/x-qarvel-four", "four"},
                             {"application/x-qarvel-five", QByteArray("", 0)}}));

} // namespace
