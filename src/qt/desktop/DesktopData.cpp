/*
 * Picks one selection source for the running Qt platform at construction and keeps it; the change
 * watch and drop handling follow from that choice. Changes are awaited on a separate thread, which
 * posts them to the caller's object. X11 drops from other programs get a source built from what
 * the event filter gathered, other drops are read through Qt. The application object must exist
 * first.
 */
#include "qt/desktop/DesktopData.h"

#include "qt/desktop/MimeDataObject.h"
#include "qt/desktop/QtClipboardSource.h"
#include "qt/x11/X11DropSource.h"
#include "qt/x11/X11SelectionSource.h"
#include "qt/x11/XFixesSelectionWatch.h"
#include "qt/x11/XwaylandDisplay.h"
#include "qt/x11/XcbSelectionReader.h"
#include "qt/x11/XdndWatcher.h"
#include "qt/wayland/WaylandSelectionReader.h"

#include <QDropEvent>
#include <QGuiApplication>

#include <functional>
#include <thread>

namespace {

bool OnWayland() { return QGuiApplication::platformName() == QLatin1String("wayland"); }

} // namespace

TDesktopData::TDesktopData()
{
    // A failed Open only leaves FSource null for the next step: on Wayland with neither
    // data-control nor Xwayland, the last fallback gives Qt's clipboard.
    if (OnWayland()) {
        FSource = TWaylandSelectionReader::Open();
        FThroughXwayland = !FSource && IsXwaylandDisplay();
        if (FThroughXwayland)
            FSource = std::make_shared<TX11SelectionSource>(true);
    } else if (QGuiApplication::platformName() == QLatin1String("xcb"))
        FReader = TXcbSelectionReader::Open();
    if (FReader) {
        FSource = std::make_shared<TX11SelectionSource>();
        // FWatcher exists exactly when FReader does, so DropSource can test FReader alone.
        FWatcher = std::make_unique<TXdndWatcher>(*FReader);
        QCoreApplication::instance()->installNativeEventFilter(FWatcher.get());
    }
    if (!FSource)
        FSource = std::make_shared<TQtClipboardSource>();
}

TDesktopData::~TDesktopData()
{
    // Cancelled is set before the join so the wait can end, and the thread is joined before the
    // watch and control it uses are destroyed.
    FChangeControl.Cancelled = true;
    if (FChangeThread.joinable())
        FChangeThread.join();
    if (FWatcher && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(FWatcher.get());
}

std::unique_ptr<ISelectionWatch> TDesktopData::OpenChangeWatch() const
{
    if (FThroughXwayland)
        return TXFixesSelectionWatch::Open();
    if (std::dynamic_pointer_cast<TWaylandSelectionReader>(FSource))
        return TWaylandSelectionReader::Open();
    return nullptr;
}

bool TDesktopData::WatchChanges(QObject* context, std::function<void(TSelection)> changed)
{
    FChangeWatch = OpenChangeWatch();
    if (!FChangeWatch)
        return false;
    // The thread holds context as a bare pointer, so context must outlive it. Call this once:
    // assigning over a joinable thread ends the program.
    FChangeThread = std::thread([this, context, changed = std::move(changed)]() noexcept {
        try {
            while (std::optional<TSelection> which = FChangeWatch->WaitForChange(FChangeControl))
                QMetaObject::invokeMethod(context, [changed, which] { changed(*which); }, Qt::QueuedConnection);
        } catch (...) {
            // Without the watch, changes are still seen while a window of ours has the focus.
        }
    });
    return true;
}

std::shared_ptr<ISelectionSource> TDesktopData::DropSource(const QDropEvent& event) const
{
    // A drag from inside this process never reaches the X server's XDND path.
    if (!FReader || event.source())
        return nullptr;
    return std::make_shared<TX11DropSource>(FWatcher->DragTypes(), FWatcher->DropTime());
}

TComRef<IDataObject> TDesktopData::Drop(const QDropEvent& event)
{
    // Drags are not part of the data-control protocols: Wayland drops come
    // through Qt, every offered type read from the source on request.
    return ReadMimeData(event.mimeData(), !event.source());
}
