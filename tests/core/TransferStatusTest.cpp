// The line a window shows while a selection read runs, and when.
#include "window/TransferStatus.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The limit itself counts as passed: one millisecond less shows nothing, the exact delay shows the
// line.
TEST(TransferStatus, ShownOnlyOnceTheDelayHasPassed)
{
    EXPECT_FALSE(ShowsTransferStatus(0ms));
    EXPECT_FALSE(ShowsTransferStatus(kTransferProgressDelay - 1ms));
    EXPECT_TRUE(ShowsTransferStatus(kTransferProgressDelay));
}

struct TStatusCase {
    TSelection Which;
    // Filled in the order target name, bytes, targets done, targets in all. An empty name gives
    // "Waiting for" instead of "Reading", and a total of 0 leaves the target count out.
    TTransferProgress Progress;
    const char* Text;
    // When true, the text says "the drop" whatever selection Which names; the last case still
    // passes Clipboard.
    bool Drop = false;
};

class TransferStatusText_ : public testing::TestWithParam<TStatusCase> {};

TEST_P(TransferStatusText_, NamesTheTargetAndTheBytes)
{
    // The pair 999 and 1000 marks where digit grouping begins: "999 bytes", then "1,000 bytes".
    EXPECT_EQ(TransferStatusText(GetParam().Which, GetParam().Progress, GetParam().Drop), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferStatusText_,
    testing::Values(
        TStatusCase{TSelection::Clipboard, {}, "Waiting for the clipboard: 0 bytes. Esc cancels."},
        TStatusCase{TSelection::Primary, {"", 0, 0, 1}, "Waiting for the primary selection: 0 bytes (0 of 1 targets). Esc cancels."},
        TStatusCase{TSelection::Clipboard, {"image/png", 999, 2, 20},
                    "Reading image/png from the clipboard: 999 bytes (2 of 20 targets). Esc cancels."},
        TStatusCase{TSelection::Clipboard, {"x", 1000, 0, 3}, "Reading x from the clipboard: 1,000 bytes (0 of 3 targets). Esc cancels."},
        TStatusCase{TSelection::Clipboard, {"big", 67108864, 19, 20},
                    "Reading big from the clipboard: 67,108,864 bytes (19 of 20 targets). Esc cancels."},
        TStatusCase{TSelection::Clipboard, {"text/uri-list", 10, 1, 4},
                    "Reading text/uri-list from the drop: 10 bytes (1 of 4 targets). Esc cancels.", true}));

} // namespace
