// How a desktop tells that a selection has a new owner, where it can tell
// without any window of ours having the focus.
#pragma once

#include "transfer/SelectionSource.h"

#include <optional>

class ISelectionWatch {
public:
    virtual ~ISelectionWatch() = default;
    // Starts telling changes: those from now on are what WaitForChange
    // returns. False when the connection broke.
    virtual bool StartWatching(TTransferControl& control) = 0;
    // Returns when a selection has a new owner (or none): the one that
    // changed, each change told once; nothing when control.Cancelled is set
    // or the connection broke. Starts watching unless that was done.
    virtual std::optional<TSelection> WaitForChange(TTransferControl& control) = 0;
};
