// A data object over blocks of global memory that are already at hand: what
// the Linux program builds from the desktop's clipboard or drop, and what
// tests and benchmarks hand to the inspection.
#pragma once

#include "inspect/EntryMedium.h"
#include "inspect/EntryTiming.h"
#include "inspect/EntryWireType.h"
#include "ole/InterfacedObject.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The most entries a read of the desktop lists; the rest are left out. An
// owner may offer any number, and while it is read each name holds one of
// the 16,384 registered numbers.
inline constexpr std::size_t kMaxReadEntries = 4096;

// What a waiting entry ends with (see TGlobalDataObject::Settle).
struct TSettledEntry {
    HGLOBAL Block = nullptr; // taken over
    // Without a block, why (a failure); with one, its note (a success).
    HRESULT Result = S_OK;
    std::optional<TWireType> Wire = std::nullopt;
    std::optional<TEntryRead> Read = std::nullopt;
    // From the entry's request to its last byte.
    std::optional<std::chrono::milliseconds> Took = std::nullopt;
};

class TGlobalDataObject final : public TInterfacedObject<IDataObject>,
                                public IEntryWireTypes,
                                public IEntryMedia,
                                public IEntryTiming {
public:
    // Starts with one reference, owned by the creator.
    static TGlobalDataObject* Create();

    // Takes the block over. Entries keep the order in which they were added.
    void Add(const FORMATETC& entry, HGLOBAL block);
    // Registers name as a clipboard format, letter case included (names
    // that differ only in case are entries of their own off Windows), and
    // takes the block over; a null block lists the entry as offered without
    // global memory.
    void AddNamed(const std::string& formatName, HGLOBAL block);
    // The same for an entry whose owner sent it as wire (X11).
    void AddNamed(const std::string& formatName, HGLOBAL block, const TWireType& wire);
    // The same for an entry whose bytes come with a note: GetData answers
    // it with the block and note (an EntryNoteResult).
    void AddNoted(const std::string& formatName, HGLOBAL block, HRESULT note);
    // Lists an entry offered as global memory that could not be had: GetData
    // answers it with why (an EntryFailureResult).
    void AddFailed(const std::string& formatName, HRESULT why);
    // The same for an entry kept as it was offered (format, aspect, index,
    // media, target device).
    void AddFailed(const FORMATETC& entry, HRESULT why);
    // The same for an entry whose registered number may have been let go:
    // unless it still names formatName, a number is taken anew for it.
    void AddFailed(const FORMATETC& entry, const std::string& formatName, HRESULT why);
    // Takes over a block read from the entry's medium (a TYMED_ value), kept
    // under the entry as it was offered; GetData hands it out as global
    // memory whatever media the entry lists, answering result (a note), or
    // answers result (why) when there is no block.
    void AddRead(const FORMATETC& entry, HGLOBAL block, const TEntryRead& read, HRESULT result);
    // Registers name as a clipboard format and adds its bytes as global memory.
    void AddBytes(const std::string& formatName, const void* bytes, std::size_t size);

    // A read that lists its entries before their bytes: each is added as
    // waiting (GetData answers it with EntryFailureResult(Waiting)), the
    // object is shown, and each entry is settled as it ends. Entries are
    // added before the object is shared, never after; returns the entry's place.
    std::size_t AddWaiting(const FORMATETC& entry);
    // The same for an entry named as AddNamed names it, offered as global memory.
    std::size_t AddWaiting(const std::string& formatName);
    // From any thread, while others read the object; an entry already
    // settled keeps what it has (the block is freed).
    void Settle(std::size_t entry, TSettledEntry settled);
    // Every entry still waiting ends with why: what a read leaves that ended early.
    // Returns their places.
    std::vector<std::size_t> SettleWaiting(HRESULT why);

    // Hands out the entry's own block, never a copy, with a release owner
    // that frees it once the object and every receiver have let go: a
    // receiver keeps the bytes it was given, and no one else's.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return TInterfacedObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return TInterfacedObject::Release(); }
    bool STDMETHODCALLTYPE WireTypeOf(CLIPFORMAT format, TWireType& type) override;
    bool STDMETHODCALLTYPE ReadOf(const FORMATETC& request, TEntryRead& read) override;
    bool STDMETHODCALLTYPE TookOf(const FORMATETC& request, std::chrono::milliseconds& took) override;

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    struct TEntry {
        FORMATETC format;
        HGLOBAL block;
        IUnknown* owner; // frees the block on its last release; null without one
        HRESULT failure = S_OK; // what GetData answers when there is no block
        bool named = false;     // holds the registration of its name
        std::optional<TWireType> wire;
        HRESULT note = S_OK; // what GetData answers with the block
        std::optional<TEntryRead> read = std::nullopt; // how the block was read, when recorded
        std::optional<std::chrono::milliseconds> took = std::nullopt;
        bool waiting = false; // listed, its bytes still to come
    };

    TGlobalDataObject() : TInterfacedObject(IID_IDataObject, 1) {}
    ~TGlobalDataObject() override;
    const TEntry* Find(const FORMATETC& request, HRESULT& why) const;
    // Find's entry as GetData would hand it out, leaving GetData's next search where it was.
    const TEntry* Peek(const FORMATETC& request) const;

    std::vector<TEntry> FEntries;
    // Settling writes an entry while the window reads others; the list
    // itself is fixed by then.
    mutable std::mutex FMutex;
    // Where the last search ended: an inspection asks for the entries in
    // their order, so a list of many entries is not searched from the top
    // for each.
    mutable std::atomic<std::size_t> FNextGuess{0};
};

// Enumerates a fixed list of entries (each Next hands out the entry as is).
class TFormatEnumerator final : public TInterfacedObject<IEnumFORMATETC> {
public:
    static TFormatEnumerator* Create(std::vector<FORMATETC> entries);

    HRESULT STDMETHODCALLTYPE Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** ppenum) override;

private:
    explicit TFormatEnumerator(std::vector<FORMATETC> entries)
        : TInterfacedObject(IID_IEnumFORMATETC, 1), FEntries(std::move(entries)) {}
    ~TFormatEnumerator() override;

    std::vector<FORMATETC> FEntries;
    std::size_t FNext = 0;
};
