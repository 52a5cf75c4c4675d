// The Linux program: opens the settings store, runs the main window and
// writes the store back once the window is gone; or, given a command line
// option, runs that instead and opens no window.
#include "qt/ErrorMessages.h"
#include "qt/MainForm.h"
#include "qt/QtCommandLine.h"
#include "bc/BcSettingsFile.h"
#include "ole/Ole.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (IsCommandLineRun(argc, argv)) {
        OleInitialize(nullptr);
        int code = RunQtCommandLine(argc, argv);
        OleUninitialize();
        return code;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Qarvel");
    OleInitialize(nullptr);

    auto report = [](const std::string& message) { ShowErrorMessage(nullptr, message); };
    std::unique_ptr<TMemIniFile> settings = OpenSettings(report);
    {
        TMainForm form(*settings);
        form.show();
        application.exec();
    }
    CloseSettings(std::move(settings), report);
    OleUninitialize();
    return 0;
}
