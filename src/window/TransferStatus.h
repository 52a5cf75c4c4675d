// What a window shows while a selection read runs: nothing at first, so a
// quick read does not flicker, then which target is being read and how many
// bytes have arrived, with the way to cancel.
#pragma once

#include "transfer/SelectionSource.h"

#include <chrono>
#include <string>

// True once a read has run long enough to be shown.
bool ShowsTransferStatus(std::chrono::milliseconds elapsed);

// One line, e.g. "Reading image/png from the clipboard: 1,048,576 bytes
// (3 of 20 targets). Esc cancels." drop: a drop is read, not a selection.
std::string TransferStatusText(TSelection which, const TTransferProgress& progress, bool drop = false);
