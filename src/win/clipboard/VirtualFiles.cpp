/*
 * Turns a file group descriptor that has already been read into a list of file names, and pairs it
 * with the FileContents entry their bytes are asked through. FindVirtualFiles looks for that entry
 * first, then for a descriptor with a block, whose records FilesIn walks and RecordName converts
 * to UTF-8. The count a descriptor claims is cut to what its block can hold, so Count and Names
 * agree. Blocks are only read here and stay the caller's to free.
 */
#include "win/clipboard/VirtualFiles.h"

#include "core/Utf.h"
#include "ole/GlobalMemory.h"

#include <shlobj.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace {

// A record's name field: MAX_PATH characters, NUL-ended unless it fills them.
std::string RecordName(const std::uint8_t* record, bool wide)
{
    if (wide) {
        FILEDESCRIPTORW copy;
        std::memcpy(&copy, record, sizeof copy);
        return Utf16ToUtf8(reinterpret_cast<const char16_t*>(copy.cFileName), wcsnlen(copy.cFileName, MAX_PATH));
    }
    FILEDESCRIPTORA copy;
    std::memcpy(&copy, record, sizeof copy);
    const int length = static_cast<int>(strnlen(copy.cFileName, MAX_PATH));
    wchar_t wide16[MAX_PATH];
    // The explicit length keeps a name that fills its field from being read past its end. An empty
    // name makes the call return 0, which gives an empty string.
    const int made = MultiByteToWideChar(CP_ACP, 0, copy.cFileName, length, wide16, MAX_PATH);
    return Utf16ToUtf8(reinterpret_cast<const char16_t*>(wide16), static_cast<std::size_t>(std::max(made, 0)));
}

// What a descriptor's bytes can hold: its count, then that many records.
TVirtualFiles FilesIn(HGLOBAL block, std::size_t recordSize, bool wide)
{
    TGlobalLock lock(block);
    TVirtualFiles files;
    if (lock.Size() < sizeof(std::uint32_t))
        return files;
    std::uint32_t count = 0;
    std::memcpy(&count, lock.Bytes(), sizeof count);
    // The size check above keeps this subtraction from wrapping. With 592-byte wide records, a
    // 1200-byte block that claims 1000 files gives (1200 - 4) / 592 = 2.
    files.Count = std::min<std::size_t>(count, (lock.Size() - sizeof count) / recordSize);
    files.Names.reserve(files.Count);
    for (std::size_t at = 0; at < files.Count; ++at)
        files.Names.push_back(RecordName(lock.Bytes() + sizeof count + at * recordSize, wide));
    return files;
}

struct TDescriptorFormat {
    CLIPFORMAT Format;
    std::size_t RecordSize;
    bool Wide;
};

// The wide one first: a source that offers both means the same files.
std::array<TDescriptorFormat, 2> DescriptorFormats()
{
    return {{{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORW)), sizeof(FILEDESCRIPTORW), true},
             {static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORA)), sizeof(FILEDESCRIPTORA), false}}};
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
    // Formats are the outer loop, so a wide descriptor at index 2 wins over an ANSI one at index
    // 0; the ANSI one serves when no wide block was read.
    for (const auto& descriptor : DescriptorFormats())
        for (std::size_t at = 0; at < fetched.size() && at < formats.size(); ++at)
            if (formats[at].cfFormat == descriptor.Format && fetched[at].Block) {
                TVirtualFiles files = FilesIn(fetched[at].Block, descriptor.RecordSize, descriptor.Wide);
                files.ContentsAt = static_cast<std::size_t>(contentsAt - formats.begin());
                return files;
            }
    return {};
}
