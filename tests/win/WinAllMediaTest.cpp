// All Media mode against the tests' own source on the real OLE clipboard:
// virtual files, a storage, GDI objects, a metafile, an entry on no medium,
// a stream that never ends and one that blocks; and the same source with
// the mode off, as before.
#include "MediaTestSource.h"
#include "OwnerThread.h"
#include "export/Json.h"
#include "inspect/EntryFailure.h"
#include "inspect/FormatInspection.h"
#include "inspect/FormatRow.h"
#include "win/clipboard/MediumReader.h"
#include "win/clipboard/WinClipboardSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The source is built and served on the owner's thread, which also drops its reference when the
// owner ends, so the pointer handed back through source is to be used only while the returned
// owner lives. It is null when OleSetClipboard failed, which is why the tests assert it first.
std::unique_ptr<TOwnerThread> MediaOwner(TMediaDataSource*& source)
{
    return OleOwnerOf<TMediaDataSource>([](HANDLE release) { return new TMediaDataSource(release); }, source);
}

// Drops what the inspection reports as rows; the helpers below walk DropFormats() instead.
class TNoRows : public IFormatRows {
public:
    void ClearRows() override {}
    void AppendRow(const TFormatRow&) override {}
};

// What one row showed, copied out so that it outlives the inspection and the data object it came
// from. An Index of -1 means the format has no index of its own.
struct TReadEntry {
    std::string Name, Media, ReadFrom, Failure, Json;
    LONG Index;
    TBytes Bytes;
};

using TListedRows = std::vector<std::pair<std::string, LONG>>;

// Names and indexes of the rows of a data object.
TListedRows RowsOf(IDataObject* data)
{
    // Goes through the same inspection as the final read, so that names and indexes compare
    // directly with the expected table; GetContents is not called here.
    TNoRows rows;
    TFormatInspection inspection(rows);
    inspection.LoadDataObject(data);
    TListedRows listed;
    for (const auto& info : inspection.DropFormats())
        listed.emplace_back(info->FormatName(), info->FmtEtc().lindex);
    return listed;
}

// listed: the rows as they were first listed, before their bytes came.
std::vector<TReadEntry> ReadClipboard(bool allMedia, TListedRows* listed = nullptr)
{
    TTransferControl control;
    // The callback runs inside Read below, while the caller's list is still in scope; without a
    // list to fill, Listed stays unset.
    if (listed)
        control.Listed = [listed](IDataObject* object) { *listed = RowsOf(object); };
    control.AllMedia = allMedia;
    // 1 << 20 is 1048576. The endless stream has to run into this cap before the deadline below,
    // since its row is expected to fail as TooLarge and not as TimedOut.
    control.EntryCap = 1 << 20;
    control.StallDeadline = 4000ms; // the stuck stream's; every other call answers long before
    TSelectionRead read = TWinClipboardSource().Read(TSelection::Clipboard, control);
    EXPECT_TRUE(read.Data);
    TNoRows rows;
    TFormatInspection inspection(rows);
    inspection.LoadDataObject(read.Data.Get());
    std::vector<TReadEntry> entries;
    for (const auto& info : inspection.DropFormats()) {
        void* bytes = nullptr;
        std::int64_t size = 0;
        info->GetContents(bytes, size);
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        // With no contents, first is null and the range is null to null + 0, an empty vector,
        // whatever size says. The bytes are copied here because the inspection goes away on
        // return.
        entries.push_back({info->FormatName(), info->TymedString(), ReadFromText(*info), info->FailureText(),
                           JsonEntryMembers(*info), info->FmtEtc().lindex,
                           TBytes(first, first + (first ? size : 0))});
    }
    return entries;
}

// Builds the packed DIB that a bitmap entry must match byte for byte: the header, then the pixel
// rows, with no colour table between them at 32 bits a pixel.
TBytes ExpectedDib()
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kTestBitmapWidth;
    header.biHeight = kTestBitmapHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // BI_RGB would also permit 0 here, but the comparison covers the header, so the field has to
    // hold the real size.
    header.biSizeImage = kTestBitmapWidth * kTestBitmapHeight * 4;
    // &header + 1 points just past the struct, so the range covers exactly its sizeof bytes.
    TBytes dib(reinterpret_cast<const std::uint8_t*>(&header), reinterpret_cast<const std::uint8_t*>(&header + 1));
    const TBytes pixels = TestBitmapPixels();
    // Four bytes a pixel keep each row a multiple of four, so the DIB needs no padding between
    // rows.
    const std::size_t row = kTestBitmapWidth * 4;
    for (int line = kTestBitmapHeight - 1; line >= 0; --line) // a DIB's rows go bottom-up
        dib.insert(dib.end(), pixels.begin() + line * row, pixels.begin() + (line + 1) * row);
    return dib;
}

// The flat form expected of a metafile picture: mapping mode, width and height as three 32-bit
// values, 12 bytes in all, then the metafile's bits in place of its handle, which means nothing
// outside GDI.
TBytes PictureBytes(HMETAFILE metafile)
{
    const std::int32_t fields[3] = {kTestPictureMode, kTestPictureWidth, kTestPictureHeight};
    TBytes bytes(reinterpret_cast<const std::uint8_t*>(fields), reinterpret_cast<const std::uint8_t*>(fields + 3));
    // Called with no buffer, the function returns the size needed; the second call fills the
    // buffer.
    TBytes bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
    bytes.insert(bytes.end(), bits.begin(), bits.end());
    return bytes;
}

// Asks for the size first and then for the bits, as PictureBytes does, but adds no fields in
// front.
TBytes MetafileBits(HENHMETAFILE metafile)
{
    TBytes bits(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bits.size()), bits.data());
    return bits;
}

// The streams of a compound file held in bytes, by name.
std::vector<std::pair<std::wstring, TBytes>> StorageStreams(const TBytes& file)
{
    std::vector<std::pair<std::wstring, TBytes>> streams;
    ILockBytes* memory = nullptr;
    // TRUE hands the global block to the lock bytes object, which frees it on its last release, so
    // there is no GlobalFree here.
    if (FAILED(CreateILockBytesOnHGlobal(GlobalFromBytes(file.data(), file.size()), TRUE, &memory)))
        return streams;
    IStorage* storage = nullptr;
    if (SUCCEEDED(StgOpenStorageOnILockBytes(memory, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                             &storage))) {
        // The order is fixed because the caller takes the result by position. A stream that does
        // not open is skipped, so the caller must check the count before it indexes.
        for (const wchar_t* name : {L"First", L"Second"}) {
            IStream* stream = nullptr;
            if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
                continue;
            // One read of at most 65536 bytes; the buffer is then cut to what came, so a longer
            // stream would compare as its first 65536 bytes.
            TBytes bytes(64 * 1024);
            ULONG got = 0;
            stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
            bytes.resize(got);
            streams.emplace_back(name, bytes);
            stream->Release();
        }
        storage->Release();
    }
    memory->Release();
    return streams;
}

// The medium of a file, which Wine's clipboard does not pass on, read from
// the source itself: the file's bytes in several chunks, then deleted.
TEST(WinAllMedia, AFileMediumIsTheFilesBytes)
{
    // Declared before the source reference, so that OLE is shut down after that reference is gone.
    TOleInitialization ole;
    // Manual-reset and already set, so a wait on it returns at once; nothing in this test can
    // stall on the event.
    HANDLE stuck = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    TComRef<TMediaDataSource> source(new TMediaDataSource(stuck));
    FORMATETC file{Registered(L"Qarvel file"), nullptr, DVASPECT_CONTENT, -1, TYMED_FILE};
    int chunks = 0;
    // The comma expression counts the call and then answers true, with which the read runs on to
    // its end.
    TFetched fetched = FetchInItsMedium(*source.Get(), file, 1 << 20, [&] { return ++chunks, true; });
    ASSERT_TRUE(fetched.Block);
    EXPECT_EQ(fetched.Medium, std::optional<DWORD>(TYMED_FILE));
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(fetched.Block));
    // Comparing whole vectors checks the length as well: the block's GlobalSize must equal the
    // file's size.
    EXPECT_EQ(TBytes(bytes, bytes + GlobalSize(fetched.Block)), source->FileBytes());
    GlobalUnlock(fetched.Block);
    GlobalFree(fetched.Block);
    EXPECT_GT(chunks, 1);
    CloseHandle(stuck);
}

// Takes the wording from the same functions that map a failure to its text, so the table below
// need not spell it out.
std::string Failure(TEntryFailure why) { return EntryFailureText(EntryFailureResult(why)); }

TEST(WinAllMedia, OffEntriesNotOfferedAsGlobalMemoryAreListedWithNoBytesAndNeverAskedFor)
{
    TMediaDataSource* source = nullptr;
    // Must live to the end of the test: its destructor makes the owner thread clear the clipboard
    // and release source, which the last checks still query.
    auto owner = MediaOwner(source);
    ASSERT_TRUE(source);
    const struct {
        const char* Name;
        const char* Media;
        std::size_t Size;
    } expected[] = {
        {"FileGroupDescriptorW", "HGLOBAL", source->Descriptor().size()},
        {"FileContents", "IStream", 0},
        {"Qarvel storage", "IStorage", 0},
        {"CF_BITMAP", "GDI", 0},
        {"CF_ENHMETAFILE", "EnhMetafile", 0},
        {"CF_METAFILEPICT", "Metafile", 0},
        {"Qarvel file", "File", 0},
        {"Qarvel no medium", "", 0},
        {"Qarvel endless", "IStream", 0},
        {"Qarvel stuck", "IStream", 0},
    };
    std::vector<TReadEntry> entries = ReadClipboard(false);
    // An assertion and not an expectation, because the loop indexes expected by the position in
    // entries.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t at = 0; at < entries.size(); ++at) {
        SCOPED_TRACE(expected[at].Name);
        EXPECT_EQ(entries[at].Name, expected[at].Name);
        EXPECT_EQ(entries[at].Media, expected[at].Media);
        EXPECT_EQ(entries[at].Bytes.size(), expected[at].Size);
        EXPECT_EQ(entries[at].ReadFrom, "");
        EXPECT_EQ(entries[at].Json.find("read_from"), std::string::npos);
    }
    // -1 is the request without an index, 0 to 2 are the three virtual files; with the mode off,
    // none of the four may reach the source.
    for (LONG index = -1; index < 3; ++index)
        EXPECT_EQ(source->ContentsCalls(index), 0) << index;
}

TEST(WinAllMedia, OnEveryEntryIsReadInItsMediumAndEachVirtualFileIsARowAfterFileContents)
{
    TMediaDataSource* source = nullptr;
    auto owner = MediaOwner(source);
    ASSERT_TRUE(source);
    const auto& files = source->Files();
    // In clipboard order, with the virtual files right after the FileContents row. Bytes without a
    // value means that the row must fail and stay empty, while the storage's empty TBytes only
    // marks success, as its contents are compared stream by stream.
    const struct {
        const char* Name;
        LONG Index;
        const char* Media;
        const char* ReadFrom;
        std::optional<TBytes> Bytes; // none: the entry fails
        std::string Failure; // empty for a failing entry: whatever OLE answers
    } expected[] = {
        {"FileGroupDescriptorW", -1, "HGLOBAL", "HGLOBAL", source->Descriptor(), ""},
        {"FileContents", -1, "IStream", "IStream", std::nullopt, ""}, // no file without an index
        {"FileContents", 0, "IStream", "IStream, index 0", files[0].Bytes, ""},
        {"FileContents", 1, "IStream", "IStream, index 1", files[1].Bytes, ""},
        {"FileContents", 2, "IStream", "IStream, index 2", files[2].Bytes, ""},
        {"Qarvel storage", -1, "IStorage", "IStorage", TBytes{}, ""}, // its streams are checked
        {"CF_BITMAP", -1, "GDI", "GDI", ExpectedDib(), ""},
        {"CF_ENHMETAFILE", -1, "EnhMetafile", "EnhMetafile", MetafileBits(source->Metafile()), ""},
        {"CF_METAFILEPICT", -1, "Metafile", "Metafile", PictureBytes(source->OldMetafile()), ""},
        // Wine's clipboard carries no file medium: read straight from the source below.
        {"Qarvel file", -1, "File", "File", std::nullopt, ""},
        {"Qarvel no medium", -1, "", "none (asked as HGLOBAL)", source->NoMediumBytes(), ""},
        {"Qarvel endless", -1, "IStream", "IStream", std::nullopt, Failure(TEntryFailure::TooLarge)},
        {"Qarvel stuck", -1, "IStream", "IStream", std::nullopt, Failure(TEntryFailure::TimedOut)},
    };
    TListedRows listed;
    std::vector<TReadEntry> entries = ReadClipboard(true, &listed);
    ASSERT_EQ(entries.size(), std::size(expected));
    TListedRows expectedRows;
    for (const auto& want : expected)
        expectedRows.emplace_back(want.Name, want.Index);
    EXPECT_EQ(listed, expectedRows) << "the virtual files are listed with the rest, before any bytes";
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const auto& want = expected[at];
        const TReadEntry& got = entries[at];
        // The index is part of the trace because four rows share the name FileContents.
        SCOPED_TRACE(std::string(want.Name) + " " + std::to_string(want.Index));
        EXPECT_EQ(got.Name, want.Name);
        EXPECT_EQ(got.Index, want.Index);
        EXPECT_EQ(got.Media, want.Media);
        EXPECT_EQ(got.ReadFrom, want.ReadFrom);
        EXPECT_NE(got.Json.find("\"read_from\":"), std::string::npos) << got.Json;
        // The JSON carries lindex exactly when the row has an index: 0 counts as one, so the first
        // virtual file has the member and the row at -1 does not.
        EXPECT_EQ(got.Json.find("\"lindex\":") != std::string::npos, want.Index != -1) << got.Json;
        if (!want.Bytes) {
            EXPECT_TRUE(got.Bytes.empty());
            if (want.Failure.empty())
                EXPECT_NE(got.Failure, "");
            else
                EXPECT_EQ(got.Failure, want.Failure);
        } else if (got.Media == "IStorage") {
            // Our copy is a compound file of its own: the same streams, not the same bytes.
            auto streams = StorageStreams(got.Bytes);
            // Stops the test before streams[1] is touched if either stream was missing.
            ASSERT_EQ(streams.size(), 2u);
            EXPECT_EQ(streams[0].second, source->StorageFirst());
            EXPECT_EQ(streams[1].second, source->StorageSecond());
        } else {
            EXPECT_EQ(got.Failure, "");
            EXPECT_EQ(got.Bytes, *want.Bytes);
        }
    }
    // The request without an index must have been tried, however often. Each virtual file must be
    // fetched exactly once, so a listing that already pulled its bytes would show up here as a
    // second call.
    EXPECT_GE(source->ContentsCalls(-1), 1);
    for (LONG index = 0; index < 3; ++index)
        EXPECT_EQ(source->ContentsCalls(index), 1) << index;
}

} // namespace
