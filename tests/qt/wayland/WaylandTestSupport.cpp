/*
 * Puts a selection on the compositor through a child process and reads it back with wl-paste as
 * the reference for a test's entries. The owner has to live through the whole comparison, since
 * wl-paste runs once for the list and again for each type. A failed ASSERT leaves only its helper,
 * not the calling test.
 */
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
    // Printed after the source's roundtrip, so the selection is already set when this returns.
    ASSERT_EQ(source.readLine().trimmed(), QByteArray("ready"));
}

namespace {

QStringList SelectionOption(TSelection which) { return which == TSelection::Primary ? QStringList{"-p"} : QStringList{}; }

} // namespace

QStringList WithSelection(TSelection which, QStringList arguments)
{
    if (which == TSelection::Primary)
        arguments << "--primary";
    return arguments;
}

QStringList WlPasteTypes(TSelection which)
{
    // The newline after the last type would otherwise add an empty name.
    return QString::fromUtf8(RunTool("wl-paste", SelectionOption(which) << "-l")).split('\n', Qt::SkipEmptyParts);
}

QByteArray WlPaste(TSelection which, const QString& type)
{
    return RunTool("wl-paste", SelectionOption(which) << "-n" << "-t" << type);
}

void WlCopy(const QString& type, const QByteArray& bytes, TSelection which)
{
    QProcess copy;
    // What stays behind may not hold our pipes.
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.setStandardErrorFile(QProcess::nullDevice());
    copy.start("wl-copy", SelectionOption(which) << "-t" << type);
    ASSERT_TRUE(copy.waitForStarted(10000));
    copy.write(bytes);
    // wl-copy reads its input to the end before it goes into the background.
    copy.closeWriteChannel();
    ASSERT_TRUE(copy.waitForFinished(10000));
}

void ExpectSameAsWlPaste(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries, TSelection which,
                         qsizetype expected)
{
    QStringList types = WlPasteTypes(which);
    ASSERT_EQ(types.size(), expected); // wl-paste sees the source
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(types.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QString type = types[static_cast<qsizetype>(i)];
        SCOPED_TRACE(type.toStdString());
        EXPECT_EQ(entries[i]->FormatName(), type.toStdString());
        QByteArray bytes = QtEntryBytes(*entries[i]);
        // Compared as a bool so that a mismatch prints the size, not megabytes of payload.
        EXPECT_TRUE(bytes == WlPaste(which, type)) << bytes.size() << " bytes";
    }
}
