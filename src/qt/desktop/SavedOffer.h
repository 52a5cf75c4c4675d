// Offer Saved in the Qt window: the window's process owns the clipboard and
// serves the entries on a thread of its own (X11, or Wayland's
// data-control), until another program takes the clipboard, a newer offer
// replaces this one, or the window goes. On Wayland without data-control the
// entries go through Qt's clipboard, which the compositor takes from a
// focused window only. A drag out of the list serves its entries on X11 the
// same way, as the owner of XdndSelection.
#pragma once

#include "export/SaveCommands.h"
#include "export/SavedIndex.h"
#include "serve/ServeLog.h"

#include <atomic>
#include <string>
#include <thread>

class TQtSavedOffer final : public ISavedOffer {
public:
    // xSelection: the X selection the entries are served as (a drag's);
    // empty for the clipboard, on X11 or Wayland. log, when not null, is
    // told of every request served, and must outlive the offer.
    explicit TQtSavedOffer(std::string xSelection = {}, IServeLog* log = nullptr)
        : FXSelection(std::move(xSelection)), FLog(log)
    {
    }
    ~TQtSavedOffer();
    TQtSavedOffer(const TQtSavedOffer&) = delete;
    TQtSavedOffer& operator=(const TQtSavedOffer&) = delete;

    void Offer(std::vector<TSavedEntry> entries) override;

private:
    void Stop();
    void OfferThroughQt(const std::vector<TSavedEntry>& entries);

    std::string FXSelection;
    IServeLog* FLog;
    std::atomic<bool> FStop{false};
    std::thread FServer;
    bool FThroughQt = false; // Qt's clipboard holds our entries
};
