// Where our windows open on the screen. A side window (History, Requests,
// the decoded view, help) goes beside the main window, inside the screen's
// available area and never over the main window, which stays on top and
// would hide it; the main window itself is kept inside the available area.
#pragma once

#include "window/MainWindowDesign.h"

#include <array>

struct TScreenRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
};

// What a window manager's (or the system's) frame adds around a client area.
struct TFrameMargins {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The frame's margins as the main window's shows them: a side window not
// shown yet has no frame to measure, and gets the same decoration.
TFrameMargins FrameMarginsOf(const TScreenRect& frame, const TScreenRect& client);

enum class TSide { Right, Left, Below, Above };

struct TSideWindowDesign {
    int Width, Height;                // client size at 96 dpi
    std::array<TSide, 4> Order;       // the sides tried, best first
};

// The side window's client rectangle: on the first side in `design.Order`
// where its frame fits whole, else shrunk to the side with the most room.
// Only when no side has room for a usable window (the main window fills the
// area) does it go over the main window, still inside the area. `dpi`
// scales the design size.
TScreenRect SideWindowPlace(const TSideWindowDesign& design, int dpi, const TScreenRect& mainFrame,
                            const TFrameMargins& frame, const TScreenRect& available);

// `frame` moved in from the right and bottom, then the left and top, and
// shrunk to the area when larger: its caption and left edge stay reachable.
TScreenRect InsideArea(const TScreenRect& frame, const TScreenRect& available);

// The decoded view reads beside the list, History and Requests below it
// (as high as the main window's client area, all three), help beside it.
inline constexpr TSideWindowDesign kDecodedViewDesign{
    520, kClientHeight, {TSide::Right, TSide::Left, TSide::Below, TSide::Above}};
inline constexpr TSideWindowDesign kHistoryDesign{
    560, kClientHeight, {TSide::Below, TSide::Above, TSide::Right, TSide::Left}};
inline constexpr TSideWindowDesign kRequestsDesign{
    640, kClientHeight, {TSide::Below, TSide::Above, TSide::Right, TSide::Left}};
inline constexpr TSideWindowDesign kHelpDesign{640, 480, {TSide::Right, TSide::Left, TSide::Below, TSide::Above}};
