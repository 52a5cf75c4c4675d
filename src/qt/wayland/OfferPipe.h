// One type's bytes through the pipe its owner writes to: read straight into
// a global block, under the stall deadline, with progress and cancel, while
// the compositor's connection is kept serviced.
#pragma once

#include "transfer/SelectionSource.h"

#include <chrono>

struct wl_display;

enum class TPipeEnd {
    Complete,  // the owner wrote everything and closed its end
    Stalled,   // the owner sent nothing for the whole stall deadline
    Cancelled, // the waiting side asked us to stop
    TooLarge,  // the owner wrote more than the entry cap
    Failed     // the pipe, the connection or the memory gave out
};

struct TPipeResult {
    TPipeEnd End;
    HGLOBAL Block; // only when Complete; the caller owns it
};

// fd: the reading end, taken over. progress.Bytes grows as bytes arrive.
TPipeResult ReadOfferPipe(int fd, wl_display* display, TTransferControl& control, TTransferProgress& progress);
