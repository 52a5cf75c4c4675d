#include "qt/ui/BcFormPositionQt.h"

#include "qt/ui/ErrorMessages.h"

#include <QEvent>
#include <QWidget>

namespace {

Qt::WindowState QtState(TBcWindowState state)
{
    switch (state) {
    case wsMinimized: return Qt::WindowMinimized;
    case wsMaximized: return Qt::WindowMaximized;
    case wsNormal: break;
    }
    return Qt::WindowNoState;
}

} // namespace

TBcFormPositionQt::TBcFormPositionQt(QWidget& form, bool applicationHasMainForm)
    : FForm(form), FApplicationHasMainForm(applicationHasMainForm)
{
}

TBcFormPositionQt::~TBcFormPositionQt()
{
    FDestroying = true;
    if (FHooked)
        RunGuarded(&FForm, [this] { FHooked->HandleMessage(TBcFormMessage::Destroy); });
}

bool TBcFormPositionQt::Visible() const { return FForm.isVisible(); }

// On a hidden widget Qt keeps the state for its first show.
void TBcFormPositionQt::SetWindowState(TBcWindowState state) { FForm.setWindowState(QtState(state)); }

// The rectangles are Qt's client geometry both ways, so a window placed by
// a window manager with a frame comes back where it was.
TBcPlacement TBcFormPositionQt::GetPlacement()
{
    QRect normal = FForm.normalGeometry().isValid() ? FForm.normalGeometry() : FForm.geometry();
    std::uint32_t showCmd = FForm.isMinimized()   ? scShowMinimized
                            : FForm.isMaximized() ? scShowMaximized
                                                  : scShowNormal;
    return {showCmd, {normal.x(), normal.y(), normal.x() + normal.width(), normal.y() + normal.height()}};
}

void TBcFormPositionQt::SetPlacement(const TBcPlacement& placement)
{
    const TBcRect& r = placement.NormalRect;
    // The normal rectangle can only be set in the normal state.
    if (FForm.isVisible())
        FForm.setWindowState(Qt::WindowNoState);
    // Stored numbers are arbitrary; the size wraps rather than overflows.
    auto extent = [](std::int32_t from, std::int32_t to) {
        return static_cast<int>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
    };
    FForm.setGeometry(r.Left, r.Top, extent(r.Left, r.Right), extent(r.Top, r.Bottom));
    if (placement.ShowCmd == scShowMinimized)
        FForm.setWindowState(Qt::WindowMinimized);
    else if (placement.ShowCmd == scShowMaximized)
        FForm.setWindowState(Qt::WindowMaximized);
}

// The program's one window stands for the application.
bool TBcFormPositionQt::ApplicationMinimized() const { return FForm.isMinimized(); }

void TBcFormPositionQt::Hook(TBcFormPosition& component)
{
    FHooked = &component;
    FForm.installEventFilter(this);
}

void TBcFormPositionQt::Unhook()
{
    FForm.removeEventFilter(this);
    FHooked = nullptr;
}

bool TBcFormPositionQt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &FForm && event->type() == QEvent::Move && FHooked)
        RunGuarded(&FForm, [this] { FHooked->HandleMessage(TBcFormMessage::Move); });
    return false;
}
