// The tests' own helper processes: the data source and the real program.
#pragma once

#include <QProcess>
#include <QStringList>

// Starts the tests' data source (QtTestSource.cpp) and waits for its
// "ready"; TYPE=FILE pairs name what it offers.
bool StartTestSource(QProcess& source, const QStringList& arguments);

// Writes each type's bytes to a file in folder and returns TYPE=FILE pairs.
QStringList WriteTypes(const QString& folder, const QList<QPair<QString, QByteArray>>& types);
