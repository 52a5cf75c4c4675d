// A real window under Wine keeps its placement through a settings file:
// restored while hidden, shown in the stored state, saved back when the form
// destroys it, and restored alike on the next opening.
#include "win/ui/Application.h"
#include "win/ui/BcFormPositionWin.h"
#include "win/ui/WindowObject.h"

#include "bc/BcIniFile.h"
#include "../core/BcIniTestFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

HWND CreateFormWindow()
{
    RegisterWindowClass({.Name = L"BcFormPositionTestForm", .Procedure = DefWindowProcW});
    return CreateWindowExW(0, L"BcFormPositionTestForm", L"form position test", WS_OVERLAPPEDWINDOW, 30, 40, 320, 240,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

WINDOWPLACEMENT PlacementOf(HWND window)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    return placement;
}

// A form with its position component, built and shown the way the main
// window is: restore while hidden, then the first show in the restored state.
class TPositionedForm {
public:
    explicit TPositionedForm(TMemIniFile& ini) : FWindow(CreateFormWindow()), FPosition(FWindow)
    {
        FPosition.Position().SetOnGetIniFile([&ini](TBcFormPosition&, TCustomIniFile*& store) { store = &ini; });
        FPosition.Position().Loaded();
        ShowWindow(FWindow, FPosition.FirstShowCommand());
        PumpMessages();
    }
    ~TPositionedForm()
    {
        if (IsWindow(FWindow))
            DestroyWindow(FWindow);
    }
    TPositionedForm(const TPositionedForm&) = delete;
    TPositionedForm& operator=(const TPositionedForm&) = delete;

    HWND Window() const { return FWindow; }
    void Close()
    {
        FPosition.FormDestroying();
        DestroyWindow(FWindow);
        PumpMessages();
    }

private:
    HWND FWindow;
    TBcFormPositionWin FPosition;
};

struct TRunCase {
    const char* Name;
    std::string Stored;
    int ShowCmd;     // of the restored window
    RECT Normal;     // its normal rectangle
    std::string Saved;
};

class FormPositionWindow : public testing::TestWithParam<TRunCase> {
protected:
    std::string SettingsWith(const std::string& section)
    {
        return FFolder.Write("settings.ini", "[MainWindow]\r\n" + section + "\r\n");
    }
    void ExpectPlacement(HWND window)
    {
        WINDOWPLACEMENT placement = PlacementOf(window);
        EXPECT_EQ(placement.showCmd, static_cast<UINT>(GetParam().ShowCmd));
        const RECT& r = placement.rcNormalPosition;
        const RECT& e = GetParam().Normal;
        EXPECT_EQ(r.left, e.left);
        EXPECT_EQ(r.top, e.top);
        EXPECT_EQ(r.right, e.right);
        EXPECT_EQ(r.bottom, e.bottom);
        EXPECT_EQ(IsZoomed(window) != FALSE, GetParam().ShowCmd == SW_SHOWMAXIMIZED);
        EXPECT_EQ(IsIconic(window) != FALSE, GetParam().ShowCmd == SW_SHOWMINIMIZED);
    }

    TTempFolder FFolder;
};

TEST_P(FormPositionWindow, SurvivesCloseAndReopen)
{
    std::string fileName = SettingsWith(GetParam().Stored);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TMemIniFile ini(fileName);
        TPositionedForm form(ini);
        ExpectPlacement(form.Window());
        form.Close();
        ini.UpdateFile();
        EXPECT_EQ(ReadBytes(fileName), "[MainWindow]\r\n" + GetParam().Saved + "\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FormPositionWindow,
    testing::Values(
        TRunCase{"Normal", "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=0\r\n", SW_SHOWNORMAL,
                 {100, 80, 500, 380}, "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=0\r\n"},
        TRunCase{"Maximized", "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=2\r\n", SW_SHOWMAXIMIZED,
                 {100, 80, 500, 380}, "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=2\r\n"},
        TRunCase{"Minimized", "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=1\r\n", SW_SHOWMINIMIZED,
                 {100, 80, 500, 380}, "Left=100\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=1\r\n"},
        // -1 counts as nothing stored: the window keeps its designed place.
        TRunCase{"LeftOfMinusOne", "Left=-1\r\nTop=80\r\nWidth=400\r\nHeight=300\r\nState=0\r\n", SW_SHOWNORMAL,
                 {30, 40, 350, 280}, "Left=30\r\nTop=40\r\nWidth=320\r\nHeight=240\r\nState=0\r\n"},
        TRunCase{"MonitorLeftOfPrimary", "Left=-300\r\nTop=-20\r\nWidth=500\r\nHeight=300\r\nState=0\r\n",
                 SW_SHOWNORMAL, {-300, -20, 200, 280},
                 "Left=-300\r\nTop=-20\r\nWidth=500\r\nHeight=300\r\nState=0\r\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FormPositionWindowSave, SavesWhatTheUserLeft)
{
    TTempFolder folder;
    std::string fileName = folder.Write("settings.ini", "");
    TMemIniFile ini(fileName);
    {
        TPositionedForm form(ini);
        MoveWindow(form.Window(), 150, 90, 420, 310, TRUE);
        // Wine leaves maximizing a mapped window to the window manager, and
        // Xvfb runs none; a hidden window it maximizes itself.
        ShowWindow(form.Window(), SW_HIDE);
        ShowWindow(form.Window(), SW_SHOWMAXIMIZED);
        PumpMessages();
        ASSERT_TRUE(IsZoomed(form.Window()));
        form.Close();
    }
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(fileName), "[MainWindow]\r\nLeft=150\r\nTop=90\r\nWidth=420\r\nHeight=310\r\nState=2\r\n\r\n");

    // Minimized at the end is saved as minimized with the normal rectangle.
    TMemIniFile again(fileName);
    {
        TPositionedForm form(again);
        ShowWindow(form.Window(), SW_MINIMIZE);
        PumpMessages();
        form.Close();
    }
    again.UpdateFile();
    EXPECT_EQ(ReadBytes(fileName), "[MainWindow]\r\nLeft=150\r\nTop=90\r\nWidth=420\r\nHeight=310\r\nState=1\r\n\r\n");
}

TEST(FormPositionWindowSave, WindowDestroyedWithoutTheFormIsNotSaved)
{
    TTempFolder folder;
    std::string fileName = folder.Write("settings.ini", "");
    TMemIniFile ini(fileName);
    {
        TPositionedForm form(ini);
        DestroyWindow(form.Window());
        PumpMessages();
    }
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(fileName), "");
}

// A window shown before its component loads (the application has its main
// form already) is restored at its first move.
TEST(FormPositionWindowLater, RestoresAtTheFirstMove)
{
    class TMainForm : public IApplicationForm {
    public:
        HWND Handle() const override { return nullptr; }
        bool PreTranslateMessage(MSG&) override { return false; }
        void Idle() override {}
        void Show() override {}
    } mainForm;
    Application.SetMainForm(&mainForm);

    TTempFolder folder;
    TMemIniFile ini(folder.Write("settings.ini", "[MainWindow]\r\nLeft=120\r\nTop=70\r\nWidth=300\r\nHeight=200\r\n"));
    HWND window = CreateFormWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    {
        TBcFormPositionWin position(window);
        position.Position().SetOnGetIniFile([&ini](TBcFormPosition&, TCustomIniFile*& store) { store = &ini; });
        position.Position().Loaded();
        EXPECT_EQ(PlacementOf(window).rcNormalPosition.left, 30);
        SetWindowPos(window, nullptr, 35, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PumpMessages();
        RECT r = PlacementOf(window).rcNormalPosition;
        EXPECT_EQ(r.left, 120);
        EXPECT_EQ(r.bottom, 270);
        EXPECT_TRUE(IsWindowVisible(window));
    }
    // Freed while the window lives on: the subclass is gone, the window works.
    SetWindowPos(window, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    DestroyWindow(window);
    Application.SetMainForm(nullptr);
}

} // namespace
