/*
 * Builds the one-line progress text of a running selection read and tells whether the read has
 * lasted long enough to show it, both from their arguments alone.
 */
#include "window/TransferStatus.h"

namespace {

std::string WithThousands(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: 1048576 gets commas at i = 1 (6 left) and i = 4 (3
        // left). Index 0 is left out, or 123456 would begin with a comma.
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

bool ShowsTransferStatus(std::chrono::milliseconds elapsed) { return elapsed >= kTransferProgressDelay; }

std::string TransferStatusText(TSelection which, const TTransferProgress& progress, bool drop)
{
    std::string from = drop ? "the drop" : which == TSelection::Primary ? "the primary selection" : "the clipboard";
    // Before the first answer there is no target yet: the owner is slow to
    // list what it offers.
    std::string what = progress.Target.empty() ? "Waiting for " + from : "Reading " + progress.Target + " from " + from;
    // Without a total there is no "of" to show.
    std::string count = progress.Total == 0 ? std::string()
                                            : " (" + std::to_string(progress.Done) + " of " +
                                                  std::to_string(progress.Total) + " targets)";
    return what + ": " + WithThousands(progress.Bytes) + " bytes" + count + ". Esc cancels.";
}
