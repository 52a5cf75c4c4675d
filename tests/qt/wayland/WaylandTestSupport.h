// What the Wayland tests share: the tests' own selection owner and
// wl-clipboard's view of the selections, on the compositor that
// scripts/with-sway.sh runs.
#pragma once

#include "transfer/SelectionSource.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// Starts qarvel_wayland_source with arguments and waits for its "ready".
void StartWaylandSource(QProcess& source, const QStringList& arguments);

// `wl-paste -l` (with -p for the primary selection), in order.
QStringList WlPasteTypes(TSelection which);
// `wl-paste -n -t TYPE`: the bytes of one type, no newline added.
QByteArray WlPaste(TSelection which, const QString& type);
