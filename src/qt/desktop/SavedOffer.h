// Offer Saved in the Qt window: on X11 the window's process owns the
// clipboard and serves the entries on a thread of its own, until another
// program takes the clipboard, a newer offer replaces this one, or the
// window goes. A drag out of the list serves its entries the same way as
// the owner of XdndSelection.
#pragma once

#include "export/SaveCommands.h"
#include "export/SavedIndex.h"

#include <atomic>
#include <string>
#include <thread>

class TQtSavedOffer final : public ISavedOffer {
public:
    // selection: the X selection the entries are served as.
    explicit TQtSavedOffer(std::string selection = "CLIPBOARD") : FSelection(std::move(selection)) {}
    ~TQtSavedOffer();
    TQtSavedOffer(const TQtSavedOffer&) = delete;
    TQtSavedOffer& operator=(const TQtSavedOffer&) = delete;

    void Offer(std::vector<TSavedEntry> entries) override;

private:
    void Stop();

    std::string FSelection;
    std::atomic<bool> FStop{false};
    std::thread FServer;
};
