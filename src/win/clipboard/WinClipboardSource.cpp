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
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
// The helper signals only its end, so progress, cancelling and an overdue call are noticed up to
// about this much late.
constexpr std::chrono::milliseconds kPollInterval{50};

// What the clipboard gives when it cannot be listed: no enumerator, so the
// inspection raises the same assertion failure as when it asked OLE itself.
class TUnlistableDataObject final : public TInterfacedObject<IDataObject> {
public:
    // A reason that is no failure, such as S_OK from a listing that never returned, becomes
    // E_FAIL, so a missing enumerator is not reported as success.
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

// One row of the read, in the list's order: an entry, or (All Media) one
// index of FileContents that its file group descriptor lists.
struct TRowPlan {
    std::size_t Entry = 0;         // in Formats
    std::optional<LONG> FileIndex; // a virtual file's lindex
    std::string FileName;          // a virtual file's
    std::size_t Place = 0;         // in the data object
    bool Asked = true;             // false: settled when listed
};

// What one call gave, with its time from its request to its last byte and
// how long the owner had been silent when it ended.
struct TAnswer {
    std::size_t Row = 0;
    TFetched Fetched;
    std::chrono::milliseconds Took{0};
    std::chrono::milliseconds Silent{0};
};

constexpr std::size_t kNone = SIZE_MAX;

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
        for (std::vector<TAnswer>* list : {&Early, &Answers})
            for (TAnswer& answer : *list)
                if (answer.Fetched.Block)
                    GlobalFree(answer.Fetched.Block);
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
    bool Enumerated = false;      // the enumeration has ended
    bool DescriptorsRead = false; // All Media: the file group descriptors asked for before the rows
    bool Planned = false;         // the rows are known (set by the reader)
    HRESULT OpenResult = S_OK;    // OleGetClipboard's
    HRESULT ListResult = S_OK;    // EnumFormatEtc's, when it gave no enumerator
    bool HasEnumerator = false;
    TClock::time_point CallStarted = TClock::now(); // the last sign of life of the call under way
    std::size_t AskingEntry = kNone;                // the entry of the call under way
    std::size_t AskingRow = kNone;                  // its row, once planned
    std::vector<FORMATETC> Formats;     // owns each ptd
    std::vector<bool> Malformed;        // for each of Formats: its record was dropped, as it lied about its sizes
    std::vector<TAnswer> Early;         // descriptors read before the plan; Row is their entry
    std::vector<TRowPlan> Rows;         // set by the reader
    std::vector<std::size_t> EntryRows; // for each of Formats: its own row (not a virtual file's)
    std::vector<bool> Answered;         // for each of Rows: the helper is done with it
    std::vector<TAnswer> Answers;       // not yet taken by the reader
    std::uint64_t Bytes = 0;
    std::exception_ptr Failure;
};

// Whether the read still wants a call; marks its start (streams call it
// between chunks too, which keeps the call alive).
bool StartCall(TCallState& state)
{
    std::lock_guard lock(state.Mutex);
    state.CallStarted = TClock::now();
    return !state.Abandoned;
}

// The entry asked as offered, in its medium (All Media) or as global memory.
TFetched Fetch(IDataObject& data, TCallState& state, FORMATETC request, const std::function<bool()>& alive)
{
    TFetched fetched;
    if (state.AllMedia) {
        // A stream or file that keeps coming keeps its call alive.
        fetched = FetchInItsMedium(data, request, state.Cap, alive);
    } else if (request.tymed & TYMED_HGLOBAL) {
        request.tymed = TYMED_HGLOBAL;
        STGMEDIUM medium{};
        fetched.Result = data.GetData(&request, &medium);
        if (SUCCEEDED(fetched.Result))
            fetched = TakeGlobalMedium(medium, state.Cap);
        // A failing source may still have written into the medium.
        ReleaseStgMedium(&medium);
    }
    return fetched;
}

// One call for entry (and row, once the rows are planned), timed; false,
// freeing what it gave, once the read has been given up.
bool Ask(IDataObject& data, TCallState& state, std::size_t entry, std::size_t row, const std::optional<LONG>& fileIndex,
         const std::function<bool()>& alive)
{
    FORMATETC request{};
    TClock::time_point asked;
    {
        std::lock_guard lock(state.Mutex);
        if (state.Abandoned)
            return false;
        request = state.Formats[entry];
        request.lindex = fileIndex.value_or(request.lindex);
        state.AskingEntry = entry;
        state.AskingRow = row;
        asked = state.CallStarted = TClock::now();
    }
    TAnswer answer;
    answer.Fetched = Fetch(data, state, request, alive);
    std::lock_guard lock(state.Mutex);
    const TClock::time_point now = TClock::now();
    answer.Took = std::chrono::duration_cast<std::chrono::milliseconds>(now - asked);
    answer.Silent = std::chrono::duration_cast<std::chrono::milliseconds>(now - state.CallStarted);
    state.AskingEntry = state.AskingRow = kNone;
    if (state.Abandoned) {
        if (answer.Fetched.Block)
            GlobalFree(answer.Fetched.Block);
        return false;
    }
    if (answer.Fetched.Block)
        state.Bytes += GlobalSize(answer.Fetched.Block);
    // A descriptor that outlived its patience before the plan has its row now.
    if (row == kNone && state.Planned)
        row = state.EntryRows[entry];
    if (row == kNone) {
        answer.Row = entry;
        state.Early.push_back(answer);
    } else {
        answer.Row = row;
        state.Answered[row] = true;
        state.Answers.push_back(answer);
    }
    // Not told: the reader takes answers in batches, at its own pace.
    return true;
}

// The helper thread: lists the data object, reads any file group descriptor
// (All Media) so that its files are listed too, waits for the reader's plan
// of the rows, then asks for each row in turn. A row given up as timed out
// holds up only itself: the rows after it are asked once its call returns.
void MakeCalls(const std::shared_ptr<TCallState>& state) noexcept
{
    try {
        TOleInitialization ole;
        auto alive = [&] { return StartCall(*state); };
        auto finish = [&] {
            std::lock_guard lock(state->Mutex);
            state->Done = true;
            state->Changed.notify_all();
        };

        TComRef<IDataObject> clipboard;
        if (!StartCall(*state))
            return;
        HRESULT opened = S_OK;
        if (IStream* dropped = std::exchange(state->Dropped, nullptr))
            opened = CoGetInterfaceAndReleaseStream(dropped, IID_IDataObject, reinterpret_cast<void**>(clipboard.Receive()));
        else
            opened = OleGetClipboard(clipboard.Receive());
        TComRef<IEnumFORMATETC> enumerator;
        HRESULT listed = S_OK;
        if (SUCCEEDED(opened) && clipboard && StartCall(*state))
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
            if (!StartCall(*state))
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
        std::vector<std::size_t> descriptors;
        {
            std::lock_guard lock(state->Mutex);
            state->Enumerated = true;
            for (std::size_t entry = 0; state->AllMedia && entry < state->Formats.size(); ++entry)
                if (!state->Malformed[entry] && IsFileGroupDescriptor(state->Formats[entry].cfFormat))
                    descriptors.push_back(entry);
            state->Changed.notify_all();
        }
        for (std::size_t entry : descriptors)
            if (!Ask(*clipboard.Get(), *state, entry, kNone, std::nullopt, alive))
                return;

        std::size_t rows = 0;
        {
            std::unique_lock lock(state->Mutex);
            state->DescriptorsRead = true;
            state->Changed.notify_all();
            state->Changed.wait(lock, [&] { return state->Planned || state->Abandoned; });
            if (state->Abandoned)
                return;
            rows = state->Rows.size();
        }
        for (std::size_t row = 0; row < rows; ++row) {
            TRowPlan plan;
            {
                std::lock_guard lock(state->Mutex);
                if (state->Abandoned)
                    return;
                if (state->Answered[row] || !state->Rows[row].Asked)
                    continue;
                plan = state->Rows[row];
            }
            if (!Ask(*clipboard.Get(), *state, plan.Entry, row, plan.FileIndex, alive))
                return;
        }
        finish();
    } catch (...) {
        std::lock_guard lock(state->Mutex);
        state->Failure = std::current_exception();
        state->Done = true;
        state->Changed.notify_all();
    }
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
    const std::string call = state.AskingEntry != kNone
                                 ? "its entry \"" + EntryName(state.Formats[state.AskingEntry]) + "\""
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

namespace {

// The rows of the read: each entry in its place, and (All Media) after
// FileContents one row for each file its descriptor lists. Each row is
// added to object, waiting unless it is settled by what it is.
void PlanRows(TCallState& state, TGlobalDataObject& object)
{
    std::vector<TFetched> early(state.Formats.size());
    for (const TAnswer& answer : state.Early)
        early[answer.Row] = answer.Fetched;
    const TVirtualFiles files = state.AllMedia ? FindVirtualFiles(state.Formats, early) : TVirtualFiles{};
    for (std::size_t entry = 0; entry < state.Formats.size(); ++entry) {
        const FORMATETC& format = state.Formats[entry];
        TRowPlan row;
        row.Entry = entry;
        if (state.Malformed[entry]) {
            object.AddFailed(format, EntryFailureResult(TEntryFailure::BadTargetDevice));
            row.Asked = false;
        } else if (!state.AllMedia && !(format.tymed & TYMED_HGLOBAL)) {
            object.Add(format, nullptr);
            row.Asked = false;
        } else {
            row.Place = object.AddWaiting(format);
        }
        state.EntryRows.push_back(state.Rows.size());
        state.Rows.push_back(row);
        if (!files.Count || entry != files.ContentsAt)
            continue;
        for (std::size_t file = 0; file < files.Count; ++file) {
            FORMATETC indexed = format;
            indexed.lindex = static_cast<LONG>(file);
            state.Rows.push_back({entry, indexed.lindex, files.Names[file], object.AddWaiting(indexed), true});
        }
    }
    state.Answered.assign(state.Rows.size(), false);
    for (TAnswer& answer : state.Early) {
        answer.Row = state.EntryRows[answer.Row];
        state.Answered[answer.Row] = true;
        state.Answers.push_back(answer);
    }
    state.Early.clear();
    if (state.AskingEntry != kNone)
        state.AskingRow = state.EntryRows[state.AskingEntry];
    state.Planned = true;
    state.Changed.notify_all();
}

// How a row ends, from its answer (or, without one, as timed out).
TSettledEntry Settlement(const TCallState& state, const TRowPlan& row, TAnswer* answer)
{
    TSettledEntry settled;
    if (answer) {
        settled.Block = std::exchange(answer->Fetched.Block, nullptr);
        settled.Result = answer->Fetched.Result;
        settled.Took = answer->Took;
    } else {
        settled.Result = EntryFailureResult(TEntryFailure::TimedOut);
    }
    // A failed one keeps the media it was asked on, so its row says why.
    if (state.AllMedia)
        settled.Read = TEntryRead{answer && answer->Fetched.Medium ? *answer->Fetched.Medium
                                                                   : state.Formats[row.Entry].tymed,
                                  row.FileName};
    return settled;
}

// The reader's side of the read, from the plan on: settles each row as its
// answer comes, or as timed out once its call has been silent past the
// patience. The rows behind a call stuck past its patience wait one
// patience more for it, together (not one each: a long list behind a dead
// owner would hold the read for an hour), then end as timed out with the
// read.
class TRowSettler {
public:
    TRowSettler(TCallState& state, TGlobalDataObject& object, TTransferControl& control)
        : FState(state), FObject(object), FControl(control), FSettled(state.Rows.size(), false)
    {
        for (std::size_t row = 0; row < state.Rows.size(); ++row)
            if (!state.Rows[row].Asked)
                Mark(row);
    }

    // Under the state's lock: what has ended since the last call, settled
    // outside it. False once the read is over.
    bool Step(std::unique_lock<std::mutex>& lock)
    {
        std::vector<std::pair<std::size_t, TSettledEntry>> ended;
        for (TAnswer& answer : FState.Answers) {
            const bool late = answer.Silent > FControl.StallDeadline;
            if (!FSettled[answer.Row]) {
                ended.emplace_back(answer.Row, Settlement(FState, FState.Rows[answer.Row], late ? nullptr : &answer));
                Mark(answer.Row);
            }
            if (answer.Fetched.Block)
                GlobalFree(std::exchange(answer.Fetched.Block, nullptr));
        }
        FState.Answers.clear();
        const TClock::duration silent = TClock::now() - FState.CallStarted;
        const std::size_t asking = FState.AskingRow;
        if (asking != kNone && !FSettled[asking] && silent > FControl.StallDeadline) {
            ended.emplace_back(asking, Settlement(FState, FState.Rows[asking], nullptr));
            Mark(asking);
        }
        // Abandoned here: the listing stalled, and what it listed ends as timed out.
        bool over = FState.Done || FState.Failure || FState.Abandoned;
        const auto waitedFor = FWaiting ? 2 * FControl.StallDeadline : FControl.StallDeadline;
        if (!over && asking != kNone && FSettled[asking] && silent > waitedFor) {
            FState.Abandoned = true;
            over = true;
        }
        if (over)
            for (std::size_t row = 0; row < FSettled.size(); ++row)
                if (!FSettled[row]) {
                    ended.emplace_back(row, Settlement(FState, FState.Rows[row], nullptr));
                    Mark(row);
                }
        TTransferProgress progress;
        const bool report = FControl.Progress && (ended.size() || !FReported);
        if (report) {
            progress.Done = FSettled.size() - FWaiting;
            progress.Total = FSettled.size();
            progress.Bytes = FState.Bytes;
            // Between two calls, the one to come.
            while (FFirstWaiting < FSettled.size() && FSettled[FFirstWaiting])
                ++FFirstWaiting;
            const std::size_t target = asking != kNone ? asking : FFirstWaiting;
            if (target < FSettled.size())
                progress.Target = EntryName(FState.Formats[FState.Rows[target].Entry]);
            FReported = true;
        }
        lock.unlock();
        for (auto& [row, settled] : ended) {
            FObject.Settle(FState.Rows[row].Place, std::move(settled));
            if (FControl.Arrived)
                FControl.Arrived(FState.Rows[row].Place);
        }
        if (report)
            FControl.Progress(progress);
        lock.lock();
        return !over;
    }

private:
    void Mark(std::size_t row)
    {
        FSettled[row] = true;
        --FWaiting;
    }

    TCallState& FState;
    TGlobalDataObject& FObject;
    TTransferControl& FControl;
    std::vector<bool> FSettled;
    std::size_t FWaiting = FSettled.size();
    std::size_t FFirstWaiting = 0;
    bool FReported = false;
};

// Tells the helper the read is over, however it ends.
class TAbandonOnExit {
public:
    explicit TAbandonOnExit(TCallState& state) : FState(state) {}
    ~TAbandonOnExit()
    {
        std::lock_guard lock(FState.Mutex);
        FState.Abandoned = true;
        FState.Changed.notify_all();
    }
    TAbandonOnExit(const TAbandonOnExit&) = delete;
    TAbandonOnExit& operator=(const TAbandonOnExit&) = delete;

private:
    TCallState& FState;
};

} // namespace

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
    TAbandonOnExit abandon(*state);

    // Until the rows are known: the listing, then any file group descriptor,
    // each within the patience.
    std::unique_lock lock(state->Mutex);
    for (;;) {
        state->Changed.wait_for(lock, kPollInterval, [&] { return state->Done || state->DescriptorsRead; });
        if (state->Done || state->DescriptorsRead)
            break;
        if (control.Cancelled)
            return read;
        if (TClock::now() - state->CallStarted > control.StallDeadline) {
            // A descriptor still to come leaves its files unlisted; a listing
            // that stalls ends the read with what it listed.
            if (!state->Enumerated)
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
    PlanRows(*state, object);
    if (control.Listed) {
        lock.unlock();
        control.Listed(&object);
        lock.lock();
    }
    TRowSettler settler(*state, object, control);
    while (settler.Step(lock)) {
        state->Changed.wait_for(lock, kPollInterval, [&] { return state->Done; });
        if (control.Cancelled) {
            read.Data.Reset();
            return read;
        }
    }
    if (state->Failure)
        std::rethrow_exception(state->Failure);
    return read;
}
