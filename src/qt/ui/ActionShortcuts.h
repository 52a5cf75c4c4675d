// An action shortcut as Qt's key sequence.
#pragma once

#include "window/MainActions.h"

#include <QKeySequence>

QKeySequence ShortcutSequence(TShortcut shortcut);
