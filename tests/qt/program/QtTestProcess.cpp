/*
 * Runs the programs the tests need and hands back what they printed or saved as plain values.
 * StartTestSource leaves its process running for the caller to end, while RunQarvel blocks until
 * its own is over. WriteTypes prepares arguments for the former, and FolderContents gathers a
 * saved folder through ReadFile.
 */
#include "QtTestProcess.h"

#include "QtTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

bool StartTestSource(QProcess& source, const QStringList& arguments)
{
    source.setStandardErrorFile(QProcess::nullDevice());
    source.start(QARVEL_TEST_SOURCE, arguments);
    // canReadLine waits for a whole line, so a half-written "ready" is not misread. On false the
    // process may still be running.
    return WaitUntil([&] { return source.canReadLine(); }) && source.readLine().trimmed() == "ready";
}

QStringList WriteTypes(const QString& folder, const QList<QPair<QString, QByteArray>>& types)
{
    QStringList pairs;
    for (qsizetype i = 0; i < types.size(); ++i) {
        // Files are numbered because a type such as text/plain contains a slash.
        QString name = QDir(folder).filePath(QString("type%1").arg(i));
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(types[i].second);
        pairs << types[i].first + "=" + name;
    }
    return pairs;
}

TQarvelRun RunQarvel(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess qarvel;
    qarvel.setProcessEnvironment(environment);
    qarvel.start(QARVEL_PROGRAM, arguments);
    if (!qarvel.waitForFinished(60000)) {
        ADD_FAILURE() << "qarvel " << arguments.join(' ').toStdString() << " did not finish";
        qarvel.kill();
        qarvel.waitForFinished();
    }
    // A crashed or killed run gives -1, which no expected exit code equals.
    return {qarvel.exitStatus() == QProcess::NormalExit ? qarvel.exitCode() : -1, qarvel.readAllStandardOutput(),
            qarvel.readAllStandardError()};
}

QByteArray ReadFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

std::map<QString, QByteArray> FolderContents(const QString& folder)
{
    std::map<QString, QByteArray> contents;
    // Hidden files count too, so a stray one makes two folders differ; subfolders are left out.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        contents[name] = ReadFile(QDir(folder).filePath(name));
    return contents;
}

QStringList DragGesture(QPoint from, QPoint to)
{
    QStringList steps{"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()),
                      "mousedown", "1", "sleep", "0.2"};
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
        // Multiplying before dividing makes the last step land exactly on to: from (100,100) to
        // (200,150) the first stop is (110,105), the tenth (200,150).
        QPoint at = from + (to - from) * i / kSteps;
        steps << "mousemove" << "--sync" << QString::number(at.x()) << QString::number(at.y()) << "sleep"
              << "0.15";
    }
    return steps << "sleep" << "0.3" << "mouseup" << "1";
}

QRect WindowGeometry(const QString& window)
{
    QString text = QString::fromUtf8(RunTool("xdotool", {"getwindowgeometry", window}));
    // Position and Geometry stand on separate lines, so the dot must match line breaks too.
    // Positions may be negative.
    auto match = QRegularExpression(R"(Position: (-?\d+),(-?\d+).*Geometry: (\d+)x(\d+))",
                                    QRegularExpression::DotMatchesEverythingOption)
                     .match(text);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt()};
}
