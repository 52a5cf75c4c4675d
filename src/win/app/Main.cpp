// Program entry: OLE and the settings store around the main window's life.
#include "bc/BcSettingsFile.h"
#include "core/Utf.h"
#include "win/ui/Application.h"
#include "win/ui/MainForm.h"
#include "win/ui/WinHandles.h"
#ifdef QARVEL_TEST_HOOKS
#include "TestHooks.h"
#endif

#include <commctrl.h>

namespace {

void ReportSettingsError(const std::string& message)
{
    MessageBoxW(nullptr, WideText(message).c_str(), L"Qarvel", MB_OK | MB_ICONWARNING);
}

void RunMainForm(TCustomIniFile& settings)
{
    // The placement is restored while the form is built, before it becomes
    // the main form, and saved when it is destroyed after the loop.
    TMainForm form(settings);
#ifdef QARVEL_TEST_HOOKS
    InstallTestHooks(form.Handle());
#endif
    Application.SetMainForm(&form);
    Application.Run();
    Application.SetMainForm(nullptr);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Shutdown runs in reverse: window, then settings file, then OLE.
    TOleInitialization ole;
    std::unique_ptr<TMemIniFile> settings = OpenSettings(ReportSettingsError);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    Application.SetTitle("Qarvel");
    try {
        RunMainForm(*settings);
    } catch (...) {
        Application.HandleException();
    }
    CloseSettings(std::move(settings), ReportSettingsError);
    return 0;
}
