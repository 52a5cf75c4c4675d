// The Linux program: opens the settings store, runs the main window and
// writes the store back once the window is gone.
#include "qt/ErrorMessages.h"
#include "qt/MainForm.h"
#include "bc/BcSettingsFile.h"
#include "ole/Ole.h"

#include <QApplication>

int main(int argc, char** argv)
{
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
