// A real Qt window on Xvfb keeps its placement through a settings file:
// restored before its first show, saved when it goes with its form, and
// restored alike on the next opening.
#include "QtTestSupport.h"
#include "qt/ui/BcFormPositionQt.h"

#include "bc/BcIniFile.h"
#include "../core/BcIniTestFiles.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A form built the way the main window is: designed geometry, the position
// component loaded while hidden, then shown.
class TPositionedForm {
public:
    // The order matters. The designed geometry comes first because it is what remains when nothing
    // usable is stored, and the handler must be in place before Loaded needs the settings. The
    // handler keeps a reference to ini, so ini must outlive the form.
    explicit TPositionedForm(TMemIniFile& ini)
    {
        FForm.setGeometry(30, 40, 320, 240);
        FPosition = std::make_unique<TBcFormPositionQt>(FForm);
        FPosition->Position().SetOnGetIniFile([&ini](TBcFormPosition&, TCustomIniFile*& store) { store = &ini; });
        FPosition->Position().Loaded();
        FForm.show();
        // Lets Qt handle the window system's replies, so that state and geometry have settled
        // before a test reads them.
        QTest::qWait(50);
    }
    QWidget& Form() { return FForm; }
    // What the form's destruction does first: its members go.
    void Close()
    {
        // The component goes while the window still exists, because saving needs the window's
        // placement. The settings are complete only after this call.
        FForm.close();
        FPosition.reset();
    }

private:
    QWidget FForm;
    // Declared after the window, so it is destroyed first even when Close was not called.
    std::unique_ptr<TBcFormPositionQt> FPosition;
};

struct TRunCase {
    const char* Name;
    // The lines below [MainWindow], each with its own line end. Saved has the same form, so the
    // two can be compared by eye.
    std::string Stored;
    Qt::WindowState State;
    QRect Normal;
    std::string Saved;
};

class FormPositionQt : public testing::TestWithParam<TRunCase> {
protected:
    // Qt needs its application object before the first widget is constructed.
    void SetUp() override { EnsureApplication(); }
    TTempFolder FFolder;
};

TEST_P(FormPositionQt, SurvivesCloseAndReopen)
{
    std::string fileName = FFolder.Write("settings.ini", "[MainWindow]\r\n" + GetParam().Stored + "\r\n");
    // The second run starts from what the first one wrote, so a placement that drifts by a frame's
    // width at each opening would be caught.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Built anew in each run, so the values really come from the file and not from memory.
        TMemIniFile ini(fileName);
        TPositionedForm form(ini);
        EXPECT_EQ(form.Form().windowState(), GetParam().State);
        // Falls back to the current geometry when Qt has no valid normal geometry to report.
        QRect normal = form.Form().normalGeometry().isValid() ? form.Form().normalGeometry() : form.Form().geometry();
        EXPECT_EQ(normal, GetParam().Normal);
        form.Close();
        // TMemIniFile holds changes in memory until this call, so it has to follow Close, which
        // produces them.
        ini.UpdateFile();
        EXPECT_EQ(ReadBytes(fileName), "[MainWindow]\r\n" + GetParam().Saved + "\r\n");
    }
}

// The stored State is 0 for normal, 1 for minimized and 2 for maximized. In the last two the plain
// rectangle must survive unchanged. Left=-300 is taken as a real position, unlike the -1 before
// it.
INSTANTIATE_TEST_SUITE_P(
    Runs, FormPositionQt,
    testing::Values(
        TRunCase{"Normal", "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=0\r\n", Qt::WindowNoState,
                 QRect(100, 80, 400, 300), "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=0\r\n"},
        TRunCase{"Maximized", "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=2\r\n", Qt::WindowMaximized,
                 QRect(100, 80, 400, 300), "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=2\r\n"},
        TRunCase{"Minimized", "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=1\r\n", Qt::WindowMinimized,
                 QRect(100, 80, 400, 300), "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=1\r\n"},
        // -1 counts as nothing stored: the window keeps its designed place.
        TRunCase{"LeftOfMinusOne", "Left=-1\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=0\r\n", Qt::WindowNoState,
                 QRect(30, 40, 320, 240), "Left=30\r\nTop=40\r\nWidth=320\r\nHeight=240\r\nState=0\r\n"},
        TRunCase{"MonitorLeftOfPrimary", "Left=-300\r\nTop=-20\r\nWidth=500\r\nHeight=300\r\nState=0\r\n",
                 Qt::WindowNoState, QRect(-300, -20, 500, 300),
                 "Left=-300\r\nTop=-20\r\nWidth=500\r\nHeight=300\r\nState=0\r\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FormPositionQtSave, SavesWhatTheUserLeft)
{
    EnsureApplication();
    TTempFolder folder;
    std::string fileName = folder.Write("settings.ini", "");
    TMemIniFile ini(fileName);
    TPositionedForm form(ini);
    // Set before maximizing, so this is the rectangle to be saved: Left=150 and Width=420 go with
    // State=2, not the size of the screen.
    form.Form().setGeometry(150, 90, 420, 310);
    form.Form().showMaximized();
    QTest::qWait(50);
    form.Close();
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(fileName), "[MainWindow]\r\nLeft=150\r\nTop=90\r\nWidth=420\r\nHeight=310\r\nState=2\r\n\r\n");
}

// A window shown before its component loads restores at its first move.
TEST(FormPositionQtLater, RestoresAtTheFirstMove)
{
    EnsureApplication();
    TTempFolder folder;
    TMemIniFile ini(folder.Write("settings.ini", "[MainWindow]\r\nLeft=120\r\nTop=70\r\nWidth=300\r\nHeight=200\r\n"));
    QWidget form;
    ShowAt(form, 30, 40);
    {
        // The inner block ends the component's life before that of the window and the settings it
        // refers to.
        TBcFormPositionQt position(form, true);
        position.Position().SetOnGetIniFile([&ini](TBcFormPosition&, TCustomIniFile*& store) { store = &ini; });
        position.Position().Loaded();
        // Loading alone must not move a window that is already visible.
        EXPECT_EQ(form.geometry().topLeft(), QPoint(30, 40));
        // The move only sets off the restore. Its own target (35, 45) gives way to the stored
        // (120, 70), and the size changes with it.
        form.move(35, 45);
        QTest::qWait(50);
        EXPECT_EQ(form.geometry(), QRect(120, 70, 300, 200));
        EXPECT_TRUE(form.isVisible());
    }
}

} // namespace
