#include "window/SideWindowPlace.h"

#include "window/MainWindowDesign.h"

#include <algorithm>

namespace {

// A side window shrunk below this share of its design size is no use.
constexpr int kUsableShare = 3;

// The part of the area on one side of the main window's frame.
TScreenRect RoomOn(TSide side, const TScreenRect& main, const TScreenRect& area)
{
    auto span = [](int from, int to) { return std::max(0, to - from); };
    switch (side) {
    case TSide::Right: {
        int left = std::max(main.Right(), area.Left);
        return {left, area.Top, span(left, area.Right()), area.Height};
    }
    case TSide::Left: {
        int right = std::min(main.Left, area.Right());
        return {area.Left, area.Top, span(area.Left, right), area.Height};
    }
    case TSide::Below: {
        int top = std::max(main.Bottom(), area.Top);
        return {area.Left, top, area.Width, span(top, area.Bottom())};
    }
    case TSide::Above: break;
    }
    int bottom = std::min(main.Top, area.Bottom());
    return {area.Left, area.Top, area.Width, span(area.Top, bottom)};
}

// The frame in its room: against the main window, level with its top (or
// left) edge where the room allows.
TScreenRect PlaceIn(TSide side, int width, int height, const TScreenRect& main, const TScreenRect& room)
{
    auto clamp = [](int value, int low, int high) { return std::max(low, std::min(value, high)); };
    switch (side) {
    case TSide::Right:
        return {room.Left, clamp(main.Top, room.Top, room.Bottom() - height), width, height};
    case TSide::Left:
        return {room.Right() - width, clamp(main.Top, room.Top, room.Bottom() - height), width, height};
    case TSide::Below:
        return {clamp(main.Left, room.Left, room.Right() - width), room.Top, width, height};
    case TSide::Above: break;
    }
    return {clamp(main.Left, room.Left, room.Right() - width), room.Bottom() - height, width, height};
}

TScreenRect ClientOf(const TScreenRect& frame, const TFrameMargins& margins)
{
    return {frame.Left + margins.Left, frame.Top + margins.Top,
            std::max(1, frame.Width - margins.Left - margins.Right),
            std::max(1, frame.Height - margins.Top - margins.Bottom)};
}

} // namespace

TFrameMargins FrameMarginsOf(const TScreenRect& frame, const TScreenRect& client)
{
    return {std::max(0, client.Left - frame.Left), std::max(0, client.Top - frame.Top),
            std::max(0, frame.Right() - client.Right()), std::max(0, frame.Bottom() - client.Bottom())};
}

TScreenRect SideWindowPlace(const TSideWindowDesign& design, int dpi, const TScreenRect& mainFrame,
                            const TFrameMargins& frame, const TScreenRect& available)
{
    const int clientWidth = ScaledToDpi(design.Width, dpi);
    const int clientHeight = ScaledToDpi(design.Height, dpi);
    const int width = clientWidth + frame.Left + frame.Right;
    const int height = clientHeight + frame.Top + frame.Bottom;
    for (TSide side : design.Order) {
        TScreenRect room = RoomOn(side, mainFrame, available);
        if (room.Width >= width && room.Height >= height)
            return ClientOf(PlaceIn(side, width, height, mainFrame, room), frame);
    }
    // Strictly more room wins: ties keep the design's order.
    long long bestArea = -1;
    TScreenRect best;
    for (TSide side : design.Order) {
        TScreenRect room = RoomOn(side, mainFrame, available);
        int w = std::min(width, room.Width), h = std::min(height, room.Height);
        long long area = static_cast<long long>(w) * h;
        if (area > bestArea && w - frame.Left - frame.Right >= clientWidth / kUsableShare &&
            h - frame.Top - frame.Bottom >= clientHeight / kUsableShare) {
            bestArea = area;
            best = PlaceIn(side, w, h, mainFrame, room);
        }
    }
    if (bestArea >= 0)
        return ClientOf(best, frame);
    TSide first = design.Order[0];
    TScreenRect over = PlaceIn(first, width, height, mainFrame, RoomOn(first, mainFrame, available));
    return ClientOf(InsideArea(over, available), frame);
}

TScreenRect InsideArea(const TScreenRect& frame, const TScreenRect& available)
{
    TScreenRect inside = frame;
    inside.Width = std::min(frame.Width, available.Width);
    inside.Height = std::min(frame.Height, available.Height);
    inside.Left = std::max(std::min(inside.Left, available.Right() - inside.Width), available.Left);
    inside.Top = std::max(std::min(inside.Top, available.Bottom() - inside.Height), available.Top);
    return inside;
}
