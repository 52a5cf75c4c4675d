// The OLE services the core relies on. The same cases run natively against
// our layer and under Wine against the system's.
#include "core/Utf.h"
#include "ole/Ole.h"

#include "FakeDataObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::u16string NameOf(UINT format, int bufferLength = 256)
{
    WCHAR buffer[300] = {};
    int length = GetClipboardFormatNameW(format, buffer, bufferLength);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(length));
}

TEST(GlobalMemory, MoveableBlockCountsLocks)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 100u);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);

    void* first = GlobalLock(h);
    void* second = GlobalLock(h);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);

    EXPECT_TRUE(GlobalUnlock(h));   // still locked once
    EXPECT_FALSE(GlobalUnlock(h));  // now unlocked
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, ZeroInitAndEmptyBlocks)
{
    HGLOBAL h = GlobalAlloc(GHND, 64);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    GlobalUnlock(h);
    GlobalFree(h);

    // A moveable block of no bytes has no address.
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    GlobalFree(empty);
}

TEST(GlobalMemory, ReAllocKeepsContents)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(h), "abcd", 4);
    GlobalUnlock(h);
    h = GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 1u << 20);
    EXPECT_EQ(std::memcmp(GlobalLock(h), "abcd", 4), 0);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(ClipboardFormats, RegisteredNamesAreNumberedFromC000AndCaseInsensitive)
{
    UINT format = RegisterClipboardFormatW(OLESTR("Qarvel Test Format"));
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatW(OLESTR("Qarvel Test Format")), format);
    EXPECT_EQ(RegisterClipboardFormatW(OLESTR("QARVEL test FORMAT")), format);
    EXPECT_NE(RegisterClipboardFormatW(OLESTR("Qarvel Test Format 2")), format);
    EXPECT_EQ(NameOf(format), u"Qarvel Test Format");
}

#ifndef _WIN32
// X atoms and MIME types are case-sensitive: each spelling is a format with
// its own name, while the Windows lookup keeps answering with the first.
TEST(ClipboardFormats, CaseSensitiveNamesGetANumberPerSpelling)
{
    UINT lower = RegisterCaseSensitiveClipboardFormatW(OLESTR("text/x-qarvel-case"));
    UINT upper = RegisterCaseSensitiveClipboardFormatW(OLESTR("TEXT/X-Qarvel-Case"));
    EXPECT_NE(lower, upper);
    EXPECT_EQ(RegisterCaseSensitiveClipboardFormatW(OLESTR("TEXT/X-Qarvel-Case")), upper);
    EXPECT_EQ(NameOf(lower), u"text/x-qarvel-case");
    EXPECT_EQ(NameOf(upper), u"TEXT/X-Qarvel-Case");
    EXPECT_EQ(RegisterClipboardFormatW(OLESTR("Text/X-QARVEL-case")), lower);
}

// A long session meets more names than there are numbers: a number is free
// again once nothing holds its name, and a held one keeps its name.
TEST(ClipboardFormats, NumbersOfNamesNoLongerHeldAreReused)
{
    UINT held = RegisterCaseSensitiveClipboardFormatW(OLESTR("application/x-qarvel-held"));
    for (int round = 0; round < 5; ++round) {
        std::vector<UINT> formats;
        for (int i = 0; i < 4000; ++i) {
            std::u16string name = u"application/x-qarvel-" + Utf8ToUtf16(std::to_string(round * 4000 + i));
            UINT format = RegisterCaseSensitiveClipboardFormatW(reinterpret_cast<LPCWSTR>(name.c_str()));
            ASSERT_NE(format, 0u) << "round " << round << ", name " << i;
            ASSERT_EQ(NameOf(format), name);
            formats.push_back(format);
        }
        for (UINT format : formats)
            ReleaseClipboardFormat(format);
    }
    EXPECT_EQ(NameOf(held), u"application/x-qarvel-held");
    ReleaseClipboardFormat(held);
    EXPECT_EQ(NameOf(held), u"");
}
#endif

TEST(ClipboardFormats, NameLookupTruncatesToTheBuffer)
{
    UINT format = RegisterClipboardFormatW(OLESTR("application/x-qarvel-truncation"));
    // Room for n - 1 characters and the terminating zero.
    EXPECT_EQ(NameOf(format, 12), u"application");
    EXPECT_EQ(NameOf(format, 1), u"");
}

TEST(ClipboardFormats, UnknownNumbersHaveNoName)
{
    EXPECT_EQ(NameOf(0), u"");
    EXPECT_EQ(NameOf(17), u"");
    EXPECT_EQ(NameOf(0xFFFE), u"");
}

TEST(ReleaseStgMedium, ReleasesTheOwnerInsteadOfTheMemory)
{
    TCountingUnknown owner;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = h;
    medium.pUnkForRelease = &owner;
    ReleaseStgMedium(&medium);
    EXPECT_EQ(owner.refs, 0u);
    // The block is still the owner's to free.
    EXPECT_EQ(GlobalSize(h), 8u);
    GlobalFree(h);
}

// Natively the leak checker fails the test if the block outlives the
// release; Windows answers for a freed handle as for any invalid one.
TEST(ReleaseStgMedium, FreesGlobalMemoryAndIgnoresAnEmptyMedium)
{
    STGMEDIUM empty{};
    ReleaseStgMedium(&empty);
    EXPECT_EQ(empty.tymed, static_cast<DWORD>(TYMED_NULL));

    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(medium.hGlobal, nullptr);
    ReleaseStgMedium(&medium);
#ifdef _WIN32
    EXPECT_EQ(GlobalFlags(medium.hGlobal), static_cast<UINT>(GMEM_INVALID_HANDLE));
#endif
}

TEST(TaskMemory, AllocatesAndFrees)
{
    void* p = CoTaskMemAlloc(32);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 32);
    CoTaskMemFree(p);
    CoTaskMemFree(nullptr);
}

} // namespace
