// Paints full hex-view frames of a 1 KiB and a 1 GiB block, and scrolls one
// line in each, on a surface that only counts and touches what it is given.
// The cost must follow the visible rows, never the size of the block.
#include "bc/BcHexCopy.h"
#include "bc/BcHexViewer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class TCountingSurface final : public IBcHexViewSurface {
public:
    long Outputs = 0;
    std::uint64_t Checksum = 0;  // keeps the texts from being optimised away

    TBcHexSize TextExtent(std::u16string_view text) override { return {7 * static_cast<int>(text.size()), 13}; }
    int BytesWidth(std::span<const std::uint8_t> bytes) override { return 7 * static_cast<int>(bytes.size()); }
    TBcHexSize ClientSize() override { return {592, 600}; }
    void TextOutOpaque(int, int, const TBcHexRect&, std::u16string_view text, TBcTextColors) override
    {
        Touch(text);
    }
    void TextOutOpaqueBytes(int, int, const TBcHexRect&, std::span<const std::uint8_t> bytes, TBcTextColors) override
    {
        ++Outputs;
        for (std::uint8_t byte : bytes)
            Checksum += byte;
    }
    void TextOutTabbed(int, int, std::u16string_view text, int, int, TBcTextColors) override { Touch(text); }
    void ScrollPixels(const TBcHexRect&, int) override {}
    void Invalidate(const TBcHexRect&, bool) override {}
    void InvalidateAll() override {}
    void SetScrollRange(int) override {}
    void SetScrollPos(int) override {}
    int ScrollTrackPos() override { return TrackPos; }

    int TrackPos = 0;

private:
    void Touch(std::u16string_view text)
    {
        ++Outputs;
        for (char16_t c : text)
            Checksum += c;
    }
};

struct TFigures {
    TBcHexLayout Layout;
    double FrameNs;
    double ScrollNs;
    long OutputsPerFrame;
};

// The best of several rounds: the machine is shared, and other work only
// ever adds time.
template <typename Step> double NanosecondsPer(int iterations, Step step)
{
    constexpr int kRounds = 7;
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < iterations; ++i)
            step(i);
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        const double perStep = elapsed.count() / iterations;
        best = round == 0 ? perStep : std::min(best, perStep);
    }
    return best;
}

TFigures Measure(const void* block, std::int64_t size, TCountingSurface& surface)
{
    constexpr int kIterations = 5000;
    TBcHexViewer view(surface);
    view.FontChanged();
    view.SetAddress(block);
    view.SetDataSize(size);
    // Deep inside the block, where a cost that grew with the offset would
    // show, with every row a data row.
    surface.TrackPos = std::min(view.Layout().LineCount / 2, view.Layout().LineCount - view.Layout().VisibleLines);
    view.VScroll(kSbThumbTrack);

    surface.Outputs = 0;
    view.Paint();
    const long outputs = surface.Outputs;

    TFigures figures{};
    figures.OutputsPerFrame = outputs;
    figures.Layout = view.Layout();
    figures.FrameNs = NanosecondsPer(kIterations, [&](int) { view.Paint(); });
    // One line down then back, each followed by the frame the window repaints.
    figures.ScrollNs = NanosecondsPer(kIterations, [&](int i) {
        view.VScroll(i % 2 ? kSbLineDown : kSbLineUp);
        view.Paint();
    });
    return figures;
}

// Seconds for one run of step; for the long steps, run once.
template <typename Step> double SecondsOnce(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// The selection's cost: a frame with every visible byte selected, a find
// through the whole block without a match, and each copy form of 8 MiB.
void MeasureSelection(const void* block, std::int64_t size, TCountingSurface& surface)
{
    TBcHexViewer view(surface);
    view.FontChanged();
    view.SetAddress(block);
    view.SetDataSize(size);
    view.Select(0, static_cast<std::int64_t>(view.Layout().VisibleLines) * view.Layout().BytesPerLine);
    const double frameNs = NanosecondsPer(5000, [&](int) { view.Paint(); });
    std::printf("frame with every visible byte selected: %.0f ns\n", frameNs);

    const std::uint8_t absent[] = {0xDE, 0xAD, 0xBE, 0xEF};
    const double findSeconds = SecondsOnce([&] { view.Find(absent, true); });
    std::printf("find 4 absent bytes through %lld MiB: %.3f s (%.0f MiB/s)\n",
                static_cast<long long>(size >> 20), findSeconds, static_cast<double>(size >> 20) / findSeconds);

    constexpr std::int64_t kCopied = 8 << 20;
    view.Select(0, kCopied);
    for (const TBcHexCopyForm form : kHexCopyForms) {
        std::size_t length = 0;
        const double seconds =
            SecondsOnce([&] { length = HexCopyText(view.SelectedBytes(), form).size(); });
        std::printf("%-16s 8 MiB: %.3f s, %zu bytes of text\n", HexCopyCaption(form), seconds, length);
    }
}

} // namespace

int main()
{
    constexpr std::int64_t kSmall = 1024;
    constexpr std::int64_t kLarge = std::int64_t{1} << 30;
    // calloc maps zero pages lazily: only the rows painted are touched.
    std::unique_ptr<void, decltype(&std::free)> small(std::calloc(kSmall, 1), &std::free);
    std::unique_ptr<void, decltype(&std::free)> large(std::calloc(static_cast<std::size_t>(kLarge), 1), &std::free);
    if (!small || !large) {
        std::fprintf(stderr, "hex_view_bench: could not allocate the blocks\n");
        return 1;
    }

    TCountingSurface surface;
    const TFigures a = Measure(small.get(), kSmall, surface);
    const TFigures b = Measure(large.get(), kLarge, surface);

    std::printf("hex view, 592 x 600 client, %d bytes per line, %d rows\n", a.Layout.BytesPerLine,
                a.Layout.VisibleLines);
    std::printf("%-8s %14s %14s %18s\n", "block", "frame ns", "scroll ns", "outputs/frame");
    std::printf("%-8s %14.0f %14.0f %18ld\n", "1 KiB", a.FrameNs, a.ScrollNs, a.OutputsPerFrame);
    std::printf("%-8s %14.0f %14.0f %18ld\n", "1 GiB", b.FrameNs, b.ScrollNs, b.OutputsPerFrame);
    std::printf("ratio 1 GiB / 1 KiB: frame %.2f, scroll %.2f, outputs %.2f\n", b.FrameNs / a.FrameNs,
                b.ScrollNs / a.ScrollNs, static_cast<double>(b.OutputsPerFrame) / a.OutputsPerFrame);
    MeasureSelection(large.get(), kLarge, surface);
    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(surface.Checksum));
    return 0;
}
