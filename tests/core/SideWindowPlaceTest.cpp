/*
 * Checks the arithmetic that places a side window next to the main window, on plain rectangles and
 * with no window opened. Main windows are given with their frame and results without it, so the
 * frame margins account for the small offsets in the expected numbers.
 */
#include "window/SideWindowPlace.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// A tuple brings the comparison, and readable values when a check fails.
auto Tuple(const TScreenRect& r) { return std::make_tuple(r.Left, r.Top, r.Width, r.Height); }

constexpr TScreenRect kScreen{0, 0, 1280, 1024};
constexpr TFrameMargins kFrame{2, 20, 2, 2};

struct TPlaceCase {
    const char* What;
    const TSideWindowDesign& Design;
    int Dpi;
    TScreenRect Main, Available, ExpectedClient;
};

TEST(SideWindowPlace, BesideTheMainWindowInsideTheAreaNeverOverIt)
{
    // First case: the main window ends at 100 + 461 = 561, and the left margin of 2 gives 563; the
    // top is 100 + 20 = 120. In the shrunk case 1280 - 790 = 490 pixels remain on the right
    // against 329 on the left, and 490 less both side margins is 486.
    const TPlaceCase cases[] = {
        {"room on the right", kDecodedViewDesign, 96, {100, 100, 461, 454}, kScreen, {563, 120, 520, 432}},
        {"no room on the right, room on the left", kDecodedViewDesign, 96, {700, 100, 461, 454}, kScreen,
         {178, 120, 520, 432}},
        {"no side has room: shrunk to the widest", kDecodedViewDesign, 96, {329, 345, 461, 454}, kScreen,
         {792, 365, 486, 432}},
        {"low on the screen: moved up", kDecodedViewDesign, 96, {100, 700, 461, 300}, kScreen, {563, 590, 520, 432}},
        {"an area that does not start at 0", kDecodedViewDesign, 96, {1300, 40, 461, 454}, {1280, 30, 1280, 994},
         {1763, 60, 520, 432}},
        {"the main window fills the area: over it, inside", kDecodedViewDesign, 96, {0, 0, 1280, 1024}, kScreen,
         {758, 20, 520, 432}},
        {"192 dpi on 2560x1600: twice the size, shrunk to the right", kDecodedViewDesign, 192,
         {660, 710, 918, 886}, {0, 0, 2560, 1600}, {1580, 730, 978, 864}},
        {"144 dpi: one and a half times", kDecodedViewDesign, 144, {0, 0, 461, 454}, {0, 0, 1920, 1200},
         {463, 20, 780, 648}},
        {"History below", kHistoryDesign, 96, {100, 100, 461, 454}, kScreen, {102, 574, 560, 432}},
        {"History above when there is no room below", kHistoryDesign, 96, {100, 500, 461, 454}, kScreen,
         {102, 66, 560, 432}},
    };
    for (const TPlaceCase& c : cases)
        EXPECT_EQ(Tuple(SideWindowPlace(c.Design, c.Dpi, c.Main, kFrame, c.Available)), Tuple(c.ExpectedClient))
            << c.What;
}

TEST(SideWindowPlace, MainWindowKeptInsideTheArea)
{
    // The size is kept while it fits: 365 + 454 = 819 passes 800, so the top becomes 800 - 454 =
    // 346. A frame larger than the area is cut to it.
    const struct {
        const char* What;
        TScreenRect Frame, Expected;
    } cases[] = {
        {"inside stays", {331, 345, 461, 454}, {331, 345, 461, 454}},
        {"off the bottom (192 dpi on 1280x800 logical)", {331, 365, 461, 454}, {331, 346, 461, 454}},
        {"off the left and top", {-50, -10, 461, 454}, {0, 0, 461, 454}},
        {"larger than the area", {10, 10, 1400, 900}, {0, 0, 1280, 800}},
    };
    const TScreenRect area{0, 0, 1280, 800};
    for (const auto& c : cases)
        EXPECT_EQ(Tuple(InsideArea(c.Frame, area)), Tuple(c.Expected)) << c.What;
}

TEST(SideWindowPlace, DesignNumbersScaleByDpiAndStayExactAt96)
{
    // Halves round away from zero: 457 * 144 / 96 = 685.5 gives 686, and -1.5 gives -2.
    const struct {
        int Pixels, Dpi, Expected;
    } cases[] = {{457, 96, 457}, {432, 96, 432}, {457, 192, 914}, {457, 144, 686}, {11, 144, 17}, {23, 120, 29},
                 {-1, 144, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(ScaledToDpi(c.Pixels, c.Dpi), c.Expected) << c.Pixels << " at " << c.Dpi;
}

TEST(SideWindowPlace, FrameMarginsMeasuredFromTheMainWindow)
{
    TFrameMargins m = FrameMarginsOf({329, 345, 461, 454}, {331, 365, 457, 432});
    EXPECT_EQ(std::make_tuple(m.Left, m.Top, m.Right, m.Bottom), std::make_tuple(2, 20, 2, 2));
}

} // namespace
