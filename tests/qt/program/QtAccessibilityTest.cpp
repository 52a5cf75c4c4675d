// What a screen reader reads of the real program over AT-SPI, on a D-Bus
// session of the test's own: the frame, the tool bar, the named list, split
// pane and hex view, and the hex view's text interface with its caret.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList AtspiTree()
{
    // Settings of its own, so the user's stay as they are.
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    QProcess reader;
    reader.setProcessEnvironment(environment);
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start("dbus-run-session", {"--", "/usr/bin/python3", QARVEL_ATSPI_TREE, QARVEL_PROGRAM});
    // The script bounds its own wait on the tree to a minute.
    if (!reader.waitForFinished(180000))
        ADD_FAILURE() << "the AT-SPI reader did not finish";
    return QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(QtAccessibility, AScreenReaderHearsEachPaneByNameAndReadsTheHexViewsText)
{
    const QStringList tree = AtspiTree();
    for (const char* line : {"frame|Qarvel " QARVEL_VERSION, "tool bar|", "tree|Formats", "split pane|Formats and bytes",
                             "text|Bytes", "text:Bytes|0|0"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(tree.contains(line)) << tree.join('\n').toStdString();
    }
}

} // namespace
