#include "qt/ui/HelpWindow.h"

#include "qt/ui/SideWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QUrl>

namespace {

// A value under [OPTIONS] of the help project, e.g. "Title".
QString ProjectOption(const QString& projectFile, const QString& name, const QString& fallback)
{
    QFile file(projectFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallback;
    QTextStream lines(&file);
    QString prefix = name + "=";
    while (!lines.atEnd()) {
        QString line = lines.readLine().trimmed();
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return fallback;
}

} // namespace

std::string HelpFolder()
{
    QDir beside(QCoreApplication::applicationDirPath());
    if (beside.exists("help"))
        return beside.filePath("help").toStdString();
    return QDir::cleanPath(beside.filePath("../share/qarvel/help")).toStdString();
}

THelpWindow::THelpWindow(const std::string& folder, QWidget* parent) : QTextBrowser(parent)
{
    setWindowFlags(SideWindowFlags());
    QDir pages(QString::fromStdString(folder));
    QString project = pages.filePath("Qarvel.hhp");
    setWindowTitle(ProjectOption(project, "Title", "Qarvel Help"));
    setSearchPaths({pages.absolutePath()});
    QString topic = pages.filePath(ProjectOption(project, "Default topic", "index.html"));
    if (QFile::exists(topic))
        setSource(QUrl::fromLocalFile(topic));
    else
        setPlainText(tr("The help pages are missing: %1 was not found.").arg(topic));
    resize(kHelpDesign.Width, kHelpDesign.Height);
}

void THelpWindow::ShowContents(const QWidget& mainWindow)
{
    home();
    if (!isVisible())
        PlaceBeside(*this, kHelpDesign, mainWindow);
    show();
    raise();
    activateWindow();
}
