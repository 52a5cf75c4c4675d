/*
 * Turns the packed shortcut of each main action into an accelerator entry: its modifier bits
 * become ACCEL flags, the masked rest the virtual key, and the action's Id the command.
 */
#include "win/ui/ActionShortcuts.h"

#include "window/MainActions.h"

#include <vector>

TAcceleratorHandle CreateActionAccelerators()
{
    std::vector<ACCEL> table;
    for (const TActionInfo& action : kMainActions) {
        // Zero means that the action has no shortcut.
        if (action.Shortcut == 0)
            continue;
        BYTE flags = FVIRTKEY;
        if (action.Shortcut & kShortcutCtrl)
            flags |= FCONTROL;
        if (action.Shortcut & kShortcutShift)
            flags |= FSHIFT;
        if (action.Shortcut & kShortcutAlt)
            flags |= FALT;
        table.push_back({flags, static_cast<WORD>(action.Shortcut & kShortcutKeyMask), static_cast<WORD>(action.Id)});
    }
    return TAcceleratorHandle(CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
}
