/*
 * Decides when a running selection read is worth showing and words its progress line.
 */
#include "transfer/TransferStatus.h"

namespace {

std::string WithThousands(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    // Working from the right keeps the positions still to come unshifted: 1234567 gets a comma at
    // 4, then at 1. The index is signed so that one or two digits start below zero and get none.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

} // namespace

bool ShowsTransferStatus(std::chrono::milliseconds elapsed) { return elapsed >= kTransferProgressDelay; }

std::string TransferStatusText(TSelection which, const TTransferProgress& progress)
{
    std::string from = which == TSelection::Primary ? "the primary selection" : "the clipboard";
    // Before the first answer there is no target yet: the owner is slow to
    // list what it offers.
    std::string what = progress.Target.empty() ? "Waiting for " + from : "Reading " + progress.Target + " from " + from;
    // Until a total is known, the count is left out instead of reading "0 of 0".
    std::string count = progress.Total == 0 ? std::string()
                                            : " (" + std::to_string(progress.Done) + " of " +
                                                  std::to_string(progress.Total) + " targets)";
    return what + ": " + WithThousands(progress.Bytes) + " bytes" + count + ". Esc cancels.";
}
