/*
 * Turns Qt's window and screen rectangles into the portable placement's own type, and applies the
 * places it returns to the side window or the main window.
 */
#include "qt/ui/SideWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

TScreenRect ScreenRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

QRect AvailableArea(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the window's own frame serves as the area.
    return screen ? screen->availableGeometry() : window.frameGeometry();
}

} // namespace

Qt::WindowFlags SideWindowFlags()
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
           Qt::WindowCloseButtonHint;
}

// Qt's coordinates are device-independent: the design size needs no DPI.
void PlaceBeside(QWidget& window, const TSideWindowDesign& design, const QWidget& mainWindow)
{
    // A window not shown yet has no frame to measure, so the main window's margins are used.
    const TFrameMargins frame = FrameMarginsOf(ScreenRect(mainWindow.frameGeometry()), ScreenRect(mainWindow.geometry()));
    const TScreenRect place = SideWindowPlace(design, kDesignDpi, ScreenRect(mainWindow.frameGeometry()), frame,
                                              ScreenRect(AvailableArea(mainWindow)));
    window.setGeometry(place.Left, place.Top, place.Width, place.Height);
}

void KeepInsideScreen(QWidget& mainWindow)
{
    const QRect frame = mainWindow.frameGeometry();
    const TScreenRect inside = InsideArea(ScreenRect(frame), ScreenRect(AvailableArea(mainWindow)));
    if (inside.Left != frame.x() || inside.Top != frame.y())
        mainWindow.move(inside.Left, inside.Top);
    // resize takes the size without the frame, so only the excess comes off: a frame 820 high
    // around 780, limited to 800, leaves 780 - 20 = 760.
    if (inside.Width != frame.width() || inside.Height != frame.height())
        mainWindow.resize(mainWindow.width() - (frame.width() - inside.Width),
                          mainWindow.height() - (frame.height() - inside.Height));
}
