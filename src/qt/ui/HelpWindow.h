// The help window: the program's HTML help pages in a browser of their own,
// titled and opened at the default topic as the help project names them.
#pragma once

#include <QTextBrowser>

#include <string>

// The installed help pages: "help" beside the executable (the build tree),
// else share/qarvel/help under the installation prefix.
std::string HelpFolder();

class THelpWindow : public QTextBrowser {
    Q_OBJECT

public:
    // folder holds the pages and the help project file "Qarvel.hhp".
    explicit THelpWindow(const std::string& folder, QWidget* parent = nullptr);

    void ShowContents(const QWidget& mainWindow);
};
