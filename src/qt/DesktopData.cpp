#include "DesktopData.h"

#include "MimeDataObject.h"
#include "X11DataObject.h"
#include "X11SelectionSource.h"
#include "XcbSelectionReader.h"
#include "XdndWatcher.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>

TDesktopData::TDesktopData()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    FReader = TXcbSelectionReader::Open();
    if (!FReader)
        return;
    FWatcher = std::make_unique<TXdndWatcher>(*FReader);
    QCoreApplication::instance()->installNativeEventFilter(FWatcher.get());
}

TDesktopData::~TDesktopData()
{
    if (FWatcher && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(FWatcher.get());
}

TComRef<IDataObject> TDesktopData::Clipboard()
{
    if (FReader) {
        TTransferControl control;
        return TX11SelectionSource().Read(TSelection::Clipboard, control);
    }
    return ReadMimeData(QGuiApplication::clipboard()->mimeData());
}

TComRef<IDataObject> TDesktopData::Drop(const QDropEvent& event)
{
    // A drag from inside this process never reaches the X server's XDND path.
    if (FReader && !event.source()) {
        TTransferControl control;
        return ReadX11Drop(*FReader, FWatcher->DragTypes(), FWatcher->DropTime(), control);
    }
    return ReadMimeData(event.mimeData());
}
