// Offers saved entries as the owner of an X11 selection (CLIPBOARD,
// PRIMARY, or XdndSelection for a drag of ours), on an X connection of its own: every entry under its own target
// with the type and unit size it was saved with, INCR for the large ones.
// Each requestor's transfer goes at that requestor's pace and is given up
// when it stalls, so no requestor holds up another.
#pragma once

#include "export/SavedIndex.h"
#include "serve/ServeLog.h"
#include "transfer/SelectionSource.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class TXcbSelectionOwner {
public:
    // Takes the selection for entries; throws std::runtime_error with the
    // reason when it cannot. display: null for $DISPLAY. log, when not null,
    // is told of every request, and must outlive the owner.
    TXcbSelectionOwner(const char* display, TSelection which, std::vector<TSavedEntry> entries,
                       IServeLog* log = nullptr);
    // The same for the selection of that name.
    TXcbSelectionOwner(const char* display, const std::string& selection, std::vector<TSavedEntry> entries,
                       IServeLog* log = nullptr);
    ~TXcbSelectionOwner();
    TXcbSelectionOwner(const TXcbSelectionOwner&) = delete;
    TXcbSelectionOwner& operator=(const TXcbSelectionOwner&) = delete;

    // Serves requests until another client takes the selection and the
    // transfers under way have ended (true), or until stop is set or the
    // connection breaks (false, with the reason in error). Noticing stop
    // takes at most a tenth of a second.
    bool Serve(const std::atomic<bool>& stop, std::string& error);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
