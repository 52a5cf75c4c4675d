// TWinClipboardSource against real clipboard owners on threads of the test:
// an OLE data object whose entries may stall, an owner that delays
// rendering and never renders, and a clipboard held open.
#include "OwnerThread.h"
#include "TestDataSource.h"
#include "core/Utf.h"
#include "inspect/EntryFailure.h"
#include "inspect/FormatInspection.h"
#include "win/clipboard/ClipboardOwner.h"
#include "win/clipboard/WinClipboardSource.h"
#include "win/ui/WinHandles.h"
#include "window/ReadPatience.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// steady_clock never jumps with the system time, so a clock correction during a test cannot
// distort a measured read. The cast truncates: 1999.9 ms counts as 1999.
long long MillisecondsSince(TClock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
}

// source goes on the clipboard with OleSetClipboard and is served until the end.
std::unique_ptr<TOwnerThread> OleOwner(std::vector<TTestEntry> entries, TTestDataSource*& source)
{
    // The entries are moved into the factory's own copy, so it does not depend on this function's
    // parameter. source is only an observer for the tests, which check it for null before they
    // dereference it.
    return OleOwnerOf<TTestDataSource>(
        [entries = std::move(entries)](HANDLE release) { return new TTestDataSource(entries, release); }, source);
}

// One listed format reduced to plain values, so a whole listing can be compared with one
// EXPECT_EQ. Index stands last, which is why the expected rows end in -1 or a number.
struct TRow {
    std::string Name, Tymed, Aspect, Size, Failure;
    LONG Index;
    // Compares all six fields, so an expected row must also state its failure text (empty for
    // none) and its index.
    bool operator==(const TRow&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when a comparison fails.
// Without it a mismatch would be printed as raw bytes.
void PrintTo(const TRow& row, std::ostream* out)
{
    *out << row.Name << " | " << row.Tymed << " | " << row.Aspect << " | " << row.Size << " | " << row.Index
         << " | " << row.Failure;
}

// The inspection needs somewhere to send rows, but Rows reads the formats themselves afterwards,
// so both callbacks drop what they get.
class TRowList : public IFormatRows {
public:
    void ClearRows() override {}
    void AppendRow(const TFormatRow&) override {}
};

// What the window would list, as it would list it.
std::vector<TRow> Rows(IDataObject* data)
{
    // Declared before the inspection built on it, and so destroyed after it.
    TRowList list;
    TFormatInspection inspection(list);
    // Nothing is caught here: an inspection that throws ends Rows with the same exception, which
    // the test of the held clipboard relies on.
    inspection.LoadDataObject(data);
    std::vector<TRow> rows;
    for (const auto& info : inspection.DropFormats())
        rows.push_back({info->FormatName(), info->TymedString(), info->AspectString(), std::to_string(info->Size()),
                        info->FailureText(), info->FmtEtc().lindex});
    return rows;
}

// Made by the same two functions as the other expected failure texts, from the failure to its
// result code to the words, so no test spells the wording out.
std::string TimedOut() { return EntryFailureText(EntryFailureResult(TEntryFailure::TimedOut)); }

// Each call makes its own source and destroys it on return, so the tests use the data after its
// source is gone, and whatever links one read to the next lies outside the source object. When
// Read throws, took keeps its former value.
TSelectionRead ReadClipboard(TTransferControl& control, long long& took)
{
    TWinClipboardSource source;
    auto start = TClock::now();
    TSelectionRead read = source.Read(TSelection::Clipboard, control);
    took = MillisecondsSince(start);
    return read;
}

// The handle of a GMEM_FIXED block is its address, so GlobalLock gives the same value back. For a
// moveable block the handle and the address differ. The pointer is only compared after the unlock,
// never read through.
bool IsFixedBlock(HGLOBAL block)
{
    void* bytes = GlobalLock(block);
    GlobalUnlock(block);
    return bytes == reinterpret_cast<void*>(block);
}

std::string ThisProgram()
{
    wchar_t path[MAX_PATH];
    // Both arguments are evaluated before the constructor reads path, so the buffer is already
    // filled and the returned length bounds the copy.
    std::wstring full(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    // Starts one past the last separator: in C:\t\a.exe that is at 4, so the name begins at 5.
    // With no separator npos + 1 wraps to 0 and the whole string is kept. Each wchar_t becomes one
    // char, so the name is taken to be ASCII.
    std::string name(full.begin() + static_cast<std::ptrdiff_t>(full.find_last_of(L"\\/") + 1), full.end());
    return name;
}

// The clipboard helpers this process has now, told by their name.
int HelperCount()
{
    using TGetName = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    // Looked up at run time, so the test program still loads where kernel32 does not export the
    // function. The cast by way of void* avoids the warning about converting between unrelated
    // function types.
    auto getName = reinterpret_cast<TGetName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (!getName || snapshot == INVALID_HANDLE_VALUE)
        return -1;
    int count = 0;
    THREADENTRY32 entry{};
    // Thread32First fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        // A thread snapshot covers the whole system whatever process id it was asked for, so
        // threads of other processes are passed over here.
        if (entry.th32OwnerProcessID != GetCurrentProcessId())
            continue;
        // A thread may have ended since the snapshot was taken. OpenThread then gives null and the
        // thread is not counted.
        HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        PWSTR name = nullptr;
        if (thread && SUCCEEDED(getName(thread, &name)) && name) {
            // The comparison adds 1 for a match and 0 otherwise.
            count += std::wcscmp(name, kClipboardHelperName) == 0;
            // GetThreadDescription allocates the name and leaves it to the caller to free with
            // LocalFree.
            LocalFree(name);
        }
        if (thread)
            CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return count;
}

// What a read that throws says; empty when it does not throw.
std::string ReadFailure(std::chrono::milliseconds deadline)
{
    TTransferControl control;
    control.StallDeadline = deadline;
    try {
        // Neither the data nor the time is used. If the read succeeds, the empty answer makes the
        // caller's search for the entry's name fail, so an unexpected success does not go
        // unnoticed.
        long long took = 0;
        ReadClipboard(control, took);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(WinClipboardSource, CopiesEveryEntryAsOfferedIntoFixedBlocks)
{
    // By OLE's convention the target device of a FORMATETC is freed with CoTaskMemFree, so it has
    // to come from the matching allocator.
    auto* device = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(sizeof(DVTARGETDEVICE)));
    std::memset(device, 0, sizeof *device);
    // The record is all zero but for its size, so its four offsets are 0 and it names no driver,
    // device, port or device mode.
    device->tdSize = sizeof *device;
    // This entry alone has an index other than -1. The 2 must come back in the last field of its
    // row.
    FORMATETC page = TestFormatEtc(L"Qarvel page", TYMED_HGLOBAL, DVASPECT_CONTENT, 2);
    page.ptd = device;
    TTestDataSource* source = nullptr;
    auto owner = OleOwner({{TestFormatEtc(L"Qarvel plain"), 10},
                           {TestFormatEtc(L"Qarvel thumbnail", TYMED_HGLOBAL | TYMED_ISTREAM, DVASPECT_THUMBNAIL), 3000},
                           {TestFormatEtc(L"Qarvel stream", TYMED_ISTREAM), 5},
                           {page, 7}},
                          source);
    ASSERT_TRUE(source);

    TTransferControl control;
    long long took = 0;
    TSelectionRead read = ReadClipboard(control, took);
    ASSERT_TRUE(read.Data);
    EXPECT_EQ(read.Owner, ThisProgram());
    // The rows must come in the order offered. The entry offered as a stream only is listed with
    // size 0 and no failure text, unlike one that could not be read.
    EXPECT_EQ(Rows(read.Data.Get()), (std::vector<TRow>{
                                         {"Qarvel plain", "HGLOBAL", "CONTENT", "10", "", -1},
                                         {"Qarvel thumbnail", "HGLOBAL/IStream", "THUMBNAIL", "3000", "", -1},
                                         {"Qarvel stream", "IStream", "CONTENT", "0", "", -1},
                                         {"Qarvel page", "HGLOBAL", "CONTENT", "7", "", 2},
                                     }));

    TComRef<IEnumFORMATETC> entries;
    ASSERT_EQ(read.Data->EnumFormatEtc(DATADIR_GET, entries.Receive()), S_OK);
    FORMATETC entry{};
    // A null count pointer is allowed only because one entry is asked for at a time. Next answers
    // S_FALSE at the end, which stops the loop.
    while (entries->Next(1, &entry, nullptr) == S_OK) {
        if (entry.cfFormat == page.cfFormat) {
            EXPECT_TRUE(entry.ptd && entry.ptd->tdSize == sizeof(DVTARGETDEVICE)) << "the target device is kept";
        }
        CoTaskMemFree(entry.ptd);
        // The stream-only entry has no memory block to check.
        if (!(entry.tymed & TYMED_HGLOBAL))
            continue;
        // The thumbnail offers HGLOBAL and IStream together. Asking for HGLOBAL alone makes
        // hGlobal the member of the medium that is filled.
        entry.tymed = TYMED_HGLOBAL;
        STGMEDIUM medium{};
        ASSERT_EQ(read.Data->GetData(&entry, &medium), S_OK);
        EXPECT_TRUE(IsFixedBlock(medium.hGlobal));
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(medium.hGlobal));
        // The expected byte depends on the entry as well as the offset, so bytes that landed in
        // another entry's block can show up as a mismatch.
        for (SIZE_T offset = 0; offset < GlobalSize(medium.hGlobal); ++offset)
            ASSERT_EQ(bytes[offset], TestByte(entry, offset)) << "at " << offset;
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
    }
}

// Whatever keeps an entry from coming, it fails as timed out within its
// deadline; an entry behind a call that never returns cannot be asked, so
// it fails too once it has waited one deadline of its own. (A call that does
// return lets the entries after it be asked: see the next test.)
TEST(WinClipboardSource, AnEntryThatNeverComesAndThoseAfterItFailWithinTheirDeadlines)
{
    // Start is a function, not a finished owner, because the clipboard has one owner at a time: a
    // case must take it only when its turn comes.
    struct TCase {
        const char* Owner;
        std::function<std::unique_ptr<TOwnerThread>()> Start;
        std::vector<TRow> Expected;
    };
    TTestDataSource* source = nullptr;
    const TCase cases[] = {
        {"OLE data object whose GetData stalls",
         [&] {
             return OleOwner({{TestFormatEtc(L"Qarvel before"), 5},
                              {TestFormatEtc(L"Qarvel stuck", TYMED_HGLOBAL | TYMED_ISTREAM), 5, INFINITE},
                              {TestFormatEtc(L"Qarvel after"), 5}},
                             source);
         },
         {{"Qarvel before", "HGLOBAL", "CONTENT", "5", "", -1},
          {"Qarvel stuck", "HGLOBAL/IStream", "CONTENT", "0", TimedOut(), -1},
          {"Qarvel after", "HGLOBAL", "CONTENT", "0", TimedOut(), -1}}},
        {"delayed rendering that is never done",
         [&] {
             // The clipboard is filled on the owner's thread. The promise tells this thread when
             // that is done, so no read can begin before the formats are there.
             std::promise<void> ready;
             auto done = ready.get_future();
             auto owner = std::make_unique<TOwnerThread>([&ready](HANDLE release) {
                 // Delayed rendering needs an owner window to send the request to. EmptyClipboard
                 // makes the window that opened the clipboard its owner, so the open, the emptying
                 // and the two SetClipboardData calls must keep this order.
                 HWND window = CreateOwnerWindow();
                 OpenClipboard(window);
                 EmptyClipboard();
                 // SetClipboardData wants a moveable block and hands it to the system, so it is
                 // not freed here. Its 4 bytes are the size expected in the row.
                 HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
                 SetClipboardData(TestFormat(L"Qarvel rendered"), block);
                 // Null data promises to render the format on request, and the request comes to
                 // the window as WM_RENDERFORMAT.
                 SetClipboardData(TestFormat(L"Qarvel never rendered"), nullptr);
                 CloseClipboard();
                 ready.set_value();
                 // Deaf to WM_RENDERFORMAT until the test ends.
                 WaitForSingleObject(release, INFINITE);
                 // Once released, the thread handles the messages that piled up before its window
                 // is destroyed.
                 PumpUntilQuit();
                 DestroyWindow(window);
             });
             // Also keeps ready, which the thread holds by reference, in scope until the clipboard
             // has been filled.
             done.get();
             return owner;
         },
         {{"Qarvel rendered", "HGLOBAL/IStream", "CONTENT", "4", "", -1},
          {"Qarvel never rendered", "HGLOBAL/IStream", "CONTENT", "0", TimedOut(), -1}}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Owner);
        auto owner = test.Start();
        TTransferControl control;
        control.StallDeadline = 1000ms;
        long long took = 0;
        TSelectionRead read = ReadClipboard(control, took);
        std::printf("%s: %zu entries read in %lld ms (deadline %lld ms)\n", test.Owner, test.Expected.size(), took,
                    static_cast<long long>(control.StallDeadline.count()));
        ASSERT_TRUE(read.Data);
        // rfind from position 0 can match only at the very start, so this is a prefix test: rows
        // whose names do not begin with "Qarvel " are dropped.
        std::vector<TRow> rows = Rows(read.Data.Get());
        // Wine adds what it synthesizes from delayed formats; only ours count.
        std::erase_if(rows, [](const TRow& row) { return row.Name.rfind("Qarvel ", 0) != 0; });
        EXPECT_EQ(rows, test.Expected);
        // One deadline for each entry plus 2 s of slack: 3 * 1000 + 2000 = 5000 ms for the first
        // case and 2 * 1000 + 2000 = 4000 ms for the second.
        EXPECT_LT(took, static_cast<long long>(test.Expected.size()) * control.StallDeadline.count() + 2000);
    }
}

// An entry that answers late holds up only itself: the entries after it are
// asked once it returns and keep their bytes, each settled as it arrives
// (the one before the slow one while that one is still under way), with its
// time. Within the patience the slow entry keeps its bytes; past it, it
// times out. Windows' own patience (30 s) outlasts the 8 s stall.
TEST(WinClipboardSource, ASlowEntryHoldsUpOnlyItselfAndEachEntrySettlesAsItArrives)
{
    // The two cases differ in which ends first, the stall or the patience. Only the slow entry's
    // row may differ between them.
    struct TCase {
        const char* What;
        DWORD StallMs;                      // INFINITE: until released
        std::chrono::milliseconds Patience;
        bool ReleaseOnceTimedOut;           // the stall ends once its row says timed out
        std::vector<TRow> Expected;
    };
    const TCase cases[] = {
        {"8 s, within the platform's patience", 8000, kDefaultReadPatience, false,
         {{"Qarvel before", "HGLOBAL", "CONTENT", "5", "", -1},
          {"Qarvel slow", "HGLOBAL", "CONTENT", "5", "", -1},
          {"Qarvel after", "HGLOBAL", "CONTENT", "5", "", -1}}},
        {"past a patience of 2 s", INFINITE, 2000ms, true,
         {{"Qarvel before", "HGLOBAL", "CONTENT", "5", "", -1},
          {"Qarvel slow", "HGLOBAL", "CONTENT", "0", TimedOut(), -1},
          {"Qarvel after", "HGLOBAL", "CONTENT", "5", "", -1}}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.What);
        TTestDataSource* source = nullptr;
        auto owner = OleOwner({{TestFormatEtc(L"Qarvel before"), 5},
                               {TestFormatEtc(L"Qarvel slow"), 5, test.StallMs},
                               {TestFormatEtc(L"Qarvel after"), 5}},
                              source);
        ASSERT_TRUE(source);
        // The registered format's number, by which the source is asked how often it has answered
        // the slow entry.
        const CLIPFORMAT slow = TestFormat(L"Qarvel slow");
        TTransferControl control;
        control.StallDeadline = test.Patience;
        std::vector<TRow> listed;
        IDataObject* listedObject = nullptr;
        std::vector<std::size_t> arrived;
        int slowAnsweredAtFirstArrival = -1;
        // The rows are turned into text during the call, because the same object fills up later.
        // The pointer is kept only to be compared with the one Read returns.
        control.Listed = [&](IDataObject* object) {
            listedObject = object;
            listed = Rows(object);
        };
        control.Arrived = [&](std::size_t entry) {
            // Only the first arrival takes this sample. The -1 set above stays if nothing arrives,
            // which keeps that apart from a true count of 0.
            if (arrived.empty())
                slowAnsweredAtFirstArrival = source->Answered(slow);
            arrived.push_back(entry);
            // Entry 1 is the slow one. Its stall has no end of its own, so it is released here,
            // after the entry has been given up. Otherwise entry 2 would stay behind it and time
            // out as well.
            if (entry == 1 && test.ReleaseOnceTimedOut)
                owner->EndStalls();
        };
        long long took = 0;
        TSelectionRead read = ReadClipboard(control, took);
        std::printf("%s: rows read in %lld ms\n", test.What, took);
        ASSERT_TRUE(read.Data);
        EXPECT_EQ(listedObject, read.Data.Get()) << "the object listed is the one read";
        const std::string waiting = EntryFailureText(EntryFailureResult(TEntryFailure::Waiting));
        // Listed must come before any entry has settled: all three rows still say waiting and have
        // size 0.
        EXPECT_EQ(listed, (std::vector<TRow>{{"Qarvel before", "HGLOBAL", "CONTENT", "0", waiting, -1},
                                             {"Qarvel slow", "HGLOBAL", "CONTENT", "0", waiting, -1},
                                             {"Qarvel after", "HGLOBAL", "CONTENT", "0", waiting, -1}}));
        // Each entry arrives exactly once and in the order offered, also the one that timed out.
        EXPECT_EQ(arrived, (std::vector<std::size_t>{0, 1, 2}));
        EXPECT_EQ(slowAnsweredAtFirstArrival, 0) << "the first entry waited for the slow one";
        EXPECT_EQ(Rows(read.Data.Get()), test.Expected);
        TRowList list;
        TFormatInspection inspection(list);
        inspection.LoadDataObject(read.Data.Get());
        for (const auto& info : inspection.DropFormats()) {
            // An entry that timed out has no bytes, so no time is asked of it.
            if (info->Size()) {
                EXPECT_TRUE(info->Took().has_value()) << info->FormatName() << " has bytes but no time";
            }
        }
        owner->EndStalls();
    }
}

// Why the entries after a stuck one are not tried at once: measured, a second reader
// gets nothing while the first one's GetData is stuck.
TEST(WinClipboardSource, WhileOneGetDataIsStuckAnotherGetsNothing)
{
    TTestDataSource* source = nullptr;
    auto owner = OleOwner({{TestFormatEtc(L"Qarvel stuck"), 5, INFINITE}, {TestFormatEtc(L"Qarvel free"), 5}}, source);
    ASSERT_TRUE(source);
    // Each reader's state outlives the test: a reader still stuck when the
    // test ends is left to the process's exit.
    struct TReader {
        // A manual-reset event stays signalled, so a wait that begins after the reader has
        // finished still succeeds.
        HANDLE Done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HRESULT Result = S_OK;
    };
    auto start = [](const wchar_t* name) {
        auto reader = std::make_shared<TReader>();
        // The thread is detached, so it shares ownership of the reader's state and captures
        // nothing by reference. name points to a string literal, which lives as long as the
        // process.
        std::thread([reader, name] {
            // OLE is initialized for each thread separately. Declared first, it is undone last,
            // after the clipboard object has been released.
            TOleInitialization ole;
            TComRef<IDataObject> clipboard;
            HRESULT result = OleGetClipboard(clipboard.Receive());
            if (SUCCEEDED(result)) {
                FORMATETC request = TestFormatEtc(name);
                STGMEDIUM medium{};
                result = clipboard->GetData(&request, &medium);
                if (SUCCEEDED(result))
                    ReleaseStgMedium(&medium);
            }
            // Stored before the event is set, and the test reads it only after a successful wait,
            // so the event orders the two threads' access.
            reader->Result = result;
            SetEvent(reader->Done);
        }).detach();
        return reader;
    };
    auto stuck = start(L"Qarvel stuck");
    // The first call must be inside the source before the second reader starts. Otherwise the free
    // entry might be fetched first and the test would measure nothing.
    ASSERT_EQ(WaitForSingleObject(source->Entered(), 10000), WAIT_OBJECT_0);
    auto begun = TClock::now();
    auto other = start(L"Qarvel free");
    bool answered = WaitForSingleObject(other->Done, 3000) == WAIT_OBJECT_0;
    long long took = MillisecondsSince(begun);
    if (answered)
        std::printf("a second GetData while one is stuck: 0x%08lX after %lld ms\n",
                    static_cast<unsigned long>(other->Result), took);
    else
        std::printf("a second GetData while one is stuck: no answer after %lld ms\n", took);
    // No answer within 3 s and an answer with an error both pass. The result is looked at only
    // when the reader has answered.
    EXPECT_FALSE(answered && SUCCEEDED(other->Result));
    owner.reset(); // ends the stall
    WaitForSingleObject(stuck->Done, 5000);
}

TEST(WinClipboardSource, CancelEndsTheReadWithoutWaitingForTheOwner)
{
    TTestDataSource* source = nullptr;
    auto owner = OleOwner({{TestFormatEtc(L"Qarvel stuck"), 5, INFINITE}}, source);
    ASSERT_TRUE(source);
    TTransferControl control;
    // Far above the 20 s limit checked below, so a read that ends in time cannot have been ended
    // by its deadline.
    control.StallDeadline = 60s;
    std::thread canceller([&] {
        // Cancels only once the source has been entered, so that the read is blocked in the owner
        // and not merely about to start. The wait gives up after 10 s and cancels all the same.
        WaitForSingleObject(source->Entered(), 10000);
        control.Cancelled = true;
    });
    long long took = 0;
    TSelectionRead read = ReadClipboard(control, took);
    canceller.join();
    std::printf("cancelled read returned after %lld ms\n", took);
    // A cancelled read returns without data and does not throw.
    EXPECT_FALSE(read.Data);
    EXPECT_LT(took, 20000) << "the 60 s deadline, not Cancel, ended the read";
}

TEST(WinClipboardSource, EntriesLargerThanTheCapFailAsTooLarge)
{
    TTestDataSource* source = nullptr;
    auto owner = OleOwner({{TestFormatEtc(L"Qarvel small"), 50},
                           {TestFormatEtc(L"Qarvel large", TYMED_HGLOBAL | TYMED_ISTREAM), 200}},
                          source);
    ASSERT_TRUE(source);
    TTransferControl control;
    // Lies between the two sizes: 50 bytes pass and 200 do not. The refused entry keeps its row
    // with both its media, but with size 0.
    control.EntryCap = 100;
    long long took = 0;
    TSelectionRead read = ReadClipboard(control, took);
    ASSERT_TRUE(read.Data);
    EXPECT_EQ(Rows(read.Data.Get()),
              (std::vector<TRow>{{"Qarvel small", "HGLOBAL", "CONTENT", "50", "", -1},
                                 {"Qarvel large", "HGLOBAL/IStream", "CONTENT", "0",
                                  EntryFailureText(EntryFailureResult(TEntryFailure::TooLarge)), -1}}));
}

// The holder goes to the tooltip; the data object fails the inspection as
// OLE's own did (Wine lets OleGetClipboard succeed there; Windows fails it).
TEST(WinClipboardSource, AClipboardHeldOpenNamesItsHolder)
{
    std::promise<void> holding;
    auto held = holding.get_future();
    TOwnerThread holder([&holding](HANDLE release) {
        HWND window = CreateOwnerWindow();
        BOOL opened = OpenClipboard(window);
        // Signalled only after the attempt to open, so the read below meets a clipboard that is
        // already held.
        holding.set_value();
        WaitForSingleObject(release, INFINITE);
        // Only the window that opened the clipboard may close it, hence the remembered result.
        if (opened)
            CloseClipboard();
        DestroyWindow(window);
    });
    held.get();
    TTransferControl control;
    long long took = 0;
    TSelectionRead read = ReadClipboard(control, took);
    EXPECT_EQ(read.Holder, ThisProgram());
    // A read that gives no data passes too. Only an object that can be listed without an error is
    // a failure.
    if (read.Data) {
        try {
            Rows(read.Data.Get());
            ADD_FAILURE() << "the held clipboard was listed";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Assertion failure (Main, line 249)");
        }
    }
}

// Fixed blocks take no slot of the process's 65,536 handles: past that many
// entries each still has its own bytes.
TEST(WinClipboardSource, AHundredThousandEntriesEachKeepTheirBytes)
{
    // More than the 65,536 handles a process can have, so giving each entry a moveable block would
    // run out before the end.
    constexpr std::size_t kEntries = 100000;
    TTestDataSource* source = nullptr;
    auto start = TClock::now();
    auto owner = OleOwner(ManyTestEntries(L"Qarvel many", kEntries), source);
    ASSERT_TRUE(source);
    std::printf("%zu entries put on the clipboard in %lld ms\n", kEntries, MillisecondsSince(start));
    TTransferControl control;
    TTransferProgress last;
    // Each report overwrites the one before, so last holds the final one, in which all 100000
    // entries must be done.
    control.Progress = [&](const TTransferProgress& progress) { last = progress; };
    long long took = 0;
    TSelectionRead read = ReadClipboard(control, took);
    ASSERT_TRUE(read.Data);
    start = TClock::now();
    std::vector<TRow> rows = Rows(read.Data.Get());
    std::printf("%zu of %zu entries read in %lld ms, inspected in %lld ms\n", rows.size(), kEntries, took,
                MillisecondsSince(start));
    ASSERT_EQ(rows.size(), kEntries);
    EXPECT_EQ(last.Done, kEntries);
    EXPECT_EQ(last.Total, kEntries);
    for (std::size_t index = 0; index < kEntries; ++index) {
        // Position and index must agree, which shows that no entry was lost, repeated or moved.
        ASSERT_EQ(rows[index].Index, static_cast<LONG>(index));
        // Sizes repeat from 1 to 251: entry 0 has 1 byte, entry 250 has 251 and entry 251 has 1
        // again. ASSERT stops at the first mismatch and so avoids up to 100000 messages.
        ASSERT_EQ(rows[index].Size, std::to_string(index % 251 + 1)) << "entry " << index;
    }
}

// A stuck entry keeps the clipboard closed: the reads after it wait for its
// helper rather than start more, say which entry of which owner keeps them
// out, and read as usual once it answers.
TEST(WinClipboardSource, ReadsWhileAnEntryIsStuckShareItsHelperNameItAndRecover)
{
    TTestDataSource* source = nullptr;
    auto owner = OleOwner({{TestFormatEtc(L"Qarvel before"), 5},
                           {TestFormatEtc(L"Qarvel stuck"), 5, INFINITE},
                           {TestFormatEtc(L"Qarvel after"), 5}},
                          source);
    ASSERT_TRUE(source);
    TTransferControl control;
    control.StallDeadline = 2000ms;
    long long took = 0;
    TSelectionRead first = ReadClipboard(control, took);
    ASSERT_TRUE(first.Data);
    EXPECT_EQ(Rows(first.Data.Get()), (std::vector<TRow>{{"Qarvel before", "HGLOBAL", "CONTENT", "5", "", -1},
                                                          {"Qarvel stuck", "HGLOBAL", "CONTENT", "0", TimedOut(), -1},
                                                          {"Qarvel after", "HGLOBAL", "CONTENT", "0", TimedOut(), -1}}));
    // The read has returned, but its helper is still inside the stuck GetData and so still counts.
    EXPECT_EQ(HelperCount(), 1) << "the stuck one";

    // Counts from 2 because the read above was the first. Each of these four gives up after its
    // own 1 s deadline.
    for (int read = 2; read <= 5; ++read) {
        SCOPED_TRACE(read);
        const std::string failure = ReadFailure(1000ms);
        std::printf("read %d while an entry is stuck: %s\n", read, failure.c_str());
        // The message must quote the stuck entry's name and also carry the name of the program
        // that owns the clipboard.
        EXPECT_NE(failure.find("\"Qarvel stuck\""), std::string::npos) << failure;
        EXPECT_NE(failure.find(ThisProgram()), std::string::npos) << failure;
    }
    EXPECT_EQ(HelperCount(), 1) << "a helper per read";

    // The old helper can return only from here on, so the next read may first have to wait for it.
    // The long deadline leaves it time for that.
    owner->EndStalls();
    control.StallDeadline = 60s;
    TSelectionRead recovered = ReadClipboard(control, took);
    ASSERT_TRUE(recovered.Data);
    // The entry that timed out in the first read is asked again and now has its 5 bytes, so the
    // earlier failure is not remembered.
    EXPECT_EQ(Rows(recovered.Data.Get()), (std::vector<TRow>{{"Qarvel before", "HGLOBAL", "CONTENT", "5", "", -1},
                                                             {"Qarvel stuck", "HGLOBAL", "CONTENT", "5", "", -1},
                                                             {"Qarvel after", "HGLOBAL", "CONTENT", "5", "", -1}}));
}

// Records whose sizes or offsets point past their own bytes: that entry's
// row says so, is never asked for with its record, and the others keep
// their bytes.
TEST(WinClipboardSource, AnEntryWhoseTargetDeviceLiesFailsAloneAndTheOthersKeepTheirBytes)
{
    // tdSize, then the driver, device, port and device-mode offsets.
    auto header = [](std::uint32_t size, std::uint16_t driver, std::uint16_t device, std::uint16_t port,
                     std::uint16_t mode) {
        // A 4-byte size and four 2-byte offsets at 4, 6, 8 and 10 make 12 bytes.
        std::vector<std::uint8_t> bytes(12);
        std::memcpy(&bytes[0], &size, 4);
        for (std::size_t i = 0; i < 4; ++i) {
            const std::uint16_t offset = std::array<std::uint16_t, 4>{driver, device, port, mode}[i];
            std::memcpy(&bytes[4 + 2 * i], &offset, 2);
        }
        return bytes;
    };
    // Appends "drv" as three two-byte characters without a terminator, so 12 + 6 = 18 bytes.
    // Resizing the result to 20 adds the two zero bytes that end the name.
    auto named = [&](std::uint32_t size, std::uint16_t driver) {
        auto bytes = header(size, driver, 0, 0, 0);
        for (char16_t c : std::u16string(u"drv"))
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
        return bytes;
    };
    // The device mode starts at 12, right behind the header, and takes 72 bytes, 84 in all. Its
    // own size is written 68 bytes into it, at byte 80, and the rest is zero.
    auto withMode = [&](std::uint16_t modeSize) {
        auto bytes = header(12 + 72, 0, 0, 0, 12);
        bytes.resize(12 + 72);
        std::memcpy(&bytes[12 + 68], &modeSize, 2);
        return bytes;
    };
    // Each bad record breaks one rule: a size of 6 is less than the 12-byte header, a name at 200
    // lies outside 16 bytes, a name runs to byte 18 with no terminator, a name at 4 lies inside
    // the header, and a device mode of 400 bytes from 12 overruns 84. The good ones just fit: 12 +
    // 72 = 84.
    const struct {
        const wchar_t* Name;
        std::size_t Size; // the record's real bytes
        std::vector<std::uint8_t> Bytes;
        bool Whole;
    } records[] = {
        {L"Qarvel good device", 20, [&] { auto b = named(20, 12); b.resize(20); return b; }(), true},
        {L"Qarvel short header", 12, header(6, 0, 0, 0, 0), false},
        {L"Qarvel name past the end", 16, header(16, 200, 0, 0, 0), false},
        {L"Qarvel name without its end", 18, named(18, 12), false},
        {L"Qarvel name in the header", 20, [&] { auto b = named(20, 4); b.resize(20); return b; }(), false},
        {L"Qarvel device mode past the end", 84, withMode(400), false},
        {L"Qarvel good device mode", 84, withMode(72), true},
    };
    std::vector<TTestEntry> entries;
    std::vector<TRow> expected;
    for (const auto& record : records) {
        FORMATETC format = TestFormatEtc(record.Name);
        format.ptd = TestTargetDevice(record.Size, record.Bytes);
        entries.push_back({format, 3});
        // wchar_t has 16 bits on Windows, so the name's units can be copied one by one into a
        // char16_t string.
        const std::string name = Utf16ToUtf8(std::u16string(record.Name, record.Name + std::wcslen(record.Name)));
        expected.push_back(record.Whole ? TRow{name, "HGLOBAL", "CONTENT", "3", "", -1}
                                        : TRow{name, "HGLOBAL", "CONTENT", "0",
                                               EntryFailureText(EntryFailureResult(TEntryFailure::BadTargetDevice)),
                                               -1});
    }
    // An entry without a record comes last, behind all the bad ones, to show that they do not stop
    // the entries after them.
    entries.push_back({TestFormatEtc(L"Qarvel plain"), 4});
    expected.push_back({"Qarvel plain", "HGLOBAL", "CONTENT", "4", "", -1});
    TTestDataSource* source = nullptr;
    auto owner = OleOwner(std::move(entries), source);
    ASSERT_TRUE(source);

    TTransferControl control;
    long long took = 0;
    TSelectionRead read = ReadClipboard(control, took);
    ASSERT_TRUE(read.Data);
    EXPECT_EQ(Rows(read.Data.Get()), expected);
}
