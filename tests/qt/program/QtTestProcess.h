// The tests' own helper processes: the data source and the real program.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>

#include <map>

// Starts the tests' data source (QtTestSource.cpp) and waits for its
// "ready"; TYPE=FILE pairs name what it offers.
bool StartTestSource(QProcess& source, const QStringList& arguments);

// Writes each type's bytes to a file in folder and returns TYPE=FILE pairs.
QStringList WriteTypes(const QString& folder, const QList<QPair<QString, QByteArray>>& types);

struct TQarvelRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the real program to its end (a failure after a minute).
TQarvelRun RunQarvel(const QStringList& arguments,
                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The file's bytes; "(missing)" when it cannot be read.
QByteArray ReadFile(const QString& name);

// The folder's files and their bytes, index.json included.
std::map<QString, QByteArray> FolderContents(const QString& folder);

// xdotool's steps for a drag from one screen point to another: onto the
// source, press, then in steps onto the target, as XDND needs time between
// the steps to answer each position.
QStringList DragGesture(QPoint from, QPoint to);

// An X window's place and size, as xdotool tells them; empty when it cannot.
QRect WindowGeometry(const QString& window);
