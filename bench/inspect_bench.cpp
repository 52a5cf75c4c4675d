// Inspection cost: 1,000 small entries, 100,000 waiting entries of one
// format, and one entry of 256 MiB. Prints the
// time and the memory the inspection adds to what the source produced; the
// inspection must copy no payload byte. Then, for each, how a paste splits
// that time: describing the entries (on the reader's thread), the window
// taking them over, and the history's snapshot of them.
#include "history/Snapshot.h"
#include "inspect/FormatInspection.h"
#include "ole/GlobalMemory.h"
#include "inspect/GlobalDataObject.h"
#include "ProcessMemory.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct TCountingRows : IFormatRows {
    std::size_t rows = 0;
    void ClearRows() override { rows = 0; }
    void AppendRow(const TFormatRow&) override { ++rows; }
};

HGLOBAL FilledBlock(std::size_t size, unsigned char fill)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memset(TGlobalLock(block).Bytes(), fill, size);
    return block;
}

// fill adds the entries to the source; the inspection is timed alone.
double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <typename Fill>
void Run(const char* title, std::size_t entries, std::uint64_t sourceBytes, Fill fill)
{
    std::uint64_t before = ResidentBytes();
    TGlobalDataObject* source = TGlobalDataObject::Create();
    fill(*source);
    std::uint64_t withSource = ResidentBytes();

    TCountingRows rows;
    TFormatInspection inspection(rows);
    auto start = std::chrono::steady_clock::now();
    inspection.LoadDataObject(source);
    auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    double added = static_cast<double>(ResidentBytes()) - static_cast<double>(withSource);
    inspection.clear();

    start = std::chrono::steady_clock::now();
    TListedEntries listed = DescribeEntries(source);
    const double describedMs = MsSince(start);
    start = std::chrono::steady_clock::now();
    inspection.LoadListed(std::move(listed));
    const double takenMs = MsSince(start);
    start = std::chrono::steady_clock::now();
    const TSnapshot snapshot = TakeSnapshot(inspection.DropFormats(), "bench", std::chrono::system_clock::now(),
                                            TSnapshotHashes::Later);
    const double snapshotMs = MsSince(start);
    source->Release();

    std::printf("%s\n", title);
    std::printf("  rows: %zu, time: %.3f ms (%.2f us per entry)\n", rows.rows, elapsed.count(),
                elapsed.count() * 1000.0 / static_cast<double>(entries));
    std::printf("  source produced: %.2f MiB (resident with source: +%.2f MiB)\n", MiB(sourceBytes),
                MiB(withSource - before));
    std::printf("  resident added by the inspection: %.3f MiB (%.0f bytes per entry)\n",
                added / (1024.0 * 1024.0), added / static_cast<double>(entries));
    std::printf("  peak resident of the process: %.2f MiB\n", MiB(PeakResidentBytes()));
    std::printf("  a paste's share: described %.3f ms, taken over by the window %.3f ms, snapshot %.3f ms (%zu rows)\n",
                describedMs, takenMs, snapshotMs, snapshot.Rows.size());
    inspection.clear();
}

} // namespace

// A listing read's rows: a Windows clipboard of 100,000 entries of one
// format (FileContents by index, say), all still waiting.
constexpr LONG kMany = 100000;

int main()
{
    Run("1,000 entries of 64 bytes", 1000, 1000 * 64, [](TGlobalDataObject& source) {
        const std::string bytes(64, 'x');
        for (int i = 0; i < 1000; ++i)
            source.AddBytes("application/x-bench-" + std::to_string(i), bytes.data(), bytes.size());
    });
    Run("100,000 waiting entries of one format", kMany, 0, [](TGlobalDataObject& source) {
        const CLIPFORMAT format = static_cast<CLIPFORMAT>(ClipboardFormatOf("application/x-bench-many"));
        for (LONG i = 0; i < kMany; ++i)
            source.AddWaiting(FORMATETC{format, nullptr, DVASPECT_CONTENT, i, TYMED_HGLOBAL});
    });
    // The descriptor takes the source's block over: peak memory stays at
    // the payload plus a little.
    const std::size_t size = 256u << 20;
    Run("1 entry of 256 MiB", 1, size, [size](TGlobalDataObject& source) {
        source.Add({static_cast<CLIPFORMAT>(CF_TEXT), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                   FilledBlock(size, 0x5A));
    });
    return 0;
}
