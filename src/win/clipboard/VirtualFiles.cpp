#include "win/clipboard/VirtualFiles.h"

#include "ole/GlobalMemory.h"

#include <shlobj.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// What a descriptor's bytes can hold: its count, then that many records.
std::size_t FilesIn(HGLOBAL block, std::size_t recordSize)
{
    TGlobalLock lock(block);
    if (lock.Size() < sizeof(std::uint32_t))
        return 0;
    std::uint32_t count = 0;
    std::memcpy(&count, lock.Bytes(), sizeof count);
    return std::min<std::size_t>(count, (lock.Size() - sizeof count) / recordSize);
}

struct TDescriptorFormat {
    CLIPFORMAT Format;
    std::size_t RecordSize;
};

// The wide one first: a source that offers both means the same files.
std::array<TDescriptorFormat, 2> DescriptorFormats()
{
    return {{{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORW)), sizeof(FILEDESCRIPTORW)},
             {static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORA)), sizeof(FILEDESCRIPTORA)}}};
}

} // namespace

bool IsFileGroupDescriptor(CLIPFORMAT format)
{
    for (const auto& descriptor : DescriptorFormats())
        if (descriptor.Format == format)
            return true;
    return false;
}

TVirtualFiles FindVirtualFiles(const std::vector<FORMATETC>& formats, const std::vector<TFetched>& fetched)
{
    const CLIPFORMAT contents = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILECONTENTS));
    auto contentsAt = std::find_if(formats.begin(), formats.end(), [&](const FORMATETC& entry) {
        return entry.cfFormat == contents && entry.lindex == -1;
    });
    if (contentsAt == formats.end())
        return {};
    for (const auto& descriptor : DescriptorFormats())
        for (std::size_t at = 0; at < fetched.size() && at < formats.size(); ++at)
            if (formats[at].cfFormat == descriptor.Format && fetched[at].Block)
                return {static_cast<std::size_t>(contentsAt - formats.begin()),
                        FilesIn(fetched[at].Block, descriptor.RecordSize)};
    return {};
}
