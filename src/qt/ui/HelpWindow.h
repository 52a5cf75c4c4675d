// The help window: the program's HTML help pages in a browser of their own,
// titled and opened at the default topic as the help project names them,
// with the project's table of contents beside the page and a Back button.
#pragma once

#include <QWidget>

#include <string>

class QListWidget;
class QPushButton;
class QTextBrowser;

// The installed help pages: "help" beside the executable (the build tree),
// else share/qarvel/help under the installation prefix.
std::string HelpFolder();

class THelpWindow : public QWidget {
    Q_OBJECT

public:
    // folder holds the pages, the help project file "Qarvel.hhp" and its
    // table of contents.
    explicit THelpWindow(const std::string& folder, QWidget* parent = nullptr);

    // Opens at the default topic, beside the main window when not shown yet.
    void ShowContents(const QWidget& mainWindow);

    QTextBrowser* Pages = nullptr;
    QListWidget* Contents = nullptr;
    QPushButton* BackButton = nullptr;
    QPushButton* HomeButton = nullptr;
};
