// The contract between a desktop's selection reader and the window that
// waits for it: the reader runs on a thread of its own, reports how far it
// has come and stops when asked, so the window never waits on an owner.
#pragma once

#include "ole/ComRef.h"
#include "ole/Ole.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class TSelection { Clipboard, Primary };

// An entry whose owner sends nothing for this long, counted from its
// request or its last byte, is given up; other entries keep their own clock.
inline constexpr std::chrono::milliseconds kTransferStallDeadline{5000};
// A read that runs longer than this is shown with its progress and a way to
// cancel it.
inline constexpr std::chrono::milliseconds kTransferProgressDelay{500};
// No entry may take more than this much memory unless the settings allow more.
inline constexpr std::uint64_t kDefaultEntryCap = std::uint64_t{1} << 30;

struct TTransferProgress {
    std::string Target;      // the name being read now
    std::uint64_t Bytes = 0; // arrived so far, all targets together
    std::size_t Done = 0;    // targets finished
    std::size_t Total = 0;   // targets offered
};

// What the waiting side hands the reader. Progress is called on the
// reader's thread, as often as the reader likes, so it must be cheap.
struct TTransferControl {
    std::function<void(const TTransferProgress&)> Progress;
    std::atomic<bool> Cancelled{false};
    std::chrono::milliseconds StallDeadline = kTransferStallDeadline;
    // Checked before an entry's block grows past it; the entry then fails.
    std::uint64_t EntryCap = kDefaultEntryCap;
    // All Media mode: every entry read in the medium it is offered on, not
    // global memory alone (Windows; other desktops offer nothing else).
    bool AllMedia = false;
    // A reader that lists its entries before their bytes tells so, on its
    // own thread: Listed once, with the data object it will return (every
    // entry in it; one still to come answers GetData with the Waiting
    // failure), then Arrived with an entry's place in it as each settles.
    // Whatever it leaves waiting when Read returns is settled for it.
    // Either may be empty.
    std::function<void(IDataObject* listed)> Listed;
    std::function<void(std::size_t entry)> Arrived;
};

// What one read gave.
struct TSelectionRead {
    // Null when the selection could not be read, or the read was cancelled.
    TComRef<IDataObject> Data;
    // The program that owned what was read, for the list's tooltip; empty
    // when the desktop could tell but did not.
    std::string Owner;
    // The program that kept the selection from being read (Windows: the one
    // holding the clipboard open); empty when none is known.
    std::string Holder;
};

class ISelectionSource {
public:
    virtual ~ISelectionSource() = default;
    // Blocks the calling (worker) thread until every entry has its bytes,
    // has failed, or has passed its deadline; returns soon after Cancelled
    // is set. May throw: the caller shows the error.
    virtual TSelectionRead Read(TSelection which, TTransferControl& control) = 0;
};
