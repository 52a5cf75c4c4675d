#include "DesktopData.h"

#include "MimeDataObject.h"
#include "X11DataObject.h"
#include "X11OwnerProcess.h"
#include "X11SelectionSource.h"
#include "XcbSelectionReader.h"
#include "XdndWatcher.h"
#include "wayland/WaylandSelectionReader.h"

#include "window/MainWindowCore.h"

#include <QClipboard>
#include <QDropEvent>
#include <QEventLoop>
#include <QGuiApplication>

#include <functional>
#include <stdexcept>
#include <thread>

namespace {

// Runs read on a thread of its own while this thread goes on with Qt's
// events (painting, answering the desktop) until it is done. For a drop,
// which must be read before the drop event returns: the source may let its
// data go once it is told the drop is finished.
TComRef<IDataObject> ReadWhileEventsRun(const std::function<TComRef<IDataObject>()>& read)
{
    TComRef<IDataObject> result;
    QEventLoop loop;
    std::thread worker([&] {
        result = read();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return result;
}

const char kUnfocusedWaylandClipboard[] =
    "Qarvel cannot know what the clipboard holds now: this Wayland desktop hands the clipboard only to the "
    "window with the keyboard focus. Click into Qarvel's window and paste again.";

bool OnWayland() { return QGuiApplication::platformName() == QLatin1String("wayland"); }

} // namespace

TDesktopData::TDesktopData()
{
    if (OnWayland()) {
        FSource = TWaylandSelectionReader::Open();
        return;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    FReader = TXcbSelectionReader::Open();
    if (!FReader)
        return;
    FSource = std::make_shared<TX11SelectionSource>();
    FWatcher = std::make_unique<TXdndWatcher>(*FReader);
    QCoreApplication::instance()->installNativeEventFilter(FWatcher.get());
}

TDesktopData::~TDesktopData()
{
    if (FWatcher && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(FWatcher.get());
}

std::string TDesktopData::SelectionOwner(TSelection which) const
{
    // Elsewhere (Wayland) the protocol does not say who offers the data.
    return FReader ? X11SelectionOwnerProcess(which) : kOwnerNotTold;
}

TComRef<IDataObject> TDesktopData::Clipboard()
{
    // Without focus, Qt on Wayland shows no clipboard or the last one it saw.
    if (OnWayland() && !QGuiApplication::focusWindow())
        throw std::runtime_error(kUnfocusedWaylandClipboard);
    QClipboard* clipboard = QGuiApplication::clipboard();
    return ReadMimeData(clipboard->mimeData(), !clipboard->ownsClipboard());
}

TComRef<IDataObject> TDesktopData::Drop(const QDropEvent& event)
{
    // A drag from inside this process never reaches the X server's XDND path.
    if (FReader && !event.source()) {
        std::vector<TXAtom> types = FWatcher->DragTypes();
        TXTime time = FWatcher->DropTime();
        // The reader is the worker's alone until it is done: the watcher
        // only needs it for DragTypes.
        return ReadWhileEventsRun([&] {
            TTransferControl control;
            return ReadX11Drop(*FReader, types, time, control);
        });
    }
    // Drags are not part of the data-control protocols: Wayland drops come
    // through Qt, every offered type read from the source on request.
    return ReadMimeData(event.mimeData(), !event.source());
}
