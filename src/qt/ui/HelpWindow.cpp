/*
 * Shows a folder of HTML help pages in a text browser, steered by the files of a help project. The
 * constructor reads the title, the contents file and the default topic from the project file, each
 * with a fallback, fills the contents list and loads the topic. Choosing a list item sets the
 * browser's source, and the browser's own history drives the Back and Contents buttons.
 * ShowContents later returns to the first page and brings the window forward.
 */
#include "qt/ui/HelpWindow.h"

#include "qt/ui/SideWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A value under [OPTIONS] of the help project, e.g. "Title".
QString ProjectOption(const QString& projectFile, const QString& name, const QString& fallback)
{
    QFile file(projectFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallback;
    QTextStream lines(&file);
    QString prefix = name + "=";
    // The first line that begins with the name and "=" wins, whatever section it stands in. Case
    // counts, and a space before the "=" prevents a match.
    while (!lines.atEnd()) {
        QString line = lines.readLine().trimmed();
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return fallback;
}

// The pages the help project's table of contents lists, in its order: each
// entry's "Name" and "Local" parameters.
QList<QPair<QString, QString>> ContentsOf(const QString& contentsFile)
{
    QList<QPair<QString, QString>> entries;
    QFile file(contentsFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    // At most 1 MiB is read, so an entry beyond that is not listed. Latin-1 maps each byte to one
    // character, so decoding cannot fail.
    const QString text = QString::fromLatin1(file.read(1024 * 1024));
    // A pair counts when the Local parameter directly follows the Name parameter, with nothing but
    // white space between them.
    static const QRegularExpression entry(
        R"re(<param\s+name="Name"\s+value="([^"]*)">\s*<param\s+name="Local"\s+value="([^"]*)">)re",
        QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch& match : entry.globalMatch(text))
        entries.append({match.captured(1), match.captured(2)});
    return entries;
}

} // namespace

std::string HelpFolder()
{
    QDir beside(QCoreApplication::applicationDirPath());
    if (beside.exists("help"))
        return beside.filePath("help").toStdString();
    // For an executable in /usr/bin this gives /usr/share/qarvel/help. The folder is not checked
    // here, so a missing one shows up when the topic is looked for.
    return QDir::cleanPath(beside.filePath("../share/qarvel/help")).toStdString();
}

THelpWindow::THelpWindow(const std::string& folder, QWidget* parent) : QWidget(parent, SideWindowFlags())
{
    setObjectName("HelpWindow");
    QDir pages(QString::fromStdString(folder));
    QString project = pages.filePath("Qarvel.hhp");
    setWindowTitle(ProjectOption(project, "Title", "Qarvel Help"));

    Pages = new QTextBrowser(this);
    Pages->setSearchPaths({pages.absolutePath()});
    Contents = new QListWidget(this);
    Contents->setObjectName("HelpContents");
    for (const auto& [name, page] : ContentsOf(pages.filePath(ProjectOption(project, "Contents file", "Contents.hhc")))) {
        auto* item = new QListWidgetItem(name, Contents);
        // The item carries the full URL of its page, resolved against the help folder, so the
        // handlers below need no path of their own.
        item->setData(Qt::UserRole, QUrl::fromLocalFile(pages.filePath(page)));
    }
    // Activation serves the keyboard and the click below serves the mouse. Where one click raises
    // both signals, the same page is set twice.
    connect(Contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Pages->setSource(item->data(Qt::UserRole).toUrl()); });
    connect(Contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Pages->setSource(item->data(Qt::UserRole).toUrl()); });
    BackButton = new QPushButton(tr("&Back"), this);
    BackButton->setEnabled(false);
    connect(BackButton, &QPushButton::clicked, Pages, &QTextBrowser::backward);
    connect(Pages, &QTextBrowser::backwardAvailable, BackButton, &QPushButton::setEnabled);
    HomeButton = new QPushButton(tr("&Contents"), this);
    connect(HomeButton, &QPushButton::clicked, Pages, &QTextBrowser::home);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BackButton);
    buttons->addWidget(HomeButton);
    buttons->addStretch();
    auto* split = new QSplitter(this);
    split->addWidget(Contents);
    split->addWidget(Pages);
    split->setStretchFactor(1, 1);
    // The list starts with a quarter of the width; the stretch factor above gives the page the
    // extra width when the window grows.
    split->setSizes({kHelpDesign.Width / 4, kHelpDesign.Width * 3 / 4});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split);

    QString topic = pages.filePath(ProjectOption(project, "Default topic", "index.html"));
    if (QFile::exists(topic))
        Pages->setSource(QUrl::fromLocalFile(topic));
    else
        Pages->setPlainText(tr("The help pages are missing: %1 was not found.").arg(topic));
    resize(kHelpDesign.Width, kHelpDesign.Height);
}

void THelpWindow::ShowContents(const QWidget& mainWindow)
{
    // Home is the first page the browser was given, which is the default topic if the constructor
    // found it.
    Pages->home();
    // A window already open stays where the user put it.
    if (!isVisible())
        PlaceBeside(*this, kHelpDesign, mainWindow);
    show();
    raise();
    activateWindow();
}
