/*
 * Keeps a list of entries, each a format with either a block of global memory or the reason it has
 * none, and serves them through IDataObject. Entries are added first, without locking; once the
 * object is shared, FMutex guards the settling of waiting entries against the reads. Reads go
 * through Find, which looks onward from where the last search ended. Blocks are handed out under a
 * counted owner, and enumerators work on copies of the entries, so both can outlive the object.
 */
#include "inspect/GlobalDataObject.h"

#include "core/Utf.h"
#include "inspect/DropFormatInfo.h"
#include "inspect/EntryFailure.h"
#include "inspect/TargetDevice.h"
#include "ole/GlobalMemory.h"

#include <algorithm>
#include <cstring>

namespace {

// Owns one block for every medium that hands it out.
class TBlockOwner final : public TInterfacedObject<IUnknown> {
public:
    // The starting reference belongs to the entry that holds the block; GetData adds one for each
    // medium it fills.
    explicit TBlockOwner(HGLOBAL block) : TInterfacedObject(IID_IUnknown, 1), FBlock(block) {}

private:
    ~TBlockOwner() override { GlobalFree(FBlock); }
    HGLOBAL FBlock;
};

} // namespace

TGlobalDataObject* TGlobalDataObject::Create() { return new TGlobalDataObject; }

TGlobalDataObject::~TGlobalDataObject()
{
    // Drops only the object's own reference to each block: one that a receiver still holds stays
    // valid until that receiver releases its medium. Registrations are given back only for entries
    // that took one, marked by named.
    for (auto& entry : FEntries) {
        if (entry.owner)
            entry.owner->Release();
        if (entry.named)
            ReleaseClipboardFormat(entry.format.cfFormat);
        CoTaskMemFree(entry.format.ptd);
    }
}

// The block belongs to this object from here on, even when the entry is refused. The target device
// is copied, so the caller keeps its own record.
void TGlobalDataObject::Add(const FORMATETC& entry, HGLOBAL block)
{
    FORMATETC format = entry;
    if (!TaskTargetDeviceIsWhole(entry.ptd)) {
        // Kept as a row that says why, without the record or any bytes.
        format.ptd = nullptr;
        if (block)
            GlobalFree(block);
        FEntries.push_back({format, nullptr, nullptr, EntryFailureResult(TEntryFailure::BadTargetDevice), false,
                            std::nullopt});
        return;
    }
    format.ptd = CopyWholeTargetDevice(entry.ptd);
    // E_OUTOFMEMORY is what a null block answers unless the caller sets another failure
    // afterwards, as AddFailed and AddRead do.
    FEntries.push_back({format, block, block ? new TBlockOwner(block) : nullptr, E_OUTOFMEMORY, false, std::nullopt});
}

namespace {

CLIPFORMAT RegisterNamed(const std::string& formatName)
{
    std::u16string name = Utf8ToUtf16(formatName);
    return static_cast<CLIPFORMAT>(RegisterCaseSensitiveClipboardFormatW(reinterpret_cast<LPCWSTR>(name.c_str())));
}

} // namespace

void TGlobalDataObject::AddNamed(const std::string& formatName, HGLOBAL block)
{
    // With TYMED_NULL, Find turns requests for the entry away with DV_E_TYMED, so its failure code
    // is not reached.
    Add({RegisterNamed(formatName), nullptr, DVASPECT_CONTENT, -1, block ? TYMED_HGLOBAL : TYMED_NULL}, block);
    // Makes the destructor give back the number that RegisterNamed took.
    FEntries.back().named = true;
}

void TGlobalDataObject::AddNamed(const std::string& formatName, HGLOBAL block, const TWireType& wire)
{
    AddNamed(formatName, block);
    FEntries.back().wire = wire;
}

// Each added interface is a separate base with its own pointer, hence the casts; all of them share
// one reference count. A null ppvObject falls through to the base class.
HRESULT STDMETHODCALLTYPE TGlobalDataObject::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject && IsEqualIID(riid, IID_IEntryWireTypes)) {
        *ppvObject = static_cast<IEntryWireTypes*>(this);
        AddRef();
        return S_OK;
    }
    if (ppvObject && IsEqualIID(riid, IID_IEntryMedia)) {
        *ppvObject = static_cast<IEntryMedia*>(this);
        AddRef();
        return S_OK;
    }
    if (ppvObject && IsEqualIID(riid, IID_IEntryTiming)) {
        *ppvObject = static_cast<IEntryTiming*>(this);
        AddRef();
        return S_OK;
    }
    return TInterfacedObject::QueryInterface(riid, ppvObject);
}

bool STDMETHODCALLTYPE TGlobalDataObject::WireTypeOf(CLIPFORMAT format, TWireType& type)
{
    // The request carries no aspect or index, so among entries of one format the last one found is
    // preferred. A guess of 3 means entry 2; a guess of 0 wraps to the largest size_t and fails
    // the range test, which leaves the search from the top.
    std::lock_guard lock(FMutex);
    // Asked right after GetData: the entry it last handed out comes first.
    const std::size_t last = FNextGuess.load(std::memory_order_relaxed) - 1;
    const TEntry* found = nullptr;
    if (last < FEntries.size() && FEntries[last].format.cfFormat == format)
        found = &FEntries[last];
    else if (auto at = std::find_if(FEntries.begin(), FEntries.end(),
                                    [format](const TEntry& entry) { return entry.format.cfFormat == format; });
             at != FEntries.end())
        found = &*at;
    if (!found || !found->wire)
        return false;
    type = *found->wire;
    return true;
}

bool STDMETHODCALLTYPE TGlobalDataObject::ReadOf(const FORMATETC& request, TEntryRead& read)
{
    std::lock_guard lock(FMutex);
    const TEntry* found = Peek(request);
    if (!found || !found->read)
        return false;
    read = *found->read;
    return true;
}

bool STDMETHODCALLTYPE TGlobalDataObject::TookOf(const FORMATETC& request, std::chrono::milliseconds& took)
{
    std::lock_guard lock(FMutex);
    const TEntry* found = Peek(request);
    if (!found || !found->took)
        return false;
    took = *found->took;
    return true;
}

// The caller must hold FMutex, as ReadOf and TookOf do; locking it again here would deadlock. The
// medium is forced to global memory so that the request matches whatever medium it names, since
// GetData hands out nothing else.
const TGlobalDataObject::TEntry* TGlobalDataObject::Peek(const FORMATETC& request) const
{
    HRESULT why;
    FORMATETC asked = request;
    asked.tymed = TYMED_HGLOBAL;
    // Asked beside GetData: the search must start where GetData's will.
    const std::size_t guess = FNextGuess.load(std::memory_order_relaxed);
    const TEntry* found = Find(asked, why);
    FNextGuess.store(guess, std::memory_order_relaxed);
    return found;
}

std::size_t TGlobalDataObject::AddWaiting(const FORMATETC& entry)
{
    AddFailed(entry, EntryFailureResult(TEntryFailure::Waiting));
    // A record that lies about its sizes is settled already.
    FEntries.back().waiting = FEntries.back().failure == EntryFailureResult(TEntryFailure::Waiting);
    // Places stay valid because entries are only ever appended.
    return FEntries.size() - 1;
}

std::size_t TGlobalDataObject::AddWaiting(const std::string& formatName)
{
    AddFailed(formatName, EntryFailureResult(TEntryFailure::Waiting));
    FEntries.back().waiting = true;
    return FEntries.size() - 1;
}

void TGlobalDataObject::Settle(std::size_t entry, TSettledEntry settled)
{
    std::lock_guard lock(FMutex);
    // A result that comes too late, for an entry SettleWaiting has ended for instance, changes
    // nothing, but its block was handed over and must still be freed.
    if (entry >= FEntries.size() || !FEntries[entry].waiting) {
        if (settled.Block)
            GlobalFree(settled.Block);
        return;
    }
    TEntry& at = FEntries[entry];
    at.waiting = false;
    at.took = settled.Took;
    at.wire = std::move(settled.Wire);
    at.read = std::move(settled.Read);
    // The block decides, not the code: a block with a failing Result is kept with the note S_OK,
    // and no block with a succeeding Result becomes E_FAIL, so GetData cannot report success
    // without bytes. The old waiting code may stay in failure, as GetData looks at the block
    // first.
    if (settled.Block) {
        at.block = settled.Block;
        at.owner = new TBlockOwner(settled.Block);
        at.note = SUCCEEDED(settled.Result) ? settled.Result : S_OK;
    } else {
        at.failure = FAILED(settled.Result) ? settled.Result : E_FAIL;
    }
}

std::vector<std::size_t> TGlobalDataObject::SettleWaiting(HRESULT why)
{
    std::lock_guard lock(FMutex);
    std::vector<std::size_t> settled;
    for (std::size_t index = 0; index < FEntries.size(); ++index) {
        if (!FEntries[index].waiting)
            continue;
        // Clearing the mark makes a later Settle for this entry drop its block.
        FEntries[index].waiting = false;
        FEntries[index].failure = why;
        settled.push_back(index);
    }
    return settled;
}

void TGlobalDataObject::AddRead(const FORMATETC& entry, HGLOBAL block, const TEntryRead& read, HRESULT result)
{
    Add(entry, block);
    TEntry& added = FEntries.back();
    added.read = read;
    // The block is only tested here, never used: Add may have freed it already because of a bad
    // target device, and then the failure Add recorded stands.
    if (!block)
        added.failure = FAILED(result) ? result : E_FAIL;
    else if (SUCCEEDED(result))
        added.note = result;
}

void TGlobalDataObject::AddNoted(const std::string& formatName, HGLOBAL block, HRESULT note)
{
    AddNamed(formatName, block);
    FEntries.back().note = note;
}

void TGlobalDataObject::AddFailed(const std::string& formatName, HRESULT why)
{
    // Listed as global memory although there is no block, so that Find accepts the entry and
    // GetData can answer why.
    Add({RegisterNamed(formatName), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, nullptr);
    FEntries.back().named = true;
    FEntries.back().failure = why;
}

void TGlobalDataObject::AddFailed(const FORMATETC& entry, HRESULT why)
{
    Add(entry, nullptr);
    // The bad record's reason is kept over why; AddWaiting relies on this to see that such an
    // entry is not waiting.
    if (FEntries.back().failure != EntryFailureResult(TEntryFailure::BadTargetDevice))
        FEntries.back().failure = why;
}

void TGlobalDataObject::AddFailed(const FORMATETC& entry, const std::string& formatName, HRESULT why)
{
    // Windows keeps its numbers, so each still names what it named (an
    // unnamed one included, which must not be registered); ours may have
    // been let go and taken by another name since.
    FORMATETC probe = entry;
    probe.ptd = nullptr;
    // Registered numbers start at 0xC000; those below are not taken from the registry and are kept
    // as they are.
    if (entry.cfFormat < 0xC000 || TDropFormatInfo(probe).ExactName() == formatName) {
        AddFailed(entry, why);
        return;
    }
    FORMATETC named = entry;
    named.cfFormat = RegisterNamed(formatName);
    AddFailed(named, why);
    // Only this path took a registration, so only this one gives it back.
    FEntries.back().named = true;
}

void TGlobalDataObject::AddBytes(const std::string& formatName, const void* bytes, std::size_t size)
{
    AddNamed(formatName, GlobalFromBytes(bytes, size));
}

// Walks the list once around, starting at the guess: with 5 entries and a guess of 3 the order is
// 3, 4, 0, 1, 2. The caller must hold FMutex. On null, why is DV_E_TYMED if some entry matched in
// all but its medium, otherwise DV_E_FORMATETC; on a match it means nothing. The target device is
// not compared.
const TGlobalDataObject::TEntry* TGlobalDataObject::Find(const FORMATETC& request, HRESULT& why) const
{
    why = DV_E_FORMATETC;
    const std::size_t count = FEntries.size();
    // An empty list divides by 1 instead of 0. After the last of 5 entries the guess is 5, which
    // wraps to 0.
    const std::size_t first = FNextGuess.load(std::memory_order_relaxed) % (count ? count : 1);
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t index = (first + step) % count;
        const TEntry& entry = FEntries[index];
        if (entry.format.cfFormat != request.cfFormat || entry.format.dwAspect != request.dwAspect ||
            entry.format.lindex != request.lindex)
            continue;
        // An entry with a recorded read passes whatever media it lists, because its bytes are kept
        // as global memory. A mismatch goes on searching, as a later entry of the same format may
        // fit.
        if (!(request.tymed & TYMED_HGLOBAL) || (!(entry.format.tymed & TYMED_HGLOBAL) && !entry.read)) {
            why = DV_E_TYMED;
            continue;
        }
        FNextGuess.store(index + 1, std::memory_order_relaxed);
        return &entry;
    }
    return nullptr;
}

HRESULT TGlobalDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium)
{
    if (!pformatetcIn || !pmedium)
        return E_INVALIDARG;
    std::lock_guard lock(FMutex);
    HRESULT why;
    const TEntry* entry = Find(*pformatetcIn, why);
    if (!entry)
        return why;
    // Must come before the owner is used, which is null without a block.
    if (!entry->block)
        return entry->failure;
    // This reference is the receiver's: ReleaseStgMedium releases pUnkForRelease instead of
    // freeing the block, which others may share.
    entry->owner->AddRef();
    pmedium->tymed = TYMED_HGLOBAL;
    pmedium->hGlobal = entry->block;
    pmedium->pUnkForRelease = entry->owner;
    return entry->note;
}

HRESULT TGlobalDataObject::QueryGetData(FORMATETC* pformatetc)
{
    if (!pformatetc)
        return E_INVALIDARG;
    std::lock_guard lock(FMutex);
    HRESULT why;
    // Find does not look at the block, so a waiting or failed entry also answers S_OK here; its
    // reason comes from GetData.
    return Find(*pformatetc, why) ? S_OK : why;
}

HRESULT TGlobalDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    if (!out)
        return E_INVALIDARG;
    // Cleared although the call fails, so that a caller has no stray pointer to free.
    out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT TGlobalDataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc)
{
    if (!ppenumFormatEtc)
        return E_INVALIDARG;
    *ppenumFormatEtc = nullptr;
    if (dwDirection != DATADIR_GET)
        return E_NOTIMPL;
    std::lock_guard lock(FMutex);
    std::vector<FORMATETC> formats;
    formats.reserve(FEntries.size());
    // These copies still point at the entries' own target devices; Create replaces the pointers
    // with copies while the lock is held.
    for (const auto& entry : FEntries)
        formats.push_back(entry.format);
    *ppenumFormatEtc = TFormatEnumerator::Create(std::move(formats));
    return S_OK;
}

// The records passed in stay with their owner. Clone depends on this: both enumerators free their
// records, so sharing them would free each twice.
TFormatEnumerator* TFormatEnumerator::Create(std::vector<FORMATETC> entries)
{
    for (auto& entry : entries)
        entry.ptd = TaskTargetDeviceIsWhole(entry.ptd) ? CopyWholeTargetDevice(entry.ptd) : nullptr;
    return new TFormatEnumerator(std::move(entries));
}

TFormatEnumerator::~TFormatEnumerator()
{
    for (auto& entry : FEntries)
        CoTaskMemFree(entry.ptd);
}

HRESULT TFormatEnumerator::Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched)
{
    if (!rgelt || (celt > 1 && !pceltFetched))
        return E_INVALIDARG;
    ULONG fetched = 0;
    while (fetched < celt && FNext < FEntries.size()) {
        rgelt[fetched] = FEntries[FNext++];
        // The caller frees this copy, so the list's own record remains for Reset and Clone.
        rgelt[fetched].ptd = CopyWholeTargetDevice(rgelt[fetched].ptd);
        ++fetched;
    }
    if (pceltFetched)
        *pceltFetched = fetched;
    // With 3 entries and FNext at 2, asking for 2 yields 1 and S_FALSE.
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT TFormatEnumerator::Skip(ULONG celt)
{
    // FNext never passes the size, so this cannot wrap. With 5 entries and FNext at 3, Skip(4)
    // stops at 5 and answers S_FALSE.
    std::size_t left = FEntries.size() - FNext;
    FNext += std::min<std::size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
}

HRESULT TFormatEnumerator::Reset()
{
    FNext = 0;
    return S_OK;
}

HRESULT TFormatEnumerator::Clone(IEnumFORMATETC** ppenum)
{
    if (!ppenum)
        return E_INVALIDARG;
    auto* clone = Create(FEntries);
    clone->FNext = FNext;
    *ppenum = clone;
    return S_OK;
}
