#include "qt/desktop/SavedOffer.h"

#include "qt/x11/XcbSelectionOwner.h"

#include <QGuiApplication>

#include <memory>
#include <stdexcept>

TQtSavedOffer::~TQtSavedOffer() { Stop(); }

void TQtSavedOffer::Stop()
{
    FStop = true;
    if (FServer.joinable())
        FServer.join();
    FStop = false;
}

// The selection is taken here, so a failure to take it is shown; serving
// goes on without the window waiting for any requestor.
void TQtSavedOffer::Offer(std::vector<TSavedEntry> entries)
{
    if (QGuiApplication::platformName() != "xcb")
        throw std::runtime_error("Offering saved entries needs X11; this desktop is " +
                                 QGuiApplication::platformName().toStdString());
    Stop();
    auto owner = std::make_shared<TXcbSelectionOwner>(nullptr, FSelection, std::move(entries));
    FServer = std::thread([this, owner]() noexcept {
        try {
            std::string error;
            owner->Serve(FStop, error);
        } catch (...) {
            // Nothing may leave the thread; the offer simply ends.
        }
    });
}
