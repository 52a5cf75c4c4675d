/*
 * Reads a selection through Qt's clipboard on the application object's thread, whichever thread
 * asks. A caller already there reads directly; another one posts the read to that thread's event
 * loop and polls a future until a result, an exception or a cancel comes.
 */
#include "qt/desktop/QtClipboardSource.h"

#include "qt/desktop/MimeDataObject.h"
#include "window/WindowTexts.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>

#include <future>
#include <memory>
#include <stdexcept>

namespace {

const char kUnfocusedWaylandClipboard[] =
    "Qarvel cannot know what the clipboard holds now: this Wayland desktop hands the clipboard only to the "
    "window with the keyboard focus. Click into Qarvel's window and paste again.";

// How soon a waiting worker notices that its read was cancelled.
constexpr std::chrono::milliseconds kCancelPoll{50};

// On the window's thread.
TComRef<IDataObject> ReadNow(TSelection which)
{
    // Without focus, Qt on Wayland shows no clipboard or the last one it saw.
    if (QGuiApplication::platformName() == QLatin1String("wayland") && !QGuiApplication::focusWindow())
        throw std::runtime_error(kUnfocusedWaylandClipboard);
    QClipboard* clipboard = QGuiApplication::clipboard();
    QClipboard::Mode mode = which == TSelection::Primary ? QClipboard::Selection : QClipboard::Clipboard;
    // ownsClipboard speaks for the clipboard alone, so the primary selection is always read as the
    // desktop's data.
    return ReadMimeData(clipboard->mimeData(mode), !clipboard->ownsClipboard() || which == TSelection::Primary);
}

} // namespace

TSelectionRead TQtClipboardSource::Read(TSelection which, TTransferControl& control)
{
    TSelectionRead read;
    read.Owner = kOwnerNotTold;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return read;
    // Queuing to the caller's own thread and then waiting would deadlock, as the event loop could
    // not run the call.
    if (QThread::currentThread() == application->thread()) {
        read.Data = ReadNow(which);
        return read;
    }
    // Shared, since a cancelled caller may return before the queued call has run and set the
    // promise.
    auto result = std::make_shared<std::promise<TComRef<IDataObject>>>();
    std::future<TComRef<IDataObject>> ready = result->get_future();
    QMetaObject::invokeMethod(
        application,
        [result, which] {
            try {
                result->set_value(ReadNow(which));
            } catch (...) {
                // Carried over to the waiting thread, where get() throws it again.
                result->set_exception(std::current_exception());
            }
        },
        Qt::QueuedConnection);
    while (ready.wait_for(kCancelPoll) != std::future_status::ready)
        if (control.Cancelled)
            return read;
    read.Data = ready.get();
    return read;
}
