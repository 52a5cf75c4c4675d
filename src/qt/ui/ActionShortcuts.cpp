/*
 * Splits a shortcut into key code and modifier bits and rebuilds it from Qt's values; a key
 * without a mapping gives an empty sequence, whatever its modifiers.
 */
#include "qt/ui/ActionShortcuts.h"

namespace {

// Letters and digits share their codes; the few named keys are mapped.
int QtKey(int virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey;
    // Qt's function keys are consecutive too: kVkF1 + 4 gives Qt::Key_F1 + 4, which is Qt::Key_F5.
    if (virtualKey >= kVkF1 && virtualKey < kVkF1 + 12)
        return Qt::Key_F1 + (virtualKey - kVkF1);
    switch (virtualKey) {
    case kVkEscape: return Qt::Key_Escape;
    case kVkInsert: return Qt::Key_Insert;
    default: return 0;
    }
}

} // namespace

QKeySequence ShortcutSequence(TShortcut shortcut)
{
    int key = QtKey(shortcut & kShortcutKeyMask);
    if (key == 0)
        return {};
    int modifiers = 0;
    if (shortcut & kShortcutCtrl)
        modifiers |= Qt::CTRL;
    if (shortcut & kShortcutShift)
        modifiers |= Qt::SHIFT;
    if (shortcut & kShortcutAlt)
        modifiers |= Qt::ALT;
    return QKeySequence(modifiers | key);
}
