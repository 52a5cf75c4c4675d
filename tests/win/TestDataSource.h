// The tests' own clipboard owners: a data object put on the clipboard with
// OleSetClipboard whose entries may stall or carry target-device records
// that lie about their sizes, an owner that delays rendering and never
// renders, and a program that holds the clipboard open. Used by the
// unit tests (on threads of their own) and by the program tests' helper.
#pragma once

#include "ReadOnlyDataObject.h"
#include "ole/InterfacedObject.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

struct TTestEntry {
    FORMATETC Format;
    std::uint32_t Size;     // bytes, each (lindex + offset) & 0xFF
    DWORD StallMs = 0;      // GetData waits this long (or until released) first
};

inline CLIPFORMAT TestFormat(const wchar_t* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name)); }

inline FORMATETC TestFormatEtc(const wchar_t* name, DWORD tymed = TYMED_HGLOBAL, DWORD aspect = DVASPECT_CONTENT,
                               LONG lindex = -1)
{
    return {TestFormat(name), nullptr, aspect, lindex, tymed};
}

// The byte at offset of an entry's data, so that each entry's bytes are its own.
inline std::uint8_t TestByte(const FORMATETC& format, std::size_t offset)
{
    return static_cast<std::uint8_t>(format.cfFormat + format.lindex + offset);
}

// Hands each entry out as a hostile program would: its target-device record
// copied by the bytes it really has, whatever its tdSize says.
class TAsIsEnumerator final : public TInterfacedObject<IEnumFORMATETC> {
public:
    explicit TAsIsEnumerator(std::vector<FORMATETC> entries)
        : TInterfacedObject(IID_IEnumFORMATETC, 1), FEntries(std::move(entries)) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* out, ULONG* fetched) override
    {
        if (!out || (count > 1 && !fetched))
            return E_INVALIDARG;
        ULONG done = 0;
        for (; done < count && FNext < FEntries.size(); ++done) {
            out[done] = FEntries[FNext++];
            if (const DVTARGETDEVICE* record = out[done].ptd) {
                const SIZE_T size = TaskMemorySize(record);
                out[done].ptd = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(size));
                if (out[done].ptd)
                    std::memcpy(out[done].ptd, record, size);
            }
        }
        if (fetched)
            *fetched = done;
        return done == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        FNext = std::min<std::size_t>(FEntries.size(), FNext + count);
        return FNext < FEntries.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        FNext = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** result) override
    {
        if (!result)
            return E_INVALIDARG;
        auto* clone = new TAsIsEnumerator(FEntries);
        clone->FNext = FNext;
        *result = clone;
        return S_OK;
    }

private:
    std::vector<FORMATETC> FEntries; // the records stay the source's
    std::size_t FNext = 0;
};

// A target-device record of the given size holding bytes, in task memory.
inline DVTARGETDEVICE* TestTargetDevice(std::size_t size, const std::vector<std::uint8_t>& bytes)
{
    auto* record = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(size));
    std::memset(record, 0, size);
    std::memcpy(record, bytes.data(), std::min(size, bytes.size()));
    return record;
}

class TTestDataSource final : public TReadOnlyDataObject {
public:
    // Starts with one reference. release: an event that ends every stall.
    TTestDataSource(std::vector<TTestEntry> entries, HANDLE release)
        : FEntries(std::move(entries)), FRelease(release),
          FEntered(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        for (std::size_t index = 0; index < FEntries.size(); ++index) {
            FIndex.emplace(Key(FEntries[index].Format), index);
            FCalls[FEntries[index].Format.cfFormat];
            FAnswered[FEntries[index].Format.cfFormat];
        }
    }

    // Set once a stalling GetData has begun.
    HANDLE Entered() const { return FEntered; }
    // GetData calls for the entry with this format, of any index.
    int Calls(CLIPFORMAT format) const
    {
        auto found = FCalls.find(format);
        return found == FCalls.end() ? 0 : found->second.load();
    }
    // Those of them that have returned.
    int Answered(CLIPFORMAT format) const
    {
        auto found = FAnswered.find(format);
        return found == FAnswered.end() ? 0 : found->second.load();
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* request, STGMEDIUM* medium) override
    {
        if (!request || !medium)
            return E_INVALIDARG;
        auto found = FIndex.find(Key(*request));
        if (found == FIndex.end())
            return DV_E_FORMATETC;
        const TTestEntry& entry = FEntries[found->second];
        if (!(request->tymed & entry.Format.tymed & TYMED_HGLOBAL))
            return DV_E_TYMED;
        FCalls.find(entry.Format.cfFormat)->second++;
        if (entry.StallMs) {
            SetEvent(FEntered);
            WaitForSingleObject(FRelease, entry.StallMs);
        }
        struct TCounted {
            std::atomic<int>& Count;
            ~TCounted() { ++Count; }
        } answered{FAnswered.find(entry.Format.cfFormat)->second};
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, entry.Size);
        if (!block)
            return E_OUTOFMEMORY;
        auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
        for (std::uint32_t offset = 0; offset < entry.Size; ++offset)
            bytes[offset] = TestByte(entry.Format, offset);
        GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* request) override
    {
        return request && FIndex.count(Key(*request)) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** result) override
    {
        if (!result)
            return E_INVALIDARG;
        *result = nullptr;
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        formats.reserve(FEntries.size());
        for (const TTestEntry& entry : FEntries)
            formats.push_back(entry.Format);
        *result = new TAsIsEnumerator(std::move(formats));
        return S_OK;
    }

private:
    ~TTestDataSource() override
    {
        for (TTestEntry& entry : FEntries)
            CoTaskMemFree(entry.Format.ptd);
        CloseHandle(FEntered);
    }
    static std::uint64_t Key(const FORMATETC& format)
    {
        return (std::uint64_t{format.cfFormat} << 40) ^ (std::uint64_t{format.dwAspect} << 32) ^
               static_cast<std::uint32_t>(format.lindex);
    }

    std::vector<TTestEntry> FEntries; // owns each ptd
    std::unordered_map<std::uint64_t, std::size_t> FIndex;
    std::unordered_map<CLIPFORMAT, std::atomic<int>> FCalls; // keys fixed at construction
    std::unordered_map<CLIPFORMAT, std::atomic<int>> FAnswered;
    HANDLE FRelease;
    HANDLE FEntered;
};

// A list of count entries of one format, told apart by their index, each of
// its own size (1 to 251 bytes).
inline std::vector<TTestEntry> ManyTestEntries(const wchar_t* name, std::size_t count)
{
    std::vector<TTestEntry> entries;
    entries.reserve(count);
    const CLIPFORMAT format = TestFormat(name);
    for (std::size_t index = 0; index < count; ++index)
        entries.push_back({{format, nullptr, DVASPECT_CONTENT, static_cast<LONG>(index), TYMED_HGLOBAL},
                           static_cast<std::uint32_t>(index % 251 + 1)});
    return entries;
}
