#include "qt/desktop/SavedOffer.h"

#include "qt/desktop/SelectionOwner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

TQtSavedOffer::~TQtSavedOffer()
{
    Stop();
    // Ours, not Qt's, to end with the window.
    if (FThroughQt && QGuiApplication::instance() && QGuiApplication::clipboard()->ownsClipboard())
        QGuiApplication::clipboard()->clear();
}

void TQtSavedOffer::Stop()
{
    FStop = true;
    if (FServer.joinable())
        FServer.join();
    FStop = false;
}

// The selection is taken here, before the previous offer is let go, so a
// failure to take it is shown and leaves that offer as it was; serving goes
// on without the window waiting for any requestor.
void TQtSavedOffer::Offer(std::vector<TSavedEntry> entries)
{
    std::shared_ptr<ISavedEntriesOwner> owner =
        FXSelection.empty() ? TakeSelectionFor(TSelection::Clipboard, entries, FLog)
                            : TakeXSelectionFor(FXSelection, entries, FLog);
    Stop();
    if (!owner) {
        OfferThroughQt(entries);
        return;
    }
    FThroughQt = false;
    FServer = std::thread([this, owner]() noexcept {
        try {
            std::string error;
            owner->Serve(FStop, error);
        } catch (...) {
            // Nothing may leave the thread; the offer simply ends.
        }
    });
}

void TQtSavedOffer::OfferThroughQt(const std::vector<TSavedEntry>& entries)
{
    auto data = std::make_unique<QMimeData>();
    for (const TSavedEntry& entry : entries) {
        QString type = QString::fromStdString(entry.Name);
        // The first of a name is the one a reader can ask for.
        if (data->hasFormat(type))
            continue;
        data->setData(type, HasSavedBytes(entry) ? QByteArray::fromStdString(entry.Bytes) : QByteArray());
    }
    QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
    FThroughQt = true;
}
