#include "WaylandTestSupport.h"

#include "QtTestSupport.h"

#include <gtest/gtest.h>

void StartWaylandSource(QProcess& source, const QStringList& arguments)
{
    source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    source.start(QARVEL_WAYLAND_SOURCE, arguments);
    ASSERT_TRUE(source.waitForStarted(10000));
    // A 64 MiB payload takes a while to build.
    ASSERT_TRUE(source.waitForReadyRead(60000)) << "the source never became ready";
    ASSERT_EQ(source.readLine().trimmed(), QByteArray("ready"));
}

namespace {

QStringList SelectionOption(TSelection which) { return which == TSelection::Primary ? QStringList{"-p"} : QStringList{}; }

} // namespace

QStringList WlPasteTypes(TSelection which)
{
    return QString::fromUtf8(RunTool("wl-paste", SelectionOption(which) << "-l")).split('\n', Qt::SkipEmptyParts);
}

QByteArray WlPaste(TSelection which, const QString& type)
{
    return RunTool("wl-paste", SelectionOption(which) << "-n" << "-t" << type);
}
