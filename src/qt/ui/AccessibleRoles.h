// Roles that assistive technology announces for plain widgets that stand for
// something else: the main window (a frame with its caption), the toolbar
// and its separators. Qt would call them a client area and empty frames.
#pragma once

#include <QAccessible>

class QWidget;

// Announces `widget` with `role` from now on.
void SetAccessibleRole(QWidget& widget, QAccessible::Role role);
