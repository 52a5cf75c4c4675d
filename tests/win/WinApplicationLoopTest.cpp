// The application's message loop inside a handler (Application.RunUntil),
// over a real window's queue: it ends when its condition holds, leaves a
// quit to the loop outside, gives up at its limit, and loops started inside
// it end each by their own condition.
#include "WinTestWindow.h"
#include "win/ui/Application.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr UINT WM_TEST = WM_APP + 7;

std::function<void(WPARAM)> gOnTest;

LRESULT CALLBACK TestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TEST && gOnTest) {
        gOnTest(wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class ApplicationLoopTest : public ::testing::Test {
protected:
    ApplicationLoopTest()
    {
        RegisterWindowClass({.Name = L"QarvelLoopTest", .Procedure = TestProc});
        Window.Reset(CreateWindowExW(0, L"QarvelLoopTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr));
        PumpMessages();
    }
    ~ApplicationLoopTest() override { gOnTest = nullptr; }

    void Post(WPARAM what) { PostMessageW(Window.Get(), WM_TEST, what, 0); }

    TWindowHandle Window;
    static constexpr std::chrono::milliseconds kGenerous{30000};
};

TEST_F(ApplicationLoopTest, EndsOnceWhatItDispatchedMadeItsConditionHold)
{
    int handled = 0;
    gOnTest = [&](WPARAM) { ++handled; };
    Post(0);
    Post(0);
    EXPECT_TRUE(Application.RunUntil([&] { return handled == 2; }, kGenerous));
}

TEST_F(ApplicationLoopTest, LeavesAQuitToTheLoopOutside)
{
    PostQuitMessage(3);
    EXPECT_FALSE(Application.RunUntil([] { return false; }, kGenerous));
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is there again";
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(ApplicationLoopTest, GivesUpAtItsLimit)
{
    EXPECT_FALSE(Application.RunUntil([] { return false; }, std::chrono::milliseconds(50)));
}

// A handler inside the loop starts a loop of its own; what ends the outer
// one's wait comes while the inner one runs, and each ends by its own.
TEST_F(ApplicationLoopTest, ALoopInsideALoopEndsByItsOwnCondition)
{
    bool outerDone = false;
    bool innerDone = false;
    bool innerEnded = false;
    gOnTest = [&](WPARAM what) {
        if (what == 1) {
            Post(2);
            innerEnded = Application.RunUntil([&] { return innerDone; }, kGenerous);
        } else if (what == 2) {
            outerDone = true;
            Post(3);
        } else {
            innerDone = true;
        }
    };
    Post(1);
    EXPECT_TRUE(Application.RunUntil([&] { return outerDone && innerEnded; }, kGenerous));
    EXPECT_TRUE(innerDone);
}

} // namespace
