#include "win/clipboard/MediumReader.h"

#include "inspect/EntryFailure.h"
#include "ole/ComRef.h"
#include "transfer/GlobalBlockWriter.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kChunk = 64 * 1024;

TFetched Failed(TEntryFailure why) { return {nullptr, EntryFailureResult(why), std::nullopt}; }

TFetched FromWriter(TGlobalBlockWriter& writer)
{
    if (writer.PastCap())
        return Failed(TEntryFailure::TooLarge);
    HGLOBAL block = writer.Release();
    return {block, block ? S_OK : E_OUTOFMEMORY, std::nullopt};
}

TFetched FromBytes(const void* bytes, std::uint64_t size, std::uint64_t cap)
{
    if (size > cap)
        return Failed(TEntryFailure::TooLarge);
    HGLOBAL copy = GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(size));
    if (copy && size != 0)
        std::memcpy(reinterpret_cast<void*>(copy), bytes, static_cast<std::size_t>(size));
    return {copy, copy ? S_OK : E_OUTOFMEMORY, std::nullopt};
}

// Reads chunks (read: into, its size, what it gave) until one gives nothing,
// never past the cap.
template <typename TRead>
TFetched ReadChunks(std::uint64_t cap, const std::function<bool()>& alive, TRead read)
{
    TGlobalBlockWriter writer(cap);
    for (;;) {
        std::span<std::byte> room = writer.Room(kChunk);
        if (room.empty())
            break;
        std::size_t got = 0;
        HRESULT result = read(room.data(), std::min(room.size(), kChunk), got);
        writer.Commit(got);
        if (FAILED(result))
            return {nullptr, result, std::nullopt};
        if (got == 0)
            break;
        if (!alive())
            return Failed(TEntryFailure::TimedOut);
    }
    return FromWriter(writer);
}

TFetched ReadStream(IStream& stream, std::uint64_t cap, const std::function<bool()>& alive)
{
    LARGE_INTEGER start{};
    stream.Seek(start, STREAM_SEEK_SET, nullptr); // a stream that cannot seek is read from where it is
    return ReadChunks(cap, alive, [&](std::byte* into, std::size_t size, std::size_t& got) {
        ULONG read = 0;
        HRESULT result = stream.Read(into, static_cast<ULONG>(size), &read);
        got = std::min<std::size_t>(read, size);
        return result;
    });
}

TFetched ReadStorage(IStorage& storage, std::uint64_t cap)
{
    TComRef<ILockBytes> memory;
    HRESULT result = CreateILockBytesOnHGlobal(nullptr, TRUE, memory.Receive());
    if (FAILED(result))
        return {nullptr, result, std::nullopt};
    TComRef<IStorage> copy;
    result = StgCreateDocfileOnILockBytes(memory.Get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                          copy.Receive());
    if (SUCCEEDED(result))
        result = storage.CopyTo(0, nullptr, nullptr, copy.Get());
    if (SUCCEEDED(result))
        result = copy->Commit(STGC_DEFAULT);
    copy.Reset();
    if (FAILED(result))
        return {nullptr, result, std::nullopt};
    STATSTG stat{};
    HGLOBAL held = nullptr;
    if (FAILED(result = memory->Stat(&stat, STATFLAG_NONAME)) || FAILED(result = GetHGlobalFromILockBytes(memory.Get(), &held)))
        return {nullptr, result, std::nullopt};
    const void* bytes = GlobalLock(held);
    TFetched fetched = FromBytes(bytes, std::min<std::uint64_t>(stat.cbSize.QuadPart, GlobalSize(held)), cap);
    GlobalUnlock(held);
    return fetched;
}

TFetched ReadBitmap(HBITMAP bitmap, std::uint64_t cap)
{
    BITMAP shape{};
    if (!GetObjectW(bitmap, sizeof shape, &shape) || shape.bmWidth <= 0 || shape.bmHeight <= 0)
        return Failed(TEntryFailure::Refused);
    const WORD bits = shape.bmBitsPixel * shape.bmPlanes;
    const WORD depth = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : bits <= 16 ? 16 : bits <= 24 ? 24 : 32;
    const std::uint64_t colours = depth <= 8 ? (std::uint64_t{1} << depth) : 0;
    const std::uint64_t stride = ((std::uint64_t(shape.bmWidth) * depth + 31) / 32) * 4;
    const std::uint64_t header = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    const std::uint64_t size = header + stride * std::uint64_t(shape.bmHeight);
    if (size > cap)
        return Failed(TEntryFailure::TooLarge);
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
    if (!block)
        return {nullptr, E_OUTOFMEMORY, std::nullopt};
    auto* info = reinterpret_cast<BITMAPINFO*>(block);
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = shape.bmWidth;
    info->bmiHeader.biHeight = shape.bmHeight;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = depth;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biSizeImage = static_cast<DWORD>(stride * std::uint64_t(shape.bmHeight));
    info->bmiHeader.biClrUsed = static_cast<DWORD>(colours);
    HDC screen = GetDC(nullptr);
    int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(shape.bmHeight),
                          reinterpret_cast<std::uint8_t*>(block) + header, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != shape.bmHeight) {
        GlobalFree(block);
        return Failed(TEntryFailure::Refused);
    }
    return {block, S_OK, std::nullopt};
}

TFetched ReadPalette(HPALETTE palette, std::uint64_t cap)
{
    WORD count = 0;
    if (!GetObjectW(palette, sizeof count, &count))
        return Failed(TEntryFailure::Refused);
    std::vector<std::uint8_t> bytes(offsetof(LOGPALETTE, palPalEntry) + std::size_t{count} * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(bytes.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = count;
    GetPaletteEntries(palette, 0, count, logical->palPalEntry);
    return FromBytes(bytes.data(), bytes.size(), cap);
}

TFetched ReadEnhMetafile(HENHMETAFILE metafile, std::uint64_t cap)
{
    UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    if (size == 0)
        return Failed(TEntryFailure::Refused);
    if (size > cap)
        return Failed(TEntryFailure::TooLarge);
    std::vector<std::uint8_t> bits(size);
    GetEnhMetaFileBits(metafile, size, bits.data());
    return FromBytes(bits.data(), bits.size(), cap);
}

TFetched ReadMetafilePicture(HGLOBAL picture, std::uint64_t cap)
{
    if (!picture || GlobalSize(picture) < sizeof(METAFILEPICT))
        return Failed(TEntryFailure::Refused);
    METAFILEPICT header{};
    std::memcpy(&header, GlobalLock(picture), sizeof header);
    GlobalUnlock(picture);
    UINT size = header.hMF ? GetMetaFileBitsEx(header.hMF, 0, nullptr) : 0;
    const std::int32_t fields[3] = {header.mm, header.xExt, header.yExt};
    if (std::uint64_t{sizeof fields} + size > cap)
        return Failed(TEntryFailure::TooLarge);
    std::vector<std::uint8_t> bytes(sizeof fields + size);
    std::memcpy(bytes.data(), fields, sizeof fields);
    if (size)
        GetMetaFileBitsEx(header.hMF, size, bytes.data() + sizeof fields);
    return FromBytes(bytes.data(), bytes.size(), cap);
}

TFetched ReadFile(const wchar_t* name, std::uint64_t cap, const std::function<bool()>& alive)
{
    if (!name)
        return Failed(TEntryFailure::Refused);
    HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {nullptr, HRESULT_FROM_WIN32(GetLastError()), std::nullopt};
    std::unique_ptr<void, decltype(&CloseHandle)> closer(file, &CloseHandle);
    return ReadChunks(cap, alive, [&](std::byte* into, std::size_t size, std::size_t& got) {
        DWORD read = 0;
        if (!::ReadFile(file, into, static_cast<DWORD>(size), &read, nullptr))
            return HRESULT_FROM_WIN32(GetLastError());
        got = read;
        return S_OK;
    });
}

// Every medium but global memory, which TakeGlobalMedium takes.
TFetched ReadMedium(const STGMEDIUM& medium, std::uint64_t cap, const std::function<bool()>& alive)
{
    switch (medium.tymed) {
    case TYMED_ISTREAM: return medium.pstm ? ReadStream(*medium.pstm, cap, alive) : Failed(TEntryFailure::Refused);
    case TYMED_ISTORAGE: return medium.pstg ? ReadStorage(*medium.pstg, cap) : Failed(TEntryFailure::Refused);
    case TYMED_GDI:
        switch (GetObjectType(medium.hBitmap)) {
        case OBJ_BITMAP: return ReadBitmap(medium.hBitmap, cap);
        case OBJ_PAL: return ReadPalette(reinterpret_cast<HPALETTE>(medium.hBitmap), cap);
        default: return Failed(TEntryFailure::Refused);
        }
    case TYMED_ENHMF: return ReadEnhMetafile(medium.hEnhMetaFile, cap);
    case TYMED_MFPICT: return ReadMetafilePicture(medium.hMetaFilePict, cap);
    case TYMED_FILE: return ReadFile(medium.lpszFileName, cap, alive);
    default: return Failed(TEntryFailure::Refused);
    }
}

} // namespace

namespace {

// Our own fixed copy of a global-memory medium; why not, otherwise.
TFetched CopyGlobalMedium(const STGMEDIUM& medium, std::uint64_t cap)
{
    if (medium.tymed != TYMED_HGLOBAL || !medium.hGlobal)
        return Failed(TEntryFailure::Refused);
    const SIZE_T size = GlobalSize(medium.hGlobal);
    if (size > cap)
        return Failed(TEntryFailure::TooLarge);
    const void* source = GlobalLock(medium.hGlobal);
    if (!source && size != 0)
        return Failed(TEntryFailure::Refused);
    TFetched fetched = FromBytes(source, size, cap);
    if (source)
        GlobalUnlock(medium.hGlobal);
    return fetched;
}

} // namespace

TFetched TakeGlobalMedium(STGMEDIUM& medium, std::uint64_t cap)
{
    // Small blocks are copied into fixed ones all the same: a moveable block
    // takes one of the process's 65,536 handles, and a clipboard may hold
    // 100,000 entries; a large one is worth its handle.
    constexpr SIZE_T kTakenFrom = SIZE_T{1} << 20;
    if (medium.tymed != TYMED_HGLOBAL || !medium.hGlobal || medium.pUnkForRelease ||
        GlobalSize(medium.hGlobal) < kTakenFrom)
        return CopyGlobalMedium(medium, cap);
    if (GlobalSize(medium.hGlobal) > cap)
        return Failed(TEntryFailure::TooLarge);
    TFetched fetched{std::exchange(medium.hGlobal, nullptr), S_OK, std::nullopt};
    medium.tymed = TYMED_NULL;
    return fetched;
}

TFetched FetchInItsMedium(IDataObject& data, const FORMATETC& offered, std::uint64_t cap,
                          const std::function<bool()>& alive)
{
    FORMATETC request = offered;
    if (request.tymed == TYMED_NULL)
        request.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium{};
    TFetched fetched;
    fetched.Result = data.GetData(&request, &medium);
    const DWORD came = medium.tymed;
    if (SUCCEEDED(fetched.Result)) {
        const HRESULT note = fetched.Result;
        fetched = came == TYMED_HGLOBAL ? TakeGlobalMedium(medium, cap) : ReadMedium(medium, cap, alive);
        if (SUCCEEDED(fetched.Result))
            fetched.Result = note;
    }
    // A failing source may still have written into the medium.
    ReleaseStgMedium(&medium);
    if (fetched.Block)
        fetched.Medium = offered.tymed == TYMED_NULL ? DWORD{TYMED_NULL} : came;
    return fetched;
}
