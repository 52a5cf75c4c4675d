#include "QtTestProcess.h"

#include "QtTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

bool StartTestSource(QProcess& source, const QStringList& arguments)
{
    source.setStandardErrorFile(QProcess::nullDevice());
    source.start(QARVEL_TEST_SOURCE, arguments);
    return WaitUntil([&] { return source.canReadLine(); }) && source.readLine().trimmed() == "ready";
}

QStringList WriteTypes(const QString& folder, const QList<QPair<QString, QByteArray>>& types)
{
    QStringList pairs;
    for (qsizetype i = 0; i < types.size(); ++i) {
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
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        contents[name] = ReadFile(QDir(folder).filePath(name));
    return contents;
}
