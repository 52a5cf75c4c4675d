/*
 * Reads a form's rectangle and state from an INI section and applies them, then writes them back
 * when the form goes. Loaded hooks the form; from then on its window's messages arrive in
 * HandleMessage, which chooses between restoring and saving. FMoved and FSaved let each of the two
 * run at most once per component. The store is asked for again at each use, so its callback has to
 * be set before Loaded can restore.
 */
#include "bc/BcFormPosition.h"

#include "bc/BcIniFile.h"

#include <stdexcept>

namespace {

constexpr std::int32_t kMissing = -1;

// A stored state the form cannot take restores as normal.
TBcWindowState ToWindowState(std::uint8_t state) { return state <= wsMaximized ? TBcWindowState(state) : wsNormal; }

std::uint32_t ShowCommandFor(TBcWindowState state)
{
    switch (state) {
    case wsMinimized: return scShowMinimized;
    case wsMaximized: return scShowMaximized;
    case wsNormal: break;
    }
    return scShow;
}

std::int32_t StateOf(const TBcPlacement& placement, bool applicationMinimized)
{
    // A minimized application outranks the form's own state: a maximized form is then stored as
    // minimized.
    if (applicationMinimized || placement.ShowCmd == scShowMinimized)
        return wsMinimized;
    return placement.ShowCmd == scShowMaximized ? wsMaximized : wsNormal;
}

// Stored numbers are arbitrary; they wrap rather than overflow.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b)
{
    // Unsigned arithmetic wraps where signed would be undefined: 2147483647 + 1 gives -2147483648.
    // WrappingSubtract undoes it exactly, so an edge survives being stored as a width.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrappingSubtract(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

} // namespace

TBcFormPosition::TBcFormPosition(IBcPositionedForm* owner) : FOwner(owner) {}

TBcFormPosition::~TBcFormPosition() { UnhookForm(); }

void TBcFormPosition::Loaded()
{
    // Hooked first, because when a main form already exists the restore waits for the first Move
    // message.
    HookForm();
    if (FOwner && !FOwner->ApplicationHasMainForm())
        RestorePosition();
}

void TBcFormPosition::HandleMessage(TBcFormMessage message)
{
    // A window destroyed while its form lives on saves nothing, which leaves the single save for
    // the real end.
    if (message == TBcFormMessage::Destroy && FOwner && FOwner->Destroying())
        SavePosition();
    else if (message == TBcFormMessage::Move && !FMoved)
        RestorePosition();
}

TCustomIniFile& TBcFormPosition::GetIniFile()
{
    TCustomIniFile* ini = nullptr;
    if (FOnGetIniFile)
        FOnGetIniFile(*this, ini);
    if (!ini)
        throw std::runtime_error("No configuration object provided");
    if (FSection.empty())
        throw std::runtime_error("No configuration section specified");
    return *ini;
}

void TBcFormPosition::HookForm()
{
    if (FSubclassed)
        return;
    if (FOwner)
        FOwner->Hook(*this);
    FSubclassed = true;
}

void TBcFormPosition::UnhookForm()
{
    // The destructor also runs for a component that was never loaded, and then there is nothing to
    // unhook.
    if (!FSubclassed)
        return;
    if (FOwner)
        FOwner->Unhook();
    FSubclassed = false;
}

void TBcFormPosition::RestorePosition()
{
    // Disabled, the restore stays pending: a later move may still run it.
    if (FMoved || !FEnabled)
        return;
    // Set before the placement is applied: placing the window can itself send a Move, which would
    // otherwise restore again.
    FMoved = true;
    if (!FOwner)
        return;
    TCustomIniFile& ini = GetIniFile();
    TBcWindowState state = ToWindowState(static_cast<std::uint8_t>(ini.ReadInteger(FSection, "State", wsNormal)));
    bool visible = FOwner->Visible();
    TBcPlacement placement;
    // A hidden form gets its rectangle with scHide so that placing it does not show it; its state
    // is handed over separately below.
    placement.ShowCmd = visible ? ShowCommandFor(state) : scHide;
    std::int32_t left = ini.ReadInteger(FSection, "Left", kMissing);
    std::int32_t top = ini.ReadInteger(FSection, "Top", kMissing);
    std::int32_t width = ini.ReadInteger(FSection, "Width", kMissing);
    std::int32_t height = ini.ReadInteger(FSection, "Height", kMissing);
    // All four numbers are needed; with one missing the form keeps the rectangle it has.
    if (left != kMissing && top != kMissing && width != kMissing && height != kMissing) {
        placement.NormalRect = {left, top, WrappingAdd(left, width), WrappingAdd(top, height)};
        FOwner->SetPlacement(placement);
    }
    if (!visible)
        FOwner->SetWindowState(state);
}

void TBcFormPosition::SavePosition()
{
    if (FSaved)
        return;
    // Set before the enabled check, so a save skipped while disabled is not made up for later.
    FSaved = true;
    if (!FEnabled || !FOwner)
        return;
    TBcPlacement placement = FOwner->GetPlacement();
    std::int32_t state = StateOf(placement, FOwner->ApplicationMinimized());
    TCustomIniFile& ini = GetIniFile();
    const TBcRect& rect = placement.NormalRect;
    ini.WriteInteger(FSection, "Left", rect.Left);
    ini.WriteInteger(FSection, "Top", rect.Top);
    // Taken from the restored rectangle, so a maximized form keeps its normal size: edges 100 and
    // 557 store a width of 457.
    ini.WriteInteger(FSection, "Width", WrappingSubtract(rect.Right, rect.Left));
    ini.WriteInteger(FSection, "Height", WrappingSubtract(rect.Bottom, rect.Top));
    ini.WriteInteger(FSection, "State", state);
}
