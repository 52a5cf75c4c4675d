// A data object of the tests' own that offers what mail clients, archive
// managers and browsers hand over beyond global memory: virtual files (a
// file group descriptor and FileContents as a stream per index), a storage
// with two streams, a GDI bitmap, an enhanced metafile, an entry offered on
// no medium, a stream that never ends and one whose Read blocks.
#pragma once

#include "ReadOnlyDataObject.h"
#include "inspect/GlobalDataObject.h"
#include "ole/GlobalMemory.h"
#include "ole/InterfacedObject.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// Provides a data object with fixed contents, so that tests can compare what a reader received
// with what the accessors return. GetData builds a new medium for each successful request and
// hands it to the receiver, while the source keeps its own originals until it is destroyed.
// Offered is the list behind EnumFormatEtc and QueryGetData, and it also decides which error
// GetData gives when no branch answers. The stream, storage and metafile helpers supply the
// contents of the single media.
inline TBytes PatternBytes(std::size_t size, std::uint8_t seed)
{
    TBytes bytes(size);
    // The at / 251 term keeps the pattern from repeating every 256 bytes, so a lost or swapped
    // chunk shows up. With seed 3, offset 0 holds 3, but offset 4096, the start of the second
    // chunk, holds 19: 4096 * 7 is a multiple of 256 and 4096 / 251 adds 16.
    for (std::size_t at = 0; at < size; ++at)
        bytes[at] = static_cast<std::uint8_t>(seed + at * 7 + at / 251);
    return bytes;
}

// Hands out at most ChunkLimit bytes a Read and says its size is 0 (a
// source's Stat is not to be trusted); endless: every Read is full;
// stuck: Read waits for the event first.
class TTestStream final : public TInterfacedObject<IStream> {
public:
    // Takes the bytes by value, so the stream has its own copy and can outlive the source. The
    // event is borrowed: it must stay valid while a Read can wait on it.
    TTestStream(TBytes bytes, bool endless = false, HANDLE stuck = nullptr)
        : TInterfacedObject(IID_IStream, 1), FBytes(std::move(bytes)), FEndless(endless), FStuck(stuck) {}

    // Small enough that the larger virtual file, 307213 bytes, takes 76 reads that deliver data.
    static constexpr ULONG ChunkLimit = 4096;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        // IStream derives from ISequentialStream, and the base class was given only IID_IStream,
        // so this interface is answered here. Everything else, a null out pointer included, goes
        // to the base.
        if (out && IsEqualIID(riid, IID_ISequentialStream)) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        return TInterfacedObject::QueryInterface(riid, out);
    }
    HRESULT STDMETHODCALLTYPE Read(void* into, ULONG count, ULONG* read) override
    {
        // The wait comes on each Read, not just the first, and has no timeout. Once the event is
        // set, the stream reads as empty.
        if (FStuck)
            WaitForSingleObject(FStuck, INFINITE);
        ULONG give = std::min(count, ChunkLimit);
        if (!FEndless)
            give = static_cast<ULONG>(std::min<std::size_t>(give, FBytes.size() - FAt));
        // Endless data is made from the position alone, so it counts up and repeats every 256
        // bytes without any buffer.
        for (ULONG at = 0; at < give; ++at)
            static_cast<std::uint8_t*>(into)[at] = FEndless ? static_cast<std::uint8_t>(FAt + at) : FBytes[FAt + at];
        FAt += give;
        if (read)
            *read = give;
        // S_FALSE means fewer bytes than asked for, not the end: a request for 10000 bytes from a
        // large file gets 4096 and S_FALSE while more remain. A reader has to go on until it gets
        // 0 bytes.
        return give < count ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* now) override
    {
        // Only seeks from the start are accepted, so a reader cannot learn the size by seeking to
        // the end. A refused seek leaves the position as it was.
        if (origin != STREAM_SEEK_SET || move.QuadPart < 0)
            return STG_E_INVALIDFUNCTION;
        FAt = static_cast<std::size_t>(move.QuadPart);
        if (now)
            now->QuadPart = FAt;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override
    {
        // Zeroing also leaves pwcsName null whatever flag was passed, so the caller has no name to
        // free.
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    TBytes FBytes;
    bool FEndless;
    HANDLE FStuck;
    std::size_t FAt = 0;
};

// The file's place in the list ties the two parts together: Name goes into the descriptor record
// at that index, and Bytes are what FileContents gives for the same lindex.
struct TVirtualFile {
    std::wstring Name;
    TBytes Bytes;
};

// The files the source offers as virtual files: empty, a few hundred KiB
// (many reads) and one with a name beyond ASCII.
inline std::vector<TVirtualFile> TestVirtualFiles()
{
    return {{L"empty.txt", {}}, {L"archive part.bin", PatternBytes(300 * 1024 + 13, 3)},
            {L"Gr\u00fc\u00dfe \u2713.txt", PatternBytes(1000, 9)}};
}

// Registering a name again returns the same number, so this serves as a lookup wherever a format
// is compared.
inline CLIPFORMAT Registered(const wchar_t* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name)); }

inline TBytes FileGroupDescriptorBytes(const std::vector<TVirtualFile>& files)
{
    // The block is a count followed directly by one record per file. With records of 592 bytes,
    // three files take 4 + 3 * 592 = 1780 bytes.
    TBytes bytes(sizeof(UINT) + files.size() * sizeof(FILEDESCRIPTORW));
    const UINT count = static_cast<UINT>(files.size());
    std::memcpy(bytes.data(), &count, sizeof count);
    for (std::size_t at = 0; at < files.size(); ++at) {
        FILEDESCRIPTORW record{};
        // The flags say which fields count; those not flagged stay zero. The write time is a
        // constant, so the descriptor has the same bytes on every run.
        record.dwFlags = FD_FILESIZE | FD_ATTRIBUTES | FD_WRITESTIME;
        record.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
        record.ftLastWriteTime = {0x8D2B0000u, 0x01DB5E00u};
        record.nFileSizeLow = static_cast<DWORD>(files[at].Bytes.size());
        // Copies at most MAX_PATH - 1 characters into a zeroed record, so even a cut name stays
        // terminated.
        wcsncpy(record.cFileName, files[at].Name.c_str(), MAX_PATH - 1);
        std::memcpy(bytes.data() + sizeof count + at * sizeof record, &record, sizeof record);
    }
    return bytes;
}

// A compound file in memory with two streams; its own bytes are not what a
// copy of it holds, so the tests read the copy back as a storage.
inline IStorage* TwoStreamStorage(const TBytes& first, const TBytes& second)
{
    ILockBytes* memory = nullptr;
    IStorage* storage = nullptr;
    // TRUE ties the global memory to the lock bytes object, which frees it on its last release.
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &memory)))
        return nullptr;
    HRESULT made = StgCreateDocfileOnILockBytes(memory, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                &storage);
    // The storage holds its own reference to the lock bytes, so this one is dropped whether or not
    // the creation worked.
    memory->Release();
    if (FAILED(made))
        return nullptr;
    const struct {
        const wchar_t* Name;
        const TBytes& Bytes;
    } streams[] = {{L"First", first}, {L"Second", second}};
    for (const auto& named : streams) {
        IStream* stream = nullptr;
        if (SUCCEEDED(storage->CreateStream(named.Name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                            &stream))) {
            stream->Write(named.Bytes.data(), static_cast<ULONG>(named.Bytes.size()), nullptr);
            stream->Release();
        }
    }
    // Committed after both streams are written and released. The caller gets the storage's one
    // reference and has to release it.
    storage->Commit(STGC_DEFAULT);
    return storage;
}

constexpr int kTestBitmapWidth = 7;
constexpr int kTestBitmapHeight = 5;

// Top-down rows of 32-bit pixels, the unused byte 0.
inline TBytes TestBitmapPixels()
{
    // 7 * 5 * 4 = 140 bytes; the loop clears offsets 3, 7 and so on up to 139. Rows of 32-bit
    // pixels are 28 bytes and need no padding.
    TBytes pixels = PatternBytes(kTestBitmapWidth * kTestBitmapHeight * 4, 40);
    for (std::size_t at = 3; at < pixels.size(); at += 4)
        pixels[at] = 0;
    return pixels;
}

inline HENHMETAFILE TestEnhMetafile()
{
    // A null file name keeps the metafile in memory. The description is two strings closed by an
    // extra null, which the literal's own terminator supplies. Closing the DC turns it into a
    // handle that the caller must delete.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, L"Qarvel\0test\0");
    Rectangle(dc, 1, 2, 30, 40);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 20, 10);
    return CloseEnhMetaFile(dc);
}

inline HMETAFILE TestMetafile()
{
    HDC dc = CreateMetaFileW(nullptr);
    Rectangle(dc, 3, 4, 50, 60);
    return CloseMetaFile(dc);
}

// The bytes a metafile picture holds as we read it: mm, xExt and yExt as
// 32-bit numbers, then the metafile's bits.
constexpr LONG kTestPictureMode = MM_ANISOTROPIC;
// Width and height differ, so a reader that swaps them is noticed.
constexpr LONG kTestPictureWidth = 1270;
constexpr LONG kTestPictureHeight = 2540;

// Reference counted, with a private destructor: it has to be created with new and goes away
// through Release, not through delete or the end of a scope.
class TMediaDataSource final : public TReadOnlyDataObject {
public:
    // stuck: an event that the blocking stream's Read waits for; null: the
    // endless and the blocking stream are not offered.
    explicit TMediaDataSource(HANDLE stuck)
        : FFiles(TestVirtualFiles()), FStuck(stuck),
          FStorageFirst(PatternBytes(5000, 21)), FStorageSecond(PatternBytes(77, 22)),
          FMetafile(TestEnhMetafile()), FOldMetafile(TestMetafile())
    {
        const TBytes pixels = TestBitmapPixels();
        // CreateBitmap copies the pixels, so the local buffer may go when the constructor ends.
        FBitmap = CreateBitmap(kTestBitmapWidth, kTestBitmapHeight, 1, 32, pixels.data());
        FDescriptor = FileGroupDescriptorBytes(FFiles);
        FNone = PatternBytes(33, 55);
    }

    std::vector<FORMATETC> Offered() const
    {
        // This list is separate from the branches in GetData, so a new format has to be added to
        // both. FileContents appears once with index -1, although its data is fetched by file
        // index, and the last entry names no medium, although GetData serves it as global memory.
        std::vector<FORMATETC> offered = {
            {Registered(CFSTR_FILEDESCRIPTORW), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
            {Registered(CFSTR_FILECONTENTS), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM},
            {Registered(L"Qarvel storage"), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE},
            {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI},
            {CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF},
            {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT},
            {Registered(L"Qarvel file"), nullptr, DVASPECT_CONTENT, -1, TYMED_FILE},
            {Registered(L"Qarvel no medium"), nullptr, DVASPECT_CONTENT, -1, TYMED_NULL},
        };
        if (FStuck) {
            offered.push_back({Registered(L"Qarvel endless"), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM});
            offered.push_back({Registered(L"Qarvel stuck"), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM});
        }
        return offered;
    }

    const std::vector<TVirtualFile>& Files() const { return FFiles; }
    const TBytes& Descriptor() const { return FDescriptor; }
    const TBytes& NoMediumBytes() const { return FNone; }
    const TBytes& StorageFirst() const { return FStorageFirst; }
    const TBytes& StorageSecond() const { return FStorageSecond; }
    HENHMETAFILE Metafile() const { return FMetafile; }
    HMETAFILE OldMetafile() const { return FOldMetafile; }
    const TBytes& FileBytes() const { return FFileBytes; }
    // FileContents asked for by each index, and once without one.
    LONG ContentsCalls(LONG index) const { return index >= 0 && index < 3 ? FContentsCalls[index] : FContentsCalls[3]; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* request, STGMEDIUM* medium) override
    {
        if (!request || !medium)
            return E_INVALIDARG;
        // A zeroed medium has a null pUnkForRelease, which tells ReleaseStgMedium to free the
        // content itself. That is why each branch must hand out something the receiver may
        // destroy.
        std::memset(medium, 0, sizeof *medium);
        const CLIPFORMAT format = request->cfFormat;
        if (format == Registered(CFSTR_FILEDESCRIPTORW) && (request->tymed & TYMED_HGLOBAL))
            return Global(FDescriptor, *medium);
        if (format == Registered(L"Qarvel no medium") && (request->tymed & TYMED_HGLOBAL))
            return Global(FNone, *medium);
        if (format == Registered(CFSTR_FILECONTENTS) && (request->tymed & TYMED_ISTREAM)) {
            const LONG index = request->lindex;
            // Counted before the range check, so refused requests count too: indexes 0 to 2 have
            // their own slots, while -1 or 7 goes to slot 3 and then gets DV_E_LINDEX.
            ++FContentsCalls[index >= 0 && index < 3 ? index : 3];
            if (index < 0 || static_cast<std::size_t>(index) >= FFiles.size())
                return DV_E_LINDEX;
            return Stream(new TTestStream(FFiles[static_cast<std::size_t>(index)].Bytes), *medium);
        }
        if (format == Registered(L"Qarvel endless") && FStuck && (request->tymed & TYMED_ISTREAM))
            return Stream(new TTestStream({}, true), *medium);
        if (format == Registered(L"Qarvel stuck") && FStuck && (request->tymed & TYMED_ISTREAM))
            return Stream(new TTestStream({}, false, FStuck), *medium);
        if (format == Registered(L"Qarvel storage") && (request->tymed & TYMED_ISTORAGE)) {
            IStorage* storage = TwoStreamStorage(FStorageFirst, FStorageSecond);
            if (!storage)
                return E_OUTOFMEMORY;
            medium->tymed = TYMED_ISTORAGE;
            medium->pstg = storage;
            return S_OK;
        }
        if (format == CF_BITMAP && (request->tymed & TYMED_GDI)) {
            medium->tymed = TYMED_GDI;
            // A copy at the original size, since both dimensions are 0. The receiver deletes it,
            // so FBitmap itself must not be handed out.
            medium->hBitmap = static_cast<HBITMAP>(CopyImage(FBitmap, IMAGE_BITMAP, 0, 0, 0));
            return medium->hBitmap ? S_OK : E_OUTOFMEMORY;
        }
        if (format == CF_METAFILEPICT && (request->tymed & TYMED_MFPICT)) {
            // The global block holds a handle to a second object. ReleaseStgMedium deletes both,
            // so the metafile inside has to be a copy as well.
            METAFILEPICT picture{kTestPictureMode, kTestPictureWidth, kTestPictureHeight,
                                 CopyMetaFileW(FOldMetafile, nullptr)};
            medium->tymed = TYMED_MFPICT;
            medium->hMetaFilePict = GlobalFromBytes(&picture, sizeof picture);
            return medium->hMetaFilePict ? S_OK : E_OUTOFMEMORY;
        }
        if (format == Registered(L"Qarvel file") && (request->tymed & TYMED_FILE)) {
            // The receiver's ReleaseStgMedium deletes the file: a new one for each request.
            wchar_t folder[MAX_PATH], name[MAX_PATH];
            // With 0 as the unique number, GetTempFileNameW creates the file to reserve its name;
            // the CREATE_ALWAYS below then opens that existing file.
            if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"qmf", 0, name))
                return E_FAIL;
            HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            DWORD written = 0;
            WriteFile(file, FFileBytes.data(), static_cast<DWORD>(FFileBytes.size()), &written, nullptr);
            CloseHandle(file);
            // Includes the terminator and counts bytes, not characters. The name must come from
            // CoTaskMemAlloc because ReleaseStgMedium frees it with CoTaskMemFree.
            const std::size_t bytes = (wcslen(name) + 1) * sizeof(wchar_t);
            medium->tymed = TYMED_FILE;
            medium->lpszFileName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
            std::memcpy(medium->lpszFileName, name, bytes);
            return S_OK;
        }
        if (format == CF_ENHMETAFILE && (request->tymed & TYMED_ENHMF)) {
            medium->tymed = TYMED_ENHMF;
            medium->hEnhMetaFile = CopyEnhMetaFileW(FMetafile, nullptr);
            return medium->hEnhMetaFile ? S_OK : E_OUTOFMEMORY;
        }
        // Separates a known format on the wrong medium from an unknown format: CF_BITMAP asked for
        // as TYMED_HGLOBAL gives DV_E_TYMED. Without the event, the endless and stuck formats are
        // not listed and give DV_E_FORMATETC.
        for (const FORMATETC& offered : Offered())
            if (offered.cfFormat == format)
                return DV_E_TYMED;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* request) override
    {
        if (!request)
            return E_INVALIDARG;
        // Compares the format alone, not the medium or the index, so S_OK here does not promise
        // that GetData will accept the same request.
        for (const FORMATETC& offered : Offered())
            if (offered.cfFormat == request->cfFormat)
                return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** result) override
    {
        if (!result)
            return E_INVALIDARG;
        *result = direction == DATADIR_GET ? TFormatEnumerator::Create(Offered()) : nullptr;
        return *result ? S_OK : E_NOTIMPL;
    }

private:
    ~TMediaDataSource() override
    {
        // Deletes only the source's own originals; copies already handed out belong to their
        // receivers. The event is left to whoever passed it in.
        DeleteObject(FBitmap);
        DeleteEnhMetaFile(FMetafile);
        DeleteMetaFile(FOldMetafile);
    }
    static HRESULT Global(const TBytes& bytes, STGMEDIUM& medium)
    {
        medium.hGlobal = GlobalFromBytes(bytes.data(), bytes.size());
        medium.tymed = TYMED_HGLOBAL;
        return medium.hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT Stream(TTestStream* stream, STGMEDIUM& medium)
    {
        medium.tymed = TYMED_ISTREAM;
        // No AddRef: the source keeps no pointer, so the stream's first reference passes to the
        // receiver.
        medium.pstm = stream;
        return S_OK;
    }

    std::vector<TVirtualFile> FFiles;
    HANDLE FStuck;
    TBytes FStorageFirst, FStorageSecond;
    HENHMETAFILE FMetafile;
    HMETAFILE FOldMetafile;
    TBytes FFileBytes = PatternBytes(70 * 1024 + 5, 77); // more than one chunk
    HBITMAP FBitmap = nullptr;
    TBytes FDescriptor, FNone;
    // Slots 0 to 2 belong to the three virtual files, slot 3 to any other index. Atomic, so that
    // calls from different threads are counted correctly.
    std::atomic<LONG> FContentsCalls[4] = {};
};
