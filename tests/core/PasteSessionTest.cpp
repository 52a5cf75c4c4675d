// The paste session's rules for requests that meet a read under way, with
// a source whose reads end only when the test says, and a host whose
// window thread is the test itself.
#include "ExportTestSource.h"
#include "inspect/EntryFailure.h"
#include "ole/GlobalMemory.h"
#include "window/PasteSession.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// Each read waits until the test answers it (or it is cancelled).
class TGatedSource : public ISelectionSource {
public:
    TSelectionRead Read(TSelection which, TTransferControl& control) override
    {
        std::unique_lock lock(FMutex);
        std::size_t index = FAsked.size();
        FAsked.push_back(which);
        FChanged.notify_all();
        // Polls the flag, as the real readers do.
        while (FAnswers.size() <= index && !control.Cancelled)
            FChanged.wait_for(lock, 20ms);
        if (FAnswers.size() <= index)
            return {};
        const TAnswer& answer = FAnswers[index];
        if (answer.Outcome == TOutcome::Throws)
            throw std::runtime_error("the desktop gave out");
        TSelectionRead read;
        read.Owner = answer.Owner;
        if (answer.Outcome == TOutcome::Data)
            read.Data = DataObjectOf(answer.Entries);
        return read;
    }

    // Waits until count reads have been asked for; their selections.
    std::vector<TSelection> Asked(std::size_t count)
    {
        std::unique_lock lock(FMutex);
        FChanged.wait_for(lock, 10s, [&] { return FAsked.size() >= count; });
        return FAsked;
    }

    enum class TOutcome { Data, Unreadable, Throws };

    void Answer(std::vector<TNamedBytes> entries, std::string owner = "owner", TOutcome outcome = TOutcome::Data)
    {
        std::lock_guard lock(FMutex);
        FAnswers.push_back({std::move(entries), std::move(owner), outcome});
        FChanged.notify_all();
    }

private:
    struct TAnswer {
        std::vector<TNamedBytes> Entries;
        std::string Owner;
        TOutcome Outcome;
    };
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<TSelection> FAsked;
    std::vector<TAnswer> FAnswers;
};

class TTestHost : public IPasteHost {
public:
    void Post(std::function<void()> task) override
    {
        std::lock_guard lock(FMutex);
        FTasks.push_back(std::move(task));
        FPosted.notify_all();
    }
    void BusyChanged(bool busy) override { Busy = busy; }
    void ShowOwner(const std::string& text) override { Owner = text; }

    // Runs the next posted task, as the window's thread would; false when
    // none comes.
    bool RunNext()
    {
        std::function<void()> task;
        {
            std::unique_lock lock(FMutex);
            if (!FPosted.wait_for(lock, 10s, [&] { return !FTasks.empty(); }))
                return false;
            task = std::move(FTasks.front());
            FTasks.pop_front();
        }
        try {
            task();
        } catch (const std::exception& error) {
            Errors.push_back(error.what());
        }
        return true;
    }

    bool Busy = false;
    std::string Owner;
    std::vector<std::string> Errors;

private:
    std::mutex FMutex;
    std::condition_variable FPosted;
    std::deque<std::function<void()>> FTasks;
};

struct TRows : IFormatRows {
    std::vector<std::string> names;
    void ClearRows() override { names.clear(); }
    void AppendRow(const TFormatRow& row) override { names.push_back(row.Name); }
};

struct TNoDisplay : IFormatDisplay {
    void SetInfoText(const std::string&) override {}
    void EntryNote(const std::string&) override {}
    void ShowBytes(const void*, std::int64_t) override {}
    void EntryShown(std::shared_ptr<TDropFormatInfo>, const std::string&, std::span<const std::uint8_t>,
                    const std::string&,
                    std::span<const std::shared_ptr<TDropFormatInfo>>) override
    {
    }
};

class PasteSession : public ::testing::Test {
protected:
    std::shared_ptr<TGatedSource> FSource = std::make_shared<TGatedSource>();
    TRows FRows;
    TNoDisplay FDisplay;
    TMainWindowCore FCore{FRows, FDisplay};
    TTestHost FHost;
    TPasteSession FSession{FSource, FCore, FHost};

    // The request rules' tests count the tasks each read posts: the
    // history's snapshots are kept at once, not after a task of their own.
    PasteSession() { FCore.SetBackground(nullptr); }
};

TEST_F(PasteSession, AnEmptyClipboardIsSaidUnderItsOwner)
{
    FSession.Paste(TSelection::Clipboard, TPasteOrigin::Action);
    FSource->Asked(1);
    FSource->Answer({}, "");
    ASSERT_TRUE(FHost.RunNext());
    EXPECT_TRUE(FRows.names.empty());
    EXPECT_EQ(FHost.Owner, "Clipboard owner: unknown\nThe clipboard is empty: it offers no formats.");
}

TEST_F(PasteSession, AReadIsShownWithItsOwnerOnTheWindowsThread)
{
    FSession.Paste(TSelection::Clipboard, TPasteOrigin::Action);
    EXPECT_TRUE(FHost.Busy);
    FSource->Asked(1);
    FSource->Answer({{"text/plain", "a"}, {"text/html", "<b>"}}, "xclip");
    EXPECT_TRUE(FRows.names.empty()); // nothing reaches the list from the worker
    ASSERT_TRUE(FHost.RunNext());
    EXPECT_EQ(FRows.names, (std::vector<std::string>{"text/plain", "text/html"}));
    EXPECT_EQ(FHost.Owner, "Clipboard owner: xclip");
    EXPECT_FALSE(FHost.Busy);
    EXPECT_FALSE(FSession.Busy());
}

// A repeat asked for while the read runs is answered by it, once, unless
// the selection changed since the read began: then it runs again after.
TEST_F(PasteSession, ARepeatRunsAgainOnlyIfTheSelectionChanged)
{
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "unchanged");
        auto source = std::make_shared<TGatedSource>();
        TPasteSession session(source, FCore, FHost);
        FCore.SetBackground(nullptr);
        session.Paste(TSelection::Clipboard, TPasteOrigin::Action);
        source->Asked(1);
        session.Paste(TSelection::Clipboard, TPasteOrigin::Action);
        if (changed)
            session.SelectionChanged(TSelection::Clipboard);
        source->Answer({{"first", "1"}});
        ASSERT_TRUE(FHost.RunNext());
        EXPECT_EQ(FRows.names, std::vector<std::string>{"first"});
        EXPECT_EQ(session.Busy(), changed);
        if (changed) {
            EXPECT_EQ(source->Asked(2).size(), 2u);
            source->Answer({{"second", "2"}});
            ASSERT_TRUE(FHost.RunNext());
            EXPECT_EQ(FRows.names, std::vector<std::string>{"second"});
        }
        EXPECT_EQ(source->Asked(1).size(), changed ? 2u : 1u);
    }
}

// Enter in the list empties it for an unreadable clipboard; a repeat by
// Enter answered by the running Paste is applied as Enter.
TEST_F(PasteSession, ARepeatAnsweredByTheRunningReadKeepsItsOrigin)
{
    FCore.LoadDataObject(DataObjectOf({{"before", "b"}}).Get());
    FSession.Paste(TSelection::Clipboard, TPasteOrigin::Action);
    FSource->Asked(1);
    FSession.Paste(TSelection::Clipboard, TPasteOrigin::ListKey);
    FSource->Answer({}, "", TGatedSource::TOutcome::Unreadable);
    ASSERT_TRUE(FHost.RunNext());
    EXPECT_TRUE(FRows.names.empty());
}

// Paste Selection while the clipboard is read: the clipboard's read is
// dropped and the primary selection's shown.
TEST_F(PasteSession, TheOtherSelectionCancelsTheRunningRead)
{
    FSession.Paste(TSelection::Clipboard, TPasteOrigin::Action);
    FSource->Asked(1);
    FSession.Paste(TSelection::Primary, TPasteOrigin::Action);
    EXPECT_EQ(FSource->Asked(2), (std::vector<TSelection>{TSelection::Clipboard, TSelection::Primary}));
    FSource->Answer({{"clipboard", "c"}});
    FSource->Answer({{"primary", "p"}});
    ASSERT_TRUE(FHost.RunNext());
    ASSERT_TRUE(FHost.RunNext());
    EXPECT_EQ(FRows.names, std::vector<std::string>{"primary"});
    EXPECT_FALSE(FSession.Busy());
}

// Follow: a burst of changes during a read costs one more read, not one each.
TEST_F(PasteSession, ChangesDuringAFollowReadFoldIntoOneMore)
{
    FSession.SetFollowing(true);
    FSource->Asked(1);
    for (int i = 0; i < 5; ++i)
        FSession.SelectionChanged(TSelection::Clipboard);
    FSession.SelectionChanged(TSelection::Primary); // Follow watches the clipboard alone
    FSource->Answer({{"old", "o"}});
    ASSERT_TRUE(FHost.RunNext());
    EXPECT_EQ(FSource->Asked(2).size(), 2u);
    FSource->Answer({{"new", "n"}});
    ASSERT_TRUE(FHost.RunNext());
    EXPECT_EQ(FRows.names, std::vector<std::string>{"new"});
    EXPECT_FALSE(FSession.Busy());
    EXPECT_EQ(FSource->Asked(2).size(), 2u);
}

// Esc, the progress window's Cancel, and a drop: the list stays as it was.
TEST_F(PasteSession, CancelDropsTheReadAndWhatWaits)
{
    FCore.LoadDataObject(DataObjectOf({{"before", "b"}}).Get());
    FSession.SetFollowing(true);
    FSource->Asked(1);
    FSession.SelectionChanged(TSelection::Clipboard);
    FSession.Cancel();
    EXPECT_FALSE(FSession.Busy());
    EXPECT_FALSE(FHost.Busy);
    FSource->Answer({{"late", "l"}});
    ASSERT_TRUE(FHost.RunNext()); // the abandoned read's result reaches nothing
    EXPECT_EQ(FRows.names, std::vector<std::string>{"before"});
    EXPECT_EQ(FSource->Asked(1).size(), 1u);
}

// A reader that throws: the error reaches the window's error handling, and
// the session takes the next request.
TEST_F(PasteSession, AFailingReadIsAnErrorOnTheWindowsThread)
{
    FSession.Paste(TSelection::Clipboard, TPasteOrigin::Action);
    FSource->Asked(1);
    FSource->Answer({}, "", TGatedSource::TOutcome::Throws);
    ASSERT_TRUE(FHost.RunNext());
    EXPECT_EQ(FHost.Errors, std::vector<std::string>{"the desktop gave out"});
    EXPECT_FALSE(FSession.Busy());
    FSession.Paste(TSelection::Clipboard, TPasteOrigin::Action);
    EXPECT_EQ(FSource->Asked(2).size(), 2u);
    FSource->Answer({{"after", "a"}});
    ASSERT_TRUE(FHost.RunNext());
    EXPECT_EQ(FRows.names, std::vector<std::string>{"after"});
}

// Follow's reads are nobody's request: a failure is told in the tooltip.
TEST_F(PasteSession, AFailingFollowReadIsToldInTheTooltip)
{
    FSession.SetFollowing(true);
    FSource->Asked(1);
    FSource->Answer({}, "", TGatedSource::TOutcome::Throws);
    ASSERT_TRUE(FHost.RunNext());
    EXPECT_TRUE(FHost.Errors.empty());
    EXPECT_EQ(FHost.Owner, "the desktop gave out");
    EXPECT_FALSE(FSession.Busy());
}

// A window closed while an owner never answers: the session goes at once
// for a reader that heeds the cancel, and nothing reaches the window.
TEST_F(PasteSession, GoingAwayCancelsTheRead)
{
    auto source = std::make_shared<TGatedSource>();
    {
        TPasteSession session(source, FCore, FHost);
        FCore.SetBackground(nullptr);
        session.Paste(TSelection::Clipboard, TPasteOrigin::Action);
        source->Asked(1);
    }
    EXPECT_TRUE(FRows.names.empty());
}

// The history: one snapshot per read that gave data, with the list's owner.
TEST_F(PasteSession, EachReadThatGaveDataIsKeptOnceWithItsOwner)
{
    FSession.Paste(TSelection::Clipboard, TPasteOrigin::Action);
    FSource->Answer({{"a", "1"}}, "first");
    ASSERT_TRUE(FHost.RunNext());
    FSession.SetFollowing(true);
    FSession.SelectionChanged(TSelection::Clipboard); // folds into one more read
    FSource->Answer({{"b", "22"}}, "second");
    ASSERT_TRUE(FHost.RunNext());
    FSource->Answer({}, "nobody", TGatedSource::TOutcome::Unreadable);
    ASSERT_TRUE(FHost.RunNext());
    FSession.SelectionChanged(TSelection::Clipboard);
    FSource->Answer({{"c", "333"}}, "third");
    ASSERT_TRUE(FHost.RunNext());
    EXPECT_FALSE(FSession.Busy());

    const auto& snapshots = FCore.History().Snapshots();
    ASSERT_EQ(snapshots.size(), 3u) << "the unreadable change keeps nothing";
    EXPECT_EQ(snapshots[0]->Owner, "Clipboard owner: third");
    EXPECT_EQ(snapshots[1]->Owner, "Clipboard owner: second");
    EXPECT_EQ(snapshots[2]->Owner, "Clipboard owner: first");
    EXPECT_EQ(snapshots[0]->Rows.at(0).Name, "c");
    EXPECT_EQ(snapshots[0]->Rows.at(0).Size, 3u);
}

TEST_F(PasteSession, AChosenSnapshotIsListedAgainWithoutARead)
{
    FSession.Paste(TSelection::Clipboard, TPasteOrigin::Action);
    FSource->Answer({{"a", "1"}, {"b", "xyz"}}, "first");
    ASSERT_TRUE(FHost.RunNext());
    FSession.Paste(TSelection::Clipboard, TPasteOrigin::Action);
    FSource->Answer({{"c", "3"}}, "second");
    ASSERT_TRUE(FHost.RunNext());
    ASSERT_EQ(FCore.History().Snapshots().size(), 2u);

    FCore.ShowSnapshot(*FCore.History().Snapshots()[1]);
    EXPECT_EQ(FRows.names, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(FCore.Inspection().DropFormats().size(), 2u);
    void* bytes = nullptr;
    std::int64_t size = 0;
    FCore.Inspection().DropFormats()[1]->GetContents(bytes, size);
    EXPECT_EQ(std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)), "xyz");
    EXPECT_FALSE(FSession.Busy());
    EXPECT_EQ(FSource->Asked(2).size(), 2u) << "nothing read again";
    EXPECT_EQ(FCore.History().Snapshots().size(), 2u) << "showing one keeps no new one";

    // Given up, the rows come back without bytes, saying why.
    FCore.History().SetBudget(FCore.History().Footprint() - 1);
    ASSERT_EQ(FCore.History().Snapshots()[1]->State, TSnapshotBytes::GivenUp);
    FCore.ShowSnapshot(*FCore.History().Snapshots()[1]);
    EXPECT_EQ(FRows.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(FCore.Inspection().DropFormats()[1]->Size(), 0);
    EXPECT_EQ(FCore.Inspection().DropFormats()[1]->FailureText(),
              "the history gave its bytes up to stay within its budget");
}

TEST_F(PasteSession, ADropIsKeptAsDropped)
{
    FCore.Drop(DataObjectOf({{"dropped/type", "d"}}).Get());
    FCore.Drop(nullptr);
    ASSERT_EQ(FCore.History().Snapshots().size(), 1u);
    const TSnapshot& snapshot = *FCore.History().Snapshots()[0];
    EXPECT_EQ(snapshot.Owner, kDropOwner);
    EXPECT_EQ(SnapshotTooltip(snapshot), "") << "as the list says after a drop";
    EXPECT_EQ(snapshot.Rows.at(0).Name, "dropped/type");
}

// A drop, read while Drop waits or later (its source extracts
// asynchronously), runs on the worker from the drop's own source, is applied
// as a drop, and its end is told once: shown, failed, or overtaken by a
// paste. Only the one read later says so in the list's tooltip.
TEST_F(PasteSession, ADropIsShownAsADropAndItsEndToldOnce)
{
    enum class TThen { Answered, Throws, Pasted };
    const struct {
        TThen Then;
        HRESULT Told;
    } cases[] = {{TThen::Answered, S_OK}, {TThen::Throws, E_FAIL}, {TThen::Pasted, E_ABORT}};
    for (const bool later : {true, false})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Then)) + (later ? " later" : " now"));
        auto clipboard = std::make_shared<TGatedSource>();
        auto dropped = std::make_shared<TGatedSource>();
        TRows rows;
        TMainWindowCore core{rows, FDisplay};
        TTestHost host;
        TPasteSession session(clipboard, core, host);
        core.SetBackground(nullptr);
        std::vector<HRESULT> told;
        auto tell = [&told](HRESULT result) { told.push_back(result); };
        if (later)
            session.DropLater(dropped, tell);
        else
            session.DropNow(dropped, tell);
        EXPECT_TRUE(session.Busy());
        dropped->Asked(1);
        if (c.Then == TThen::Pasted) {
            session.Paste(TSelection::Clipboard, TPasteOrigin::Action);
            EXPECT_EQ(told, std::vector<HRESULT>{E_ABORT}) << "told as soon as it is overtaken";
            clipboard->Asked(1);
            clipboard->Answer({{"pasted", "p"}});
            dropped->Answer({{"dropped/type", "d"}});
            ASSERT_TRUE(host.RunNext());
            ASSERT_TRUE(host.RunNext());
            EXPECT_EQ(rows.names, std::vector<std::string>{"pasted"});
        } else {
            dropped->Answer({{"dropped/type", "d"}}, "", c.Then == TThen::Throws ? TGatedSource::TOutcome::Throws
                                                                               : TGatedSource::TOutcome::Data);
            ASSERT_TRUE(host.RunNext());
            if (c.Then == TThen::Throws) {
                EXPECT_EQ(told, std::vector<HRESULT>{E_FAIL}) << "told before the error is shown";
                EXPECT_TRUE(host.Errors.empty()) << "the box comes in a task of its own, not in the drop's wait";
                ASSERT_TRUE(host.RunNext());
            }
            EXPECT_EQ(host.Errors.size(), c.Then == TThen::Throws ? 1u : 0u) << "a failure is the window's error";
            if (c.Then == TThen::Answered) {
                EXPECT_EQ(rows.names, std::vector<std::string>{"dropped/type"});
                EXPECT_EQ(host.Owner, later ? kDropReadLaterText : "");
                ASSERT_EQ(core.History().Snapshots().size(), 1u);
                EXPECT_EQ(core.History().Snapshots()[0]->Owner, kDropOwner);
            }
            EXPECT_EQ(clipboard->Asked(0).size(), 0u) << "the clipboard is not read for a drop";
        }
        EXPECT_EQ(told, std::vector<HRESULT>{c.Told});
        EXPECT_FALSE(session.Busy());
    }
}

} // namespace

namespace {

// Lists three entries at once, settles the outer two, and leaves the middle
// one waiting until the test lets it go (or the read is cancelled).
class TListingSource : public ISelectionSource {
public:
    TSelectionRead Read(TSelection, TTransferControl& control) override
    {
        TGlobalDataObject* object = TGlobalDataObject::Create();
        TSelectionRead read;
        read.Data.Reset(object);
        for (const char* name : {"first", "stuck", "last"})
            object->AddWaiting(name);
        control.Listed(object);
        for (std::size_t entry : {0u, 2u}) {
            object->Settle(entry, {GlobalFromBytes("abc", 3), S_OK, std::nullopt, std::nullopt, 7ms});
            control.Arrived(entry);
        }
        std::unique_lock lock(FMutex);
        while (!FLetGo && !control.Cancelled)
            FChanged.wait_for(lock, 20ms);
        if (control.Cancelled)
            return {}; // what is left waiting is the session's to settle
        return read;
    }

    void LetGo()
    {
        std::lock_guard lock(FMutex);
        FLetGo = true;
        FChanged.notify_all();
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FLetGo = false;
};

struct TListedRows : IFormatRows {
    std::vector<TFormatRow> rows;
    void ClearRows() override { rows.clear(); }
    void AppendRow(const TFormatRow& row) override { rows.push_back(row); }
    void ReplaceRow(std::size_t index, const TFormatRow& row) override { rows.at(index) = row; }
};

struct TListingSession {
    std::shared_ptr<TListingSource> source = std::make_shared<TListingSource>();
    TListedRows rows;
    TNoDisplay display;
    TMainWindowCore core{rows, display};
    TTestHost host;
    TPasteSession session{source, core, host};

    // Runs the window's tasks until done holds; false when none comes.
    bool RunUntil(const std::function<bool()>& done)
    {
        while (!done())
            if (!host.RunNext())
                return false;
        return true;
    }
};

} // namespace

TEST(PasteSessionListing, RowsComeAtOnceAndEachFillsInAsItsEntryArrives)
{
    TListingSession s;
    s.session.Paste(TSelection::Clipboard, TPasteOrigin::Action);
    ASSERT_TRUE(s.RunUntil([&] { return s.rows.rows.size() == 3 && s.rows.rows[2].Size == "3"; }));
    EXPECT_TRUE(s.session.Busy()) << "listed and partly filled while the read still runs";
    EXPECT_EQ(s.rows.rows[0].Size, "3");
    EXPECT_NE(s.rows.rows[0].Tooltip.find("Took 7 ms"), std::string::npos) << s.rows.rows[0].Tooltip;
    EXPECT_EQ(s.rows.rows[1].Size, "") << "a waiting row's size is not known yet";
    EXPECT_EQ(s.rows.rows[1].Failure, "waiting for its bytes");
    EXPECT_TRUE(s.core.History().Snapshots().empty()) << "kept once the read has ended";

    s.source->LetGo();
    ASSERT_TRUE(s.RunUntil([&] { return !s.session.Busy() && !s.session.Keeping(); }));
    ASSERT_EQ(s.rows.rows.size(), 3u) << "the rows listed are the rows kept, not listed again";
    EXPECT_EQ(s.rows.rows[1].Failure, EntryFailureText(EntryFailureResult(TEntryFailure::Lost)))
        << "what the reader left waiting is settled for it";
    ASSERT_EQ(s.core.History().Snapshots().size(), 1u);
    const TSnapshot& kept = *s.core.History().Snapshots().front();
    EXPECT_EQ(kept.Rows.at(0).Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
        << "hashed off the window's thread, then kept";
}

TEST(PasteSessionListing, CancelledRowsStayAndSayTheirBytesNeverCame)
{
    TListingSession s;
    s.session.Paste(TSelection::Clipboard, TPasteOrigin::Action);
    ASSERT_TRUE(s.RunUntil([&] { return s.rows.rows.size() == 3 && s.rows.rows[2].Size == "3"; }));
    s.session.Cancel();
    ASSERT_TRUE(s.RunUntil([&] { return s.rows.rows[1].Failure != "waiting for its bytes"; }));
    EXPECT_EQ(s.rows.rows[1].Failure, EntryFailureText(EntryFailureResult(TEntryFailure::Cancelled)));
    EXPECT_EQ(s.rows.rows[0].Size, "3") << "what arrived stays listed";
    EXPECT_TRUE(s.core.History().Snapshots().empty()) << "a cancelled read is not kept";
}
