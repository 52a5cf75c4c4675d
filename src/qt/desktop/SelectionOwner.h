// The owner of the clipboard or the primary selection for saved entries, on
// the desktop Qt runs on: X11, or Wayland's data-control, each on a
// connection of its own, so no window (and no focus) is needed.
#pragma once

#include "export/SavedIndex.h"
#include "serve/ServeLog.h"
#include "transfer/SelectionSource.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class ISavedEntriesOwner {
public:
    virtual ~ISavedEntriesOwner() = default;
    // Serves until another program takes the selection and the transfers
    // under way have ended (true), or until stop is set or the connection
    // breaks (false, with the reason in error).
    virtual bool Serve(const std::atomic<bool>& stop, std::string& error) = 0;
};

// Takes the selection for entries (moved from only then). Null on Wayland
// without a data-control protocol, where only Qt's clipboard is left, and
// only while a window of ours has the focus. Throws std::runtime_error with
// the reason when the selection cannot be taken: ESavedFolder when an
// entry's name cannot be offered on this desktop, before anything is taken.
// log, when not null, is told of every request served, and must outlive the owner.
std::unique_ptr<ISavedEntriesOwner> TakeSelectionFor(TSelection which, std::vector<TSavedEntry>& entries,
                                                     IServeLog* log = nullptr);

// Takes the X selection of that name for entries, on X11 only; throws
// std::runtime_error with the reason when it cannot.
std::unique_ptr<ISavedEntriesOwner> TakeXSelectionFor(const std::string& selection, std::vector<TSavedEntry>& entries,
                                                      IServeLog* log = nullptr);

// Why TakeSelectionFor found no owner.
inline constexpr const char* kNoDataControl =
    "the compositor offers no data-control protocol (zwlr_data_control_manager_v1 or ext_data_control_manager_v1), "
    "which owning the clipboard without a focused window needs";
