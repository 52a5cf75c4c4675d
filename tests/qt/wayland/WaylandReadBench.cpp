// Benchmark, not a test: the Wayland reader reads the whole clipboard that
// another process offers. Prints the time from the request to the last
// type's bytes, the growth of the peak resident memory, and the bytes
// offered (scripts/bench-wayland.sh compares them with wl-paste).
#include "bench/ProcessMemory.h"
#include "inspect/FormatInspection.h"
#include "qt/wayland/WaylandSelectionReader.h"

#include <chrono>
#include <cstdio>

namespace {

struct TNoRows : IFormatRows {
    void ClearRows() override {}
    void AppendRow(const TFormatRow&) override {}
};

} // namespace

int main()
{
    auto reader = TWaylandSelectionReader::Open();
    if (!reader) {
        std::fprintf(stderr, "no compositor with a data-control protocol\n");
        return 1;
    }
    std::printf("protocol %s\n", reader->Protocol().c_str());
    std::uint64_t base = PeakResidentBytes();
    auto start = std::chrono::steady_clock::now();
    TTransferControl control;
    TComRef<IDataObject> data = reader->Read(TSelection::Clipboard, control).Data;
    auto elapsed = std::chrono::steady_clock::now() - start;
    if (!data)
        return 1;

    TNoRows rows;
    TFormatInspection inspection(rows);
    inspection.LoadDataObject(data.Get());
    long long offered = 0;
    for (const auto& info : inspection.DropFormats())
        offered += info->Size();
    std::printf("types %zu\n", inspection.DropFormats().size());
    std::printf("read_ms %.1f\n", std::chrono::duration<double, std::milli>(elapsed).count());
    std::printf("bytes_offered %lld\n", offered);
    std::printf("peak_growth_bytes %llu\n", static_cast<unsigned long long>(PeakResidentBytes() - base));
    return 0;
}
