// What the Wayland tests share: the tests' own selection owner and
// wl-clipboard's view of the selections, on the compositor that
// scripts/with-sway.sh runs.
#pragma once

#include "inspect/DropFormatInfo.h"
#include "transfer/SelectionSource.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <vector>

// Starts qarvel_wayland_source with arguments and waits for its "ready".
void StartWaylandSource(QProcess& source, const QStringList& arguments);

// The program's arguments, with --primary for the primary selection.
QStringList WithSelection(TSelection which, QStringList arguments);

// `wl-paste -l` (with -p for the primary selection), in order.
QStringList WlPasteTypes(TSelection which);
// `wl-paste -n -t TYPE`: the bytes of one type, no newline added.
QByteArray WlPaste(TSelection which, const QString& type);

// Makes wl-copy own the selection with bytes as type; wl-copy stays behind
// to serve it until another owner takes it.
void WlCopy(const QString& type, const QByteArray& bytes, TSelection which = TSelection::Clipboard);

// Expects the entries to be the types `wl-paste -l` lists, in its order,
// each with the bytes wl-paste reads for it; wl-paste must list expected.
void ExpectSameAsWlPaste(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries, TSelection which,
                         qsizetype expected);
