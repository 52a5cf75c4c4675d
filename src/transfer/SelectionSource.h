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

// An owner that sends nothing for this long loses every target still pending.
inline constexpr std::chrono::milliseconds kTransferStallDeadline{5000};
// A read that runs longer than this is shown with its progress and a way to
// cancel it.
inline constexpr std::chrono::milliseconds kTransferProgressDelay{500};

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
};

class ISelectionSource {
public:
    virtual ~ISelectionSource() = default;
    // Blocks the calling (worker) thread until every target has its bytes,
    // has been refused, or the stall deadline has passed. Null when the
    // selection cannot be read at all or the read was cancelled.
    virtual TComRef<IDataObject> Read(TSelection which, TTransferControl& control) = 0;
};
