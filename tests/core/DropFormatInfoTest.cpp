/*
 * Checks how TDropFormatInfo describes one offered format and how it handles the storage medium it
 * fetches. A TFakeDataObject plays the source: it records each request and replies through its
 * answer function, so a test decides which medium, owner and result code come back. The usual path
 * is to build the descriptor from a FORMATETC, call GetData once, read Size, GetContents or
 * ToString, and let the destructor release the medium. Where release matters, a counting owner
 * shows when it happened, and inner blocks make the descriptor die before the final check.
 */
#include "inspect/DropFormatInfo.h"

#include "FakeDataObject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TymedToString, NamesEachOfferedMediumInOrder)
{
    // Mediums are bits, and unknown ones are passed over in silence: 0x80 alone gives an empty
    // text, and 0xFFFFFF00 adds nothing to "Metafile". 0x41 is 0x01 | 0x40, which shows that a gap
    // between bits leaves no stray slash.
    const struct {
        DWORD flags;
        const char* text;
    } cases[] = {
        {0, ""},
        {0x80, ""},
        {TYMED_HGLOBAL, "HGLOBAL"},
        {TYMED_HGLOBAL | TYMED_ISTREAM, "HGLOBAL/IStream"},
        {0x41, "HGLOBAL/EnhMetafile"},
        {0x7F, "HGLOBAL/File/IStream/IStorage/GDI/Metafile/EnhMetafile"},
        {0xFFFFFF00 | TYMED_MFPICT, "Metafile"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TymedToString(c.flags), c.text) << c.flags;
}

TEST(TDropFormatInfo, AspectTextByExactValue)
{
    // Unlike the mediums, an aspect is not split into bits: 3 is UNKNOWN, not CONTENT with
    // THUMBNAIL.
    const struct {
        DWORD aspect;
        const char* text;
    } cases[] = {
        {1, "CONTENT"}, {2, "THUMBNAIL"}, {4, "ICON"}, {8, "DOCPRINT"},
        {0, "UNKNOWN"}, {3, "UNKNOWN"}, {0xFFFFFFFF, "UNKNOWN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDropFormatInfo(Entry(CF_TEXT, TYMED_HGLOBAL, c.aspect)).AspectString(), c.text)
            << c.aspect;
}

TEST(TDropFormatInfo, FormatNames)
{
    // Private formats run from 512 to 767 and are numbered from the start of that range, so 767
    // gives 767 - 512 = 255. The neighbours 511 and 768 check both ends of it, and 17 is the first
    // number after the named formats.
    const struct {
        UINT format;
        const char* name;
    } cases[] = {
        {1, "CF_TEXT"},          {2, "CF_BITMAP"},        {3, "CF_METAFILEPICT"}, {4, "CF_SYLK"},
        {5, "CF_DIF"},           {6, "CF_TIFF"},          {7, "CF_OEMTEXT"},      {8, "CF_DIB"},
        {9, "CF_PALETTE"},       {10, "CF_PENDATA"},      {11, "CF_RIFF"},        {12, "CF_WAVE"},
        {13, "CF_UNICODETEXT"},  {14, "CF_ENHMETAFILE"},  {15, "CF_HDROP"},       {16, "CF_LOCALE"},
        {0, "UNKNOWN(0)"},       {17, "UNKNOWN(17)"},     {511, "UNKNOWN(511)"},  {512, "CF_PRIVATE(0)"},
        {767, "CF_PRIVATE(255)"}, {768, "UNKNOWN(768)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDropFormatInfo(Entry(static_cast<CLIPFORMAT>(c.format))).FormatName(), c.name)
            << c.format;
}

TEST(TDropFormatInfo, RegisteredFormatsGoByTheirNameAndLongNamesAreCut)
{
    UINT png = RegisterClipboardFormatW(OLESTR("image/x-qarvel-test"));
    // The cast loses nothing, since registered formats have numbers that fit in 16 bits.
    EXPECT_EQ(TDropFormatInfo(Entry(static_cast<CLIPFORMAT>(png))).FormatName(), "image/x-qarvel-test");

    std::basic_string<WCHAR> longName(300, 'n');
    // The different first letter lets the last check tell that the beginning of the name was kept.
    longName[0] = 'L';
    UINT format = RegisterClipboardFormatW(longName.c_str());
#ifdef _WIN32
    // The system keeps format names as atoms, at most 255 characters: Wine
    // refuses a longer one, so the longest name it can hand us is shown whole.
    EXPECT_EQ(format, 0u);
    longName.resize(255);
    format = RegisterClipboardFormatW(longName.c_str());
#endif
    // Both ways must end at 255 characters: on Windows the name is registered at that length,
    // elsewhere all 300 are registered and the descriptor cuts them.
    ASSERT_NE(format, 0u);
    std::string name = TDropFormatInfo(Entry(static_cast<CLIPFORMAT>(format))).FormatName();
    EXPECT_EQ(name.size(), 255u);
    EXPECT_EQ(name[0], 'L');
}

TEST(TDropFormatInfo, FetchesGlobalMemoryWithTheHGlobalRequestAlone)
{
    TFakeDataObject source;
    source.answer = [](const FORMATETC&, STGMEDIUM& medium) {
        medium.tymed = TYMED_HGLOBAL;
        // With no owner set in the medium, the block belongs to whoever receives it, here the
        // descriptor.
        medium.hGlobal = GlobalFromBytes(std::string(1234, 'x'));
        return S_OK;
    };
    // Allocated with the COM allocator because that is how the receiver of a FORMATETC has to free
    // its target device.
    auto* ptd = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(sizeof(DVTARGETDEVICE)));
    std::memset(ptd, 0, sizeof *ptd);
    ptd->tdSize = sizeof(DVTARGETDEVICE);
    // Aspect and index differ from the usual CONTENT and -1, so a request built from defaults
    // would be noticed.
    FORMATETC entry{CF_UNICODETEXT, ptd, DVASPECT_ICON, 7, TYMED_HGLOBAL | TYMED_ISTREAM};

    // The descriptor frees the target-device record (a leak checker sees it).
    TDropFormatInfo info(entry);
    info.GetData(&source);

    ASSERT_EQ(source.requests.size(), 1u);
    const FORMATETC& request = source.requests[0];
    EXPECT_EQ(request.cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(request.ptd, ptd); // the very record, not a copy
    EXPECT_EQ(request.dwAspect, static_cast<DWORD>(DVASPECT_ICON));
    EXPECT_EQ(request.lindex, 7);
    // Only the memory bit is requested although the entry offers a stream too; otherwise the
    // source could choose the stream. The descriptor still reports both mediums.
    EXPECT_EQ(request.tymed, static_cast<DWORD>(TYMED_HGLOBAL));

    EXPECT_EQ(info.Size(), 1234);
    EXPECT_EQ(info.TymedString(), "HGLOBAL/IStream");
    EXPECT_EQ(info.ToString(), "CF_UNICODETEXT, ICON, Size 1234");
    EXPECT_EQ(source.refs, 1u) << "the descriptor keeps no reference to the source";
}

TEST(TDropFormatInfo, NeverRequestsAnEntryWithoutGlobalMemory)
{
    TFakeDataObject source;
    TDropFormatInfo info(Entry(CF_DIB, TYMED_ISTREAM));
    info.GetData(&source);
    EXPECT_TRUE(source.requests.empty());
    // Both start with values that the empty answer must overwrite, so leaving them untouched would
    // fail.
    void* ptr = &source;
    std::int64_t size = -1;
    info.GetContents(ptr, size);
    EXPECT_EQ(ptr, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(info.ToString(), "CF_DIB, CONTENT, Size 0");
}

TEST(TDropFormatInfo, FailedFetchReleasesWhatTheSourceLeftAndStaysEmpty)
{
    TCountingUnknown owner; // with an owner, the block stays the owner's
    HGLOBAL block = GlobalFromBytes("partial");
    TFakeDataObject source;
    source.answer = [&owner, block](const FORMATETC&, STGMEDIUM& medium) {
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = block;
        // With an owner set, releasing the medium calls the owner's Release and does not free the
        // block.
        medium.pUnkForRelease = &owner;
        return E_OUTOFMEMORY;
    };
    {
        TDropFormatInfo info(Entry(CF_TEXT));
        info.GetData(&source);
        EXPECT_EQ(owner.refs, 0u) << "released at once";
        EXPECT_EQ(info.Size(), 0);
    }
    // A second release would move the count away from 0.
    EXPECT_EQ(owner.refs, 0u) << "and not a second time on destruction";
    // The release went to the owner, so the block is still allocated and the test has to free it.
    GlobalFree(block);
}

TEST(TDropFormatInfo, AnotherMediumIsHeldButShowsNothing)
{
    TCountingUnknown stream; // owns a GDI medium that has no object
    TFakeDataObject source;
    source.answer = [&stream](const FORMATETC&, STGMEDIUM& medium) {
        // The source answers with a medium that was not requested. Because the call succeeds, the
        // descriptor has to keep it for release, yet it has no memory to show.
        medium.tymed = TYMED_GDI;
        medium.pUnkForRelease = &stream;
        return S_OK;
    };
    {
        TDropFormatInfo info(Entry(CF_TEXT, TYMED_HGLOBAL | TYMED_ISTREAM));
        info.GetData(&source);
        EXPECT_EQ(stream.refs, 1u) << "held until destruction";
        EXPECT_EQ(info.Size(), 0);
        void* ptr = nullptr;
        std::int64_t size = -1;
        info.GetContents(ptr, size);
        EXPECT_EQ(ptr, nullptr);
        EXPECT_EQ(size, 0);
    }
    EXPECT_EQ(stream.refs, 0u);
}

TEST(TDropFormatInfo, AnySuccessCodeKeepsTheMedium)
{
    // A success code other than S_OK. Comparing the result with S_OK would take it for a failure
    // and throw away a good medium.
    constexpr HRESULT kSameFormatEtc = 0x00040130; // DATA_S_SAMEFORMATETC
    TFakeDataObject source;
    source.answer = [](const FORMATETC&, STGMEDIUM& medium) {
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = GlobalFromBytes("abc");
        return kSameFormatEtc;
    };
    TDropFormatInfo info(Entry(CF_TEXT));
    info.GetData(&source);
    EXPECT_EQ(info.Size(), 3);
}

TEST(TDropFormatInfo, ContentsStayLockedAndReadable)
{
    // The handle is kept outside the answer so that the lock count can be read from it later; the
    // descriptor still owns the block.
    HGLOBAL block = GlobalFromBytes("hello");
    TFakeDataObject source;
    source.answer = [block](const FORMATETC&, STGMEDIUM& medium) {
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = block;
        return S_OK;
    };
    TDropFormatInfo info(Entry(CF_TEXT));
    info.GetData(&source);

    void* first = nullptr;
    void* second = nullptr;
    std::int64_t size = 0;
    info.GetContents(first, size);
    info.GetContents(second, size);
    EXPECT_EQ(first, second);
    EXPECT_EQ(size, 5);
    // Each GetContents call adds a lock and leaves it in place, so two calls give 2. That is what
    // keeps the returned pointers usable after the call.
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(std::memcmp(first, "hello", 5), 0);
}

TEST(TDropFormatInfo, DestroyingAnEmptyDescriptorFreesNothing)
{
    // GetData is never called, so the destructor meets a medium that was never filled.
    TDropFormatInfo info(Entry(CF_TEXT));
    EXPECT_EQ(info.Size(), 0);
}

} // namespace
