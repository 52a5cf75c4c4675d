#include "inspect/TargetDevice.h"

#include <cstdint>
#include <cstring>

namespace {

// tdSize and the four offsets: what every record holds before its data.
constexpr std::size_t kHeaderSize = sizeof(DWORD) + 4 * sizeof(WORD);
// A device mode's fixed part up to and with dmSize and dmDriverExtra.
constexpr std::size_t kDevmodeNameBytes = 32 * sizeof(WCHAR);
constexpr std::size_t kDevmodeSizesEnd = kDevmodeNameBytes + 4 * sizeof(WORD);

template <typename T> T ReadAt(const std::uint8_t* bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// A name of wide characters that starts at offset and ends, NUL included,
// within size bytes.
bool NameFits(const std::uint8_t* bytes, std::size_t size, std::size_t offset)
{
    if (offset == 0)
        return true;
    if (offset < kHeaderSize)
        return false;
    for (std::size_t at = offset; at + sizeof(WCHAR) <= size; at += sizeof(WCHAR))
        if (ReadAt<WCHAR>(bytes, at) == 0)
            return true;
    return false;
}

bool DevmodeFits(const std::uint8_t* bytes, std::size_t size, std::size_t offset)
{
    if (offset == 0)
        return true;
    if (offset < kHeaderSize || size < kDevmodeSizesEnd || offset > size - kDevmodeSizesEnd)
        return false;
    const std::size_t fixed = ReadAt<WORD>(bytes, offset + kDevmodeNameBytes + 2 * sizeof(WORD));
    const std::size_t extra = ReadAt<WORD>(bytes, offset + kDevmodeNameBytes + 3 * sizeof(WORD));
    return fixed >= kDevmodeSizesEnd && fixed + extra <= size - offset;
}

} // namespace

bool TargetDeviceIsWhole(const DVTARGETDEVICE* record, std::size_t available)
{
    if (!record)
        return true;
    if (available < kHeaderSize)
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record);
    const std::size_t size = ReadAt<DWORD>(bytes, 0);
    if (size < kHeaderSize || size > available)
        return false;
    return NameFits(bytes, size, ReadAt<WORD>(bytes, 4)) && NameFits(bytes, size, ReadAt<WORD>(bytes, 6)) &&
           NameFits(bytes, size, ReadAt<WORD>(bytes, 8)) && DevmodeFits(bytes, size, ReadAt<WORD>(bytes, 10));
}

bool TaskTargetDeviceIsWhole(const DVTARGETDEVICE* record)
{
    return !record || TargetDeviceIsWhole(record, TaskMemorySize(record));
}

DVTARGETDEVICE* CopyWholeTargetDevice(const DVTARGETDEVICE* record)
{
    if (!record)
        return nullptr;
    auto* copy = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(record->tdSize));
    if (copy)
        std::memcpy(copy, record, record->tdSize);
    return copy;
}
