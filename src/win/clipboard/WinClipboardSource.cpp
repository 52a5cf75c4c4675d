#include "win/clipboard/WinClipboardSource.h"

#include "inspect/DropFormatInfo.h"
#include "inspect/EntryFailure.h"
#include "inspect/GlobalDataObject.h"
#include "inspect/TargetDevice.h"
#include "ole/InterfacedObject.h"
#include "win/clipboard/ClipboardOwner.h"
#include "win/clipboard/MediumReader.h"
#include "win/clipboard/VirtualFiles.h"
#include "win/ui/WinHandles.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPollInterval{50};

// What the clipboard gives when it cannot be listed: no enumerator, so the
// inspection raises the same assertion failure as when it asked OLE itself.
class TUnlistableDataObject final : public TInterfacedObject<IDataObject> {
public:
    explicit TUnlistableDataObject(HRESULT why) : TInterfacedObject(IID_IDataObject, 1), FWhy(FAILED(why) ? why : E_FAIL) {}

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return FWhy; }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return FWhy; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return FWhy; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out)
            out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** result) override
    {
        if (result)
            *result = nullptr;
        return FWhy;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    HRESULT FWhy;
};

// Shared by the reading thread and the helper that makes the OLE calls.
// Whoever holds Mutex may touch the rest; once Abandoned is set the helper
// only releases what it holds itself.
struct TCallState {
    TCallState(std::uint64_t cap, std::string owner, bool allMedia, IStream* dropped,
               std::function<void()> released = {})
        : Cap(cap), Owner(std::move(owner)), AllMedia(allMedia), Dropped(dropped), Released(std::move(released)) {}
    ~TCallState()
    {
        if (Dropped) {
            CoReleaseMarshalData(Dropped);
            Dropped->Release();
        }
        // The helper holds the state until its last call has returned.
        try {
            if (Released)
                Released();
        } catch (...) {
            // The drop's reference stays to the process's end.
        }
        for (FORMATETC& entry : Formats)
            CoTaskMemFree(entry.ptd);
        for (std::vector<TFetched>* list : {&Fetched, &Virtual})
            for (TFetched& fetched : *list)
                if (fetched.Block)
                    GlobalFree(fetched.Block);
    }
    TCallState(const TCallState&) = delete;
    TCallState& operator=(const TCallState&) = delete;

    const std::uint64_t Cap;
    const std::string Owner; // the program whose clipboard this read is
    const DWORD Clipboard = GetClipboardSequenceNumber(); // which of its contents
    const bool AllMedia;
    IStream* Dropped; // a drop's marshalled data object, until the helper takes it
    const std::function<void()> Released; // a drop's: told when the helper lets go of it
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Abandoned = false;
    bool Done = false;
    bool Listed = false;         // the enumeration has ended
    HRESULT OpenResult = S_OK;   // OleGetClipboard's
    HRESULT ListResult = S_OK;   // EnumFormatEtc's, when it gave no enumerator
    bool HasEnumerator = false;
    TClock::time_point CallStarted = TClock::now();
    std::vector<FORMATETC> Formats; // owns each ptd
    std::vector<bool> Malformed;    // for each of Formats: its record was dropped, as it lied about its sizes
    std::vector<TFetched> Fetched;  // one for each of the first Formats
    TVirtualFiles Files;            // All Media: FileContents asked for by index
    std::vector<TFetched> Virtual;  // one for each of the first Files.Count indexes
    std::uint64_t Bytes = 0;
    std::exception_ptr Failure;
};

// Adds what a call fetched to list; false, freeing it, once the read has
// been given up.
bool Keep(TCallState& state, std::vector<TFetched>& list, const TFetched& fetched)
{
    std::lock_guard lock(state.Mutex);
    if (state.Abandoned) {
        if (fetched.Block)
            GlobalFree(fetched.Block);
        return false;
    }
    list.push_back(fetched);
    if (fetched.Block)
        state.Bytes += GlobalSize(fetched.Block);
    return true;
}

// Each index of FileContents that the file group descriptor lists, in the
// medium FileContents is offered on; on the helper thread, after the entries.
void FetchVirtualFiles(IDataObject& clipboard, const std::shared_ptr<TCallState>& state,
                       const std::function<bool()>& startCall)
{
    FORMATETC request{};
    std::size_t count = 0;
    {
        std::lock_guard lock(state->Mutex);
        state->Files = FindVirtualFiles(state->Formats, state->Fetched);
        count = state->Files.Count;
        if (count)
            request = state->Formats[state->Files.ContentsAt];
        state->Virtual.reserve(count);
    }
    for (std::size_t index = 0; index < count; ++index) {
        if (!startCall())
            return;
        request.lindex = static_cast<LONG>(index);
        if (!Keep(*state, state->Virtual, FetchInItsMedium(clipboard, request, state->Cap, startCall)))
            return;
    }
}

// The helper thread: lists the clipboard, then fetches each entry, telling
// state before each call so the reader can time it.
void MakeCalls(const std::shared_ptr<TCallState>& state) noexcept
{
    try {
        TOleInitialization ole;
        auto startCall = [&]() -> bool {
            std::lock_guard lock(state->Mutex);
            state->CallStarted = TClock::now();
            return !state->Abandoned;
        };
        auto finish = [&] {
            std::lock_guard lock(state->Mutex);
            state->Done = true;
            state->Changed.notify_all();
        };

        TComRef<IDataObject> clipboard;
        if (!startCall())
            return;
        HRESULT opened = S_OK;
        if (IStream* dropped = std::exchange(state->Dropped, nullptr))
            opened = CoGetInterfaceAndReleaseStream(dropped, IID_IDataObject, reinterpret_cast<void**>(clipboard.Receive()));
        else
            opened = OleGetClipboard(clipboard.Receive());
        TComRef<IEnumFORMATETC> enumerator;
        HRESULT listed = S_OK;
        if (SUCCEEDED(opened) && clipboard && startCall())
            listed = clipboard->EnumFormatEtc(DATADIR_GET, enumerator.Receive());
        {
            std::lock_guard lock(state->Mutex);
            state->OpenResult = FAILED(opened) || !clipboard ? (FAILED(opened) ? opened : E_FAIL) : S_OK;
            state->ListResult = listed;
            state->HasEnumerator = enumerator.Get() != nullptr;
        }
        if (!enumerator)
            return finish();

        for (;;) {
            if (!startCall())
                return;
            FORMATETC entry{};
            if (enumerator->Next(1, &entry, nullptr) != S_OK)
                break;
            // A record that lies about its sizes is never handed back: the
            // marshalling of GetData would read as far as tdSize says.
            const bool whole = TaskTargetDeviceIsWhole(entry.ptd);
            if (!whole) {
                CoTaskMemFree(entry.ptd);
                entry.ptd = nullptr;
            }
            std::lock_guard lock(state->Mutex);
            if (state->Abandoned || state->Formats.size() >= kMaxClipboardEntries) {
                CoTaskMemFree(entry.ptd);
                if (state->Abandoned)
                    return;
                break;
            }
            state->Formats.push_back(entry);
            state->Malformed.push_back(!whole);
        }
        std::size_t count = 0;
        {
            std::lock_guard lock(state->Mutex);
            state->Listed = true;
            count = state->Formats.size();
            state->Fetched.reserve(count);
        }

        bool virtualFilesAsked = false;
        for (std::size_t index = 0; index < count; ++index) {
            FORMATETC request{};
            bool malformed = false;
            {
                std::lock_guard lock(state->Mutex);
                if (state->Abandoned)
                    return;
                request = state->Formats[index];
                malformed = state->Malformed[index];
                state->CallStarted = TClock::now();
            }
            TFetched fetched;
            if (malformed) {
                fetched.Result = EntryFailureResult(TEntryFailure::BadTargetDevice);
            } else if (state->AllMedia) {
                // A stream or file that keeps coming keeps its call alive.
                fetched = FetchInItsMedium(*clipboard.Get(), request, state->Cap, startCall);
            } else if (request.tymed & TYMED_HGLOBAL) {
                request.tymed = TYMED_HGLOBAL;
                STGMEDIUM medium{};
                fetched.Result = clipboard->GetData(&request, &medium);
                if (SUCCEEDED(fetched.Result))
                    fetched = CopyGlobalMedium(medium, state->Cap);
                // A failing source may still have written into the medium.
                ReleaseStgMedium(&medium);
            }
            const bool describesFiles = state->AllMedia && fetched.Block && IsFileGroupDescriptor(request.cfFormat);
            if (!Keep(*state, state->Fetched, fetched))
                return;
            if (describesFiles && !virtualFilesAsked) {
                virtualFilesAsked = true;
                FetchVirtualFiles(*clipboard.Get(), state, startCall);
            }
        }
        finish();
    } catch (...) {
        std::lock_guard lock(state->Mutex);
        state->Failure = std::current_exception();
        state->Done = true;
        state->Changed.notify_all();
    }
}

// An entry read in All Media mode; a failed one keeps the media it was asked
// on, so its row says why. Null fetched: not fetched before the deadline.
void AddRead(TGlobalDataObject& object, const FORMATETC& entry, TFetched* fetched, std::string fileName = {})
{
    if (fetched && fetched->Block)
        object.AddRead(entry, std::exchange(fetched->Block, nullptr),
                       {fetched->Medium.value_or(entry.tymed), std::move(fileName)}, fetched->Result);
    else
        object.AddRead(entry, nullptr, {entry.tymed, std::move(fileName)},
                       fetched ? fetched->Result : EntryFailureResult(TEntryFailure::TimedOut));
}

std::string EntryName(const FORMATETC& entry)
{
    FORMATETC named = entry;
    named.ptd = nullptr; // the descriptor would free it
    return TDropFormatInfo(named).FormatName();
}

// The process's one OLE helper for the clipboard's contents. A stuck call
// keeps the clipboard open, so a second helper could only wait behind it or
// fail: each read of the same contents waits for the one before to end
// instead, and the helpers never pile up. A helper stuck on contents since
// replaced is left to end alone, so that a new owner is read at once.
struct THelperSlot {
    std::mutex Mutex;
    std::condition_variable Ended;
    std::shared_ptr<TCallState> Running;
};

THelperSlot& Helper()
{
    // Never destroyed: a helper left stuck may end after the program's statics.
    static auto* slot = new THelperSlot;
    return *slot;
}

void ReleaseHelper(const std::shared_ptr<TCallState>& state)
{
    THelperSlot& slot = Helper();
    std::lock_guard lock(slot.Mutex);
    if (slot.Running == state)
        slot.Running.reset();
    slot.Ended.notify_all();
}

// Windows 10 and Wine name threads; older systems go without.
void NameThisHelper()
{
    using TSetName = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto setName = reinterpret_cast<TSetName>(
        reinterpret_cast<void*>(kernel ? GetProcAddress(kernel, "SetThreadDescription") : nullptr));
    if (setName)
        setName(GetCurrentThread(), kClipboardHelperName);
}

void RunHelper(std::shared_ptr<TCallState> state) noexcept
{
    NameThisHelper();
    MakeCalls(state);
    ReleaseHelper(state);
}

// Which call of which owner the running helper still waits for.
std::string StuckCallText(TCallState& state)
{
    std::lock_guard lock(state.Mutex);
    const auto silent = std::chrono::duration_cast<std::chrono::seconds>(TClock::now() - state.CallStarted).count();
    const std::size_t waiting = state.Fetched.size();
    const std::string call = state.Listed && waiting < state.Formats.size()
                                 ? "its entry \"" + EntryName(state.Formats[waiting]) + "\""
                                 : std::string("its list of entries");
    const std::string owner = state.Owner.empty() ? std::string("the clipboard's owner") : state.Owner;
    return "The clipboard cannot be read: " + owner + " has left " + call + " unanswered for " +
           std::to_string(silent) + " s, and the clipboard stays closed until it answers.";
}

// Makes state the running helper's once the one before has ended: false when
// the read is cancelled meanwhile; throws, naming the call it waits for,
// when that one is still stuck after the read's own deadline.
bool ClaimHelper(const std::shared_ptr<TCallState>& state, const TTransferControl& control)
{
    THelperSlot& slot = Helper();
    std::unique_lock lock(slot.Mutex);
    const TClock::time_point deadline = TClock::now() + control.StallDeadline;
    while (slot.Running && slot.Running->Clipboard == GetClipboardSequenceNumber()) {
        if (control.Cancelled)
            return false;
        if (TClock::now() >= deadline)
            throw std::runtime_error(StuckCallText(*slot.Running));
        slot.Ended.wait_for(lock, kPollInterval);
    }
    slot.Running = state;
    return true;
}

} // namespace

TWinClipboardSource::~TWinClipboardSource()
{
    if (FDropped) {
        CoReleaseMarshalData(FDropped);
        FDropped->Release();
    }
    if (FReleased)
        FReleased();
}

TSelectionRead TWinClipboardSource::Read(TSelection, TTransferControl& control)
{
    TSelectionRead read;
    const bool dropped = FDropped != nullptr;
    if (!dropped)
        read.Owner = ClipboardOwnerProgram();
    auto state = std::make_shared<TCallState>(control.EntryCap, read.Owner, control.AllMedia,
                                              std::exchange(FDropped, nullptr), std::exchange(FReleased, nullptr));
    // A drop's data object is not the clipboard: no helper stuck on the
    // clipboard stands in its way.
    if (dropped) {
        std::thread(MakeCalls, state).detach();
    } else {
        if (!ClaimHelper(state, control))
            return read;
        try {
            std::thread(RunHelper, state).detach();
        } catch (...) {
            ReleaseHelper(state);
            throw;
        }
    }

    std::unique_lock lock(state->Mutex);
    std::size_t reported = SIZE_MAX;
    for (;;) {
        state->Changed.wait_for(lock, kPollInterval, [&] { return state->Done; });
        const std::size_t done = state->Fetched.size();
        if (done != reported && control.Progress && state->Listed) {
            TTransferProgress progress;
            progress.Done = done;
            progress.Total = state->Formats.size();
            progress.Bytes = state->Bytes;
            if (done < state->Formats.size())
                progress.Target = EntryName(state->Formats[done]);
            reported = done;
            lock.unlock();
            control.Progress(progress);
            lock.lock();
        }
        if (state->Done)
            break;
        if (control.Cancelled) {
            state->Abandoned = true;
            return read;
        }
        if (TClock::now() - state->CallStarted > control.StallDeadline) {
            state->Abandoned = true;
            break;
        }
    }
    if (state->Failure)
        std::rethrow_exception(state->Failure);
    FLastOpenResult = state->OpenResult;

    if (FAILED(state->OpenResult) || !state->HasEnumerator) {
        if (!dropped)
            read.Holder = WindowProgram(GetOpenClipboardWindow());
        if (SUCCEEDED(state->OpenResult))
            read.Data.Reset(new TUnlistableDataObject(state->ListResult));
        return read;
    }

    TGlobalDataObject& object = *TGlobalDataObject::Create();
    read.Data.Reset(&object);
    for (std::size_t index = 0; index < state->Formats.size(); ++index) {
        const FORMATETC& entry = state->Formats[index];
        if (state->Malformed[index]) {
            object.AddFailed(entry, EntryFailureResult(TEntryFailure::BadTargetDevice));
        } else if (state->AllMedia) {
            AddRead(object, entry, index < state->Fetched.size() ? &state->Fetched[index] : nullptr);
            if (state->Files.Count && index == state->Files.ContentsAt)
                for (std::size_t file = 0; file < state->Files.Count; ++file) {
                    FORMATETC indexed = entry;
                    indexed.lindex = static_cast<LONG>(file);
                    AddRead(object, indexed, file < state->Virtual.size() ? &state->Virtual[file] : nullptr,
                            state->Files.Names[file]);
                }
        } else if (!(entry.tymed & TYMED_HGLOBAL)) {
            object.Add(entry, nullptr);
        } else if (index < state->Fetched.size()) {
            TFetched& fetched = state->Fetched[index];
            if (fetched.Block)
                object.Add(entry, std::exchange(fetched.Block, nullptr));
            else
                object.AddFailed(entry, fetched.Result);
        } else {
            // Not fetched: the call before it, or this one, outlived its
            // deadline (or the listing did).
            object.AddFailed(entry, EntryFailureResult(TEntryFailure::TimedOut));
        }
    }
    return read;
}
