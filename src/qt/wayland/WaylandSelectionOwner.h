// Offers saved entries as the owner of the Wayland clipboard or primary
// selection through data-control, on a connection of its own: every entry
// under its own name as its MIME type, in the saved order, with exactly the
// saved bytes. Each reader's pipe is written at that reader's pace without
// blocking and given up when it stalls, so no reader holds up another; past
// kMaxWaylandTransfers the one that has gone longest without taking a byte
// is given up for the newest.
#pragma once

#include "export/SavedIndex.h"
#include "serve/ServeLog.h"
#include "transfer/SelectionSource.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class TDataControlConnection;

// A MIME type travels in one Wayland message, which holds at most 4 KiB.
inline constexpr std::size_t kMaxWaylandTypeBytes = 4000;
// Readers' pipes held open at once: a reader may ask any number of times
// and never read, and each pipe is a file descriptor until it stalls.
inline constexpr std::size_t kMaxWaylandTransfers = 64;

// Throws ESavedFolder naming the first entry whose name cannot be a Wayland
// MIME type: not UTF-8, holding a NUL, or too long.
void CheckWaylandTypes(const std::vector<TSavedEntry>& entries);

class TWaylandSelectionOwner {
public:
    // Takes the selection for entries; throws std::runtime_error with the
    // reason when it cannot (ESavedFolder for a name, see CheckWaylandTypes).
    // log, when not null, is told of every request, and must outlive the owner.
    TWaylandSelectionOwner(std::unique_ptr<TDataControlConnection> connection, TSelection which,
                           std::vector<TSavedEntry> entries, IServeLog* log = nullptr);
    ~TWaylandSelectionOwner();
    TWaylandSelectionOwner(const TWaylandSelectionOwner&) = delete;
    TWaylandSelectionOwner& operator=(const TWaylandSelectionOwner&) = delete;

    // Serves requests until another client takes the selection and the
    // transfers under way have ended (true), or until stop is set or the
    // connection breaks (false, with the reason in error). Noticing stop
    // takes at most a tenth of a second.
    bool Serve(const std::atomic<bool>& stop, std::string& error);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
