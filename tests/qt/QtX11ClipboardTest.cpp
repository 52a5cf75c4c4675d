// The X11 selection reader against owners that answer, stay silent, refuse,
// break off or die, against xclip, and against this very process.
#include "QtTestSupport.h"
#include "X11TestOwner.h"
#include "qt/x11/X11DataObject.h"
#include "qt/x11/X11SelectionSource.h"
#include "inspect/EntryFailure.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

struct TReadResult {
    TComRef<IDataObject> Object;
    TClock::duration Took{};
};

// Reads on a thread of its own, as the window does, while this thread runs
// Qt's events (so this process can answer for a selection it owns).
TReadResult ReadSelection(TTransferControl& control, TSelection which = TSelection::Clipboard)
{
    TReadResult result;
    std::atomic<bool> done{false};
    auto start = TClock::now();
    std::thread worker([&] {
        result.Object = TX11SelectionSource().Read(which, control).Data;
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }, 120s));
    worker.join();
    result.Took = TClock::now() - start;
    return result;
}

TReadResult ReadSelection(std::chrono::milliseconds deadline)
{
    TTransferControl control;
    control.StallDeadline = deadline;
    return ReadSelection(control);
}

QByteArray Pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
    return bytes;
}

// Expects the rows to be TARGETS, then each target with the bytes it should
// give (none for one that fails), then what follows.
void ExpectRows(IDataObject* object, const std::vector<TOwnerTarget>& targets,
                const std::vector<std::pair<std::string, QByteArray>>& after = {})
{
    ASSERT_TRUE(object);
    auto entries = Inspect(object);
    ASSERT_EQ(entries.size(), 1 + targets.size() + after.size());
    EXPECT_EQ(entries[0]->FormatName(), "TARGETS");
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i].Name);
        TDropFormatInfo& entry = *entries[1 + i];
        EXPECT_EQ(entry.FormatName(), targets[i].Name);
        bool gives = targets[i].Answer <= TOwnerAnswer::Units32 || targets[i].Answer == TOwnerAnswer::Incr ||
                     targets[i].Answer == TOwnerAnswer::IncrNoSize || targets[i].Answer == TOwnerAnswer::IncrTrickle;
        QByteArray expected = gives ? targets[i].Bytes : QByteArray();
        EXPECT_EQ(QtEntryBytes(entry).toHex().left(200), expected.toHex().left(200));
        EXPECT_EQ(QtEntryBytes(entry).size(), expected.size());
        EXPECT_EQ(entry.Size(), expected.size());
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        TDropFormatInfo& entry = *entries[1 + targets.size() + i];
        EXPECT_EQ(entry.FormatName(), after[i].first);
        EXPECT_EQ(QtEntryBytes(entry), after[i].second);
    }
}

class QtX11Selection : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
};

// Every way of answering at once: the answers keep their bytes whatever
// their unit size, the failures are rows of size 0, and all the silent ones
// together cost one stall deadline, not one each.
TEST_F(QtX11Selection, EveryKindOfAnswerWithinOneDeadline)
{
    constexpr auto kDeadline = 1500ms;
    std::vector<TOwnerTarget> targets = {
        {"text/plain", TOwnerAnswer::Bytes, "plain text"},
        {"silent-1", TOwnerAnswer::Silent, "never"},
        {"application/x-qarvel-16", TOwnerAnswer::Units16, QByteArray("\x01\x02\x03\x04\x05\x06", 6), "INTEGER"},
        {"silent-2", TOwnerAnswer::Silent, "never"},
        {"refused", TOwnerAnswer::Refuse, "no"},
        {"application/x-qarvel-32", TOwnerAnswer::Units32, Pattern(12, 'a'), "CARDINAL"},
        {"silent-3", TOwnerAnswer::Silent, "never"},
        {"application/x-qarvel-incr", TOwnerAnswer::Incr, Pattern(300000, 'b')},
        {"application/x-qarvel-incr-nosize", TOwnerAnswer::IncrNoSize, Pattern(90001, 'c')},
        {"application/x-qarvel-incr-stops", TOwnerAnswer::IncrThenStop, Pattern(50000, 'd')},
        {"text/x-qarvel-case", TOwnerAnswer::Bytes, "lower"},
        {"TEXT/X-QARVEL-CASE", TOwnerAnswer::Bytes, "UPPER"},
        {"application/x-qarvel-empty", TOwnerAnswer::Bytes, ""},
    };
    TX11TestOwner owner(targets, "CLIPBOARD", true);
    ASSERT_TRUE(owner.Owns());

    TReadResult read = ReadSelection(kDeadline);

    ExpectRows(read.Object.Get(), targets, {{"ATOM(" + std::to_string(owner.BadAtom()) + ")", {}}});
    // Four targets never finish; asked one after another they would take
    // four deadlines.
    EXPECT_GE(read.Took, kDeadline);
    EXPECT_LT(read.Took, 3 * kDeadline);
    // Left in good order: it still serves others.
    EXPECT_EQ(XclipRead("text/plain"), "plain text");
}

TEST_F(QtX11Selection, AThousandTargets)
{
    std::vector<TOwnerTarget> targets;
    for (int i = 0; i < 1000; ++i)
        targets.push_back({"application/x-qarvel-many-" + std::to_string(i), TOwnerAnswer::Bytes,
                           Pattern(i % 37, static_cast<char>(i))});
    TX11TestOwner owner(targets);
    ASSERT_TRUE(owner.Owns());

    TReadResult read = ReadSelection(20s);
    ExpectRows(read.Object.Get(), targets);
}

// The rows come as soon as the targets are known, and each entry as it
// ends: the two that answer have their bytes while the one between them
// still waits for its deadline, and every entry has the time it took.
TEST_F(QtX11Selection, RowsAreListedFirstAndEachEntryArrivesWithItsTime)
{
    std::vector<TOwnerTarget> targets = {{"text/plain", TOwnerAnswer::Bytes, "first"},
                                         {"application/x-qarvel-stalls", TOwnerAnswer::IncrThenStop, Pattern(9000, 's')},
                                         {"text/html", TOwnerAnswer::Bytes, "<b>last</b>"}};
    TX11TestOwner owner(targets);
    ASSERT_TRUE(owner.Owns());

    TTransferControl control;
    control.StallDeadline = 2s;
    TListingRecord record(control);
    TReadResult read = ReadSelection(control);

    EXPECT_FALSE(record.ArrivedBeforeListed);
    EXPECT_EQ(record.ListedNames, (std::vector<std::string>{"TARGETS", "text/plain", "application/x-qarvel-stalls", "text/html"}));
    EXPECT_EQ(record.ListedWaiting, (std::vector<bool>{false, true, true, true}));
    ASSERT_EQ(record.Arrived.size(), 3u);
    EXPECT_EQ(record.Arrived.back(), 2u) << "the stalled entry ends last, after the others arrived";
    ASSERT_TRUE(read.Object);
    auto entries = Inspect(read.Object.Get());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(QtEntryBytes(*entries[1]), "first");
    EXPECT_EQ(entries[2]->FailureText(), EntryFailureText(EntryFailureResult(TEntryFailure::TimedOut)));
    EXPECT_EQ(QtEntryBytes(*entries[3]), "<b>last</b>");
    for (const auto& entry : entries)
        EXPECT_TRUE(entry->Took().has_value()) << entry->FormatName();
}

// Each target has its own deadline: a transfer that trickles on for longer
// than a deadline completes, while the silent ones beside it end.
TEST_F(QtX11Selection, ATricklingTransferCompletesBesideSilentTargets)
{
    constexpr auto kDeadline = 1s;
    std::vector<TOwnerTarget> targets = {
        {"silent-1", TOwnerAnswer::Silent, "never"},
        {"application/x-qarvel-trickle", TOwnerAnswer::IncrTrickle, Pattern(1500, 't')},
        {"silent-2", TOwnerAnswer::Silent, "never"},
        {"text/plain", TOwnerAnswer::Bytes, "plain"},
    };
    TX11TestOwner owner(targets);
    ASSERT_TRUE(owner.Owns());

    TReadResult read = ReadSelection(kDeadline);
    ExpectRows(read.Object.Get(), targets);
    auto entries = Inspect(read.Object.Get());
    for (std::size_t row : {1, 3}) {
        EXPECT_EQ(entries[row]->FailureText(), "the owner sent nothing before its deadline");
        EXPECT_EQ(entries[row]->TymedString(), "HGLOBAL"); // offered, though not given
    }
    EXPECT_GE(read.Took, 15 * 200ms); // the trickle's own pace, not the deadline
}

// An entry past the size cap fails as soon as its size says so, however it
// comes; the rest are read, and the owner is left free to serve others.
TEST_F(QtX11Selection, EntriesPastTheCapFailAndTheRestAreRead)
{
    std::vector<TOwnerTarget> targets = {
        {"application/x-qarvel-plain", TOwnerAnswer::Bytes, Pattern(100000, 'p')},
        {"application/x-qarvel-incr", TOwnerAnswer::Incr, Pattern(300000, 'i')},
        {"application/x-qarvel-incr-nosize", TOwnerAnswer::IncrNoSize, Pattern(300000, 'n')},
        {"application/x-qarvel-fits", TOwnerAnswer::Bytes, Pattern(65536, 'f')},
    };
    TX11TestOwner owner(targets);
    ASSERT_TRUE(owner.Owns());

    TTransferControl control;
    control.EntryCap = 65536;
    TReadResult read = ReadSelection(control);
    ASSERT_TRUE(read.Object);
    auto entries = Inspect(read.Object.Get());
    ASSERT_EQ(entries.size(), 5u);
    for (std::size_t row = 1; row <= 3; ++row) {
        SCOPED_TRACE(entries[row]->FormatName());
        EXPECT_EQ(entries[row]->Size(), 0);
        EXPECT_EQ(entries[row]->FailureText(), "larger than the size cap");
    }
    EXPECT_TRUE(QtEntryBytes(*entries[4]) == targets[3].Bytes);
    EXPECT_TRUE(XclipRead("application/x-qarvel-fits") == targets[3].Bytes);
}

// More distinct names over a session than there are format numbers: every
// row keeps its own name and bytes.
TEST_F(QtX11Selection, TwentyThousandNamesOverFivePastes)
{
    for (int paste = 0; paste < 5; ++paste) {
        SCOPED_TRACE("paste " + std::to_string(paste));
        std::vector<TOwnerTarget> targets;
        for (int i = 0; i < 4000; ++i) {
            std::string name = "application/x-qarvel-name-" + std::to_string(paste * 4000 + i);
            targets.push_back({name, TOwnerAnswer::Bytes, QByteArray::fromStdString(name)});
        }
        TX11TestOwner owner(targets);
        ASSERT_TRUE(owner.Owns());
        TReadResult read = ReadSelection(20s);
        ExpectRows(read.Object.Get(), targets);
    }
}

// An owner whose window goes away ends the read at once: what it answered
// before is kept, the rest is refused.
TEST_F(QtX11Selection, AnOwnerThatDiesMidTransferEndsTheReadAtOnce)
{
    constexpr auto kDeadline = 60s;
    std::vector<TOwnerTarget> targets = {
        {"text/plain", TOwnerAnswer::Bytes, "before"},
        {"application/x-qarvel-dies", TOwnerAnswer::DieMidway, Pattern(50000, 'e')},
        {"silent", TOwnerAnswer::Silent, "never"},
    };
    TX11TestOwner owner(targets);
    ASSERT_TRUE(owner.Owns());

    TReadResult read = ReadSelection(kDeadline);
    ExpectRows(read.Object.Get(), targets);
    EXPECT_LT(read.Took, kDeadline / 2);
}

TEST_F(QtX11Selection, NoOwnerGivesAnEmptyObject)
{
    // An owner that serves one request and goes.
    XclipOffer("text/plain", "gone soon", 1);
    XclipRead("text/plain");
    ASSERT_TRUE(WaitUntil([] { return XclipTargets().isEmpty(); }));

    TReadResult read = ReadSelection(5s);
    ASSERT_TRUE(read.Object);
    EXPECT_TRUE(Inspect(read.Object.Get()).empty());
}

// An owner that holds the clipboard and never answers, as a hung program
// would: the clipboard cannot be read, and the reader gives up.
TEST_F(QtX11Selection, AnOwnerThatDoesNotAnswerTargetsCannotBeRead)
{
    TX11TestOwner owner({{"TARGETS", TOwnerAnswer::Silent, {}}});
    ASSERT_TRUE(owner.Owns());
    EXPECT_FALSE(ReadSelection(300ms).Object);
}

// Text this process put on the clipboard: Qt answers on this thread while
// the reader waits on its own, so the targets come at once. (xclip cannot
// check them here: this thread would not answer while it waits for xclip.)
TEST_F(QtX11Selection, AClipboardThisProcessOwnsIsListedAtOnce)
{
    constexpr auto kDeadline = 60s;
    QGuiApplication::clipboard()->setText("owned here");
    ASSERT_TRUE(WaitUntil([] { return QGuiApplication::clipboard()->ownsClipboard(); }));

    TReadResult read = ReadSelection(kDeadline);
    ASSERT_TRUE(read.Object);
    EXPECT_LT(read.Took, kDeadline / 2);
    auto entries = Inspect(read.Object.Get());
    auto utf8 = std::find_if(entries.begin(), entries.end(),
                             [](const auto& entry) { return entry->FormatName() == "UTF8_STRING"; });
    ASSERT_NE(utf8, entries.end());
    EXPECT_EQ(QtEntryBytes(**utf8), "owned here");
}

// A cancelled read in the middle of xclip's INCR transfer: the transfer is
// read to its end, so xclip goes on serving everyone.
TEST_F(QtX11Selection, ACancelledReadLeavesXclipServing)
{
    QByteArray big = Pattern(8 * 1024 * 1024 + 5, 'f');
    XclipOffer("application/octet-stream", big);
    TTransferControl control;
    control.Progress = [&](const TTransferProgress& progress) {
        if (progress.Bytes > 0 && progress.Target == "application/octet-stream")
            control.Cancelled = true;
    };

    EXPECT_FALSE(ReadSelection(control).Object);
    EXPECT_TRUE(control.Cancelled);
    EXPECT_TRUE(XclipRead("application/octet-stream") == big);
}

TEST_F(QtX11Selection, PrimaryIsReadAsTheClipboardIs)
{
    std::vector<TOwnerTarget> targets = {{"UTF8_STRING", TOwnerAnswer::Bytes, "selected text"}};
    TX11TestOwner owner(targets, "PRIMARY");
    ASSERT_TRUE(owner.Owns());
    TTransferControl control;
    ExpectRows(ReadSelection(control, TSelection::Primary).Object.Get(), targets);
}

} // namespace
