#include "win/clipboard/VirtualFiles.h"

#include "ole/GlobalMemory.h"

#include <shlobj.h>

#include <algorithm>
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

} // namespace

TVirtualFiles FindVirtualFiles(const std::vector<FORMATETC>& formats, const std::vector<TFetched>& fetched)
{
    const CLIPFORMAT contents = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILECONTENTS));
    const struct {
        CLIPFORMAT Format;
        std::size_t RecordSize;
    } descriptors[] = {
        {static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORW)), sizeof(FILEDESCRIPTORW)},
        {static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORA)), sizeof(FILEDESCRIPTORA)},
    };
    auto contentsAt = std::find_if(formats.begin(), formats.end(), [&](const FORMATETC& entry) {
        return entry.cfFormat == contents && entry.lindex == -1;
    });
    if (contentsAt == formats.end())
        return {};
    for (const auto& descriptor : descriptors)
        for (std::size_t at = 0; at < fetched.size() && at < formats.size(); ++at)
            if (formats[at].cfFormat == descriptor.Format && fetched[at].Block)
                return {static_cast<std::size_t>(contentsAt - formats.begin()),
                        FilesIn(fetched[at].Block, descriptor.RecordSize)};
    return {};
}
