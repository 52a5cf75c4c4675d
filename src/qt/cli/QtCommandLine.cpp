#include "qt/cli/QtCommandLine.h"

#include "qt/desktop/DesktopData.h"
#include "qt/desktop/SelectionOwner.h"
#include "bc/BcIniFileIo.h"
#include "cli/CommandLineRun.h"
#include "window/ReadPatience.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>

namespace {

constexpr const char* kWatchBroke = "the desktop's connection broke";

QClipboard::Mode ModeOf(TSelection which)
{
    return which == TSelection::Primary ? QClipboard::Selection : QClipboard::Clipboard;
}

class TQtCliClipboard : public ICliClipboard {
public:
    TQtCliClipboard(int& argc, char** argv) : FArgc(argc), FArgv(argv) {}

    // Nothing waits on us here, so the read may block, within the source's
    // deadlines.
    TSelectionRead Read(TSelection which, std::string& error) override
    {
        if (!Connect(error))
            return {};
        TTransferControl control;
        control.StallDeadline = SavedReadPatience();
        TSelectionRead read = FDesktop->SelectionSource()->Read(which, control);
        if (!read.Data)
            error = "its owner does not answer";
        return read;
    }

    // Wayland's data-control and XFixes on Xwayland tell changes without
    // focus; Qt's xcb platform learns of a new owner through XFixes too,
    // counted here from the start.
    bool StartWatching(TSelection, std::string& error) override
    {
        if (!Connect(error))
            return false;
        if (!FWatch && !FCounting)
            FWatch = FDesktop->OpenChangeWatch();
        if (FWatch) {
            TTransferControl control;
            if (FWatch->StartWatching(control))
                return true;
            error = kWatchBroke;
            return false;
        }
        if (!FCounting)
            FCounting = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                                         [this](QClipboard::Mode mode) { ++FChanges[mode]; });
        return true;
    }

    bool WaitForChange(TSelection which, std::string& error) override
    {
        if (!StartWatching(which, error))
            return false;
        if (FWatch) {
            TTransferControl control;
            for (;;) {
                std::optional<TSelection> changed = FWatch->WaitForChange(control);
                if (!changed) {
                    error = kWatchBroke;
                    return false;
                }
                if (*changed == which)
                    return true;
            }
        }
        const QClipboard::Mode mode = ModeOf(which);
        while (FChanges[mode] == FTold[mode])
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        FTold[mode] = FChanges[mode];
        return true;
    }

    // We own the selection ourselves, on a connection of our own: the
    // command line has no window to own it through Qt.
    bool Offer(TSelection which, std::vector<TSavedEntry> entries, IServeLog* log, std::string& error) override
    {
        if (!Connect(error))
            return false;
        try {
            std::unique_ptr<ISavedEntriesOwner> owner = TakeSelectionFor(which, entries, log);
            if (!owner) {
                error = kNoDataControl;
                return false;
            }
            std::atomic<bool> never{false};
            return owner->Serve(never, error);
        } catch (const std::exception& failure) {
            error = failure.what();
            return false;
        }
    }

private:
    // Without a display Qt would abort the program instead of failing.
    bool Connect(std::string& error)
    {
        if (FApplication)
            return true;
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            error = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return false;
        }
        FApplication = std::make_unique<QGuiApplication>(FArgc, FArgv);
        FDesktop = std::make_unique<TDesktopData>();
        return true;
    }

    int& FArgc;
    char** FArgv;
    std::unique_ptr<QGuiApplication> FApplication;
    std::unique_ptr<TDesktopData> FDesktop;
    std::unique_ptr<ISelectionWatch> FWatch; // where the desktop tells changes without focus
    QMetaObject::Connection FCounting;
    std::map<QClipboard::Mode, unsigned> FChanges, FTold; // Qt's change signals, and those told
};

} // namespace

// Any argument at all: one the command line does not know (a typo such as
// --LIST) ends in the usage hint and exit code 2, never in a window.
bool IsCommandLineRun(int argc, char**)
{
    return argc > 1;
}

int RunQtCommandLine(int& argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    TQtCliClipboard clipboard(argc, argv);
    TCliContext context{"qarvel", true, clipboard, SystemFileIo(), std::cout, std::cerr};
    return RunCommandLine(args, context);
}
