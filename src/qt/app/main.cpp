// The Linux program: opens the settings store, runs the main window and
// writes the store back once the window is gone; or, given a command line
// option, runs that instead and opens no window.
#include "qt/ui/ErrorMessages.h"
#include "qt/ui/MainForm.h"
#include "qt/cli/QtCommandLine.h"
#include "bc/BcSettingsFile.h"
#include "ole/Ole.h"

#include <QApplication>

#include <exception>
#include <iostream>

namespace {

// A failure no handler caught ends the command line with exit code 1 and
// a message, never with an abort.
int RunCommandLineGuarded(int& argc, char** argv)
{
    try {
        return RunQtCommandLine(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "qarvel: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "qarvel: unknown error\n";
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (IsCommandLineRun(argc, argv)) {
        OleInitialize(nullptr);
        int code = RunCommandLineGuarded(argc, argv);
        OleUninitialize();
        return code;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Qarvel");
    OleInitialize(nullptr);

    auto report = [](const std::string& message) { ShowErrorMessage(nullptr, message); };
    int code = 0;
    std::unique_ptr<TMemIniFile> settings = OpenSettings(report);
    try {
        TMainForm form(*settings);
        form.show();
        application.exec();
    } catch (const std::exception& error) {
        report(error.what());
        code = 1;
    }
    CloseSettings(std::move(settings), report);
    OleUninitialize();
    return code;
}
