/*
 * Feeds fake data objects to a format inspection and to the main window's core, and checks the
 * rows, shown bytes and notes that come out. A load walks the source's enumerator, gets bytes
 * through its answer function and hands rows to a recorder; a row's pointer then picks the entry
 * to display. Many checks concern lifetime: a counting owner on each block a source hands out
 * tells how many descriptors still hold one, and a displayed entry may outlast its list. The rest
 * pin window texts and the sharing of blocks between receivers.
 */
#include "inspect/FormatInspection.h"
#include "inspect/GlobalDataObject.h"
#include "window/MainWindowCore.h"

#include "core/Assertion.h"
#include "FakeDataObject.h"
#include "window/WindowTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>

namespace {

// Keeps the rows as the list would show them. Tests pass a row's Data pointer back to
// DisplaySelected, as a selection in the window would.
struct TRecordingRows : IFormatRows {
    std::vector<TFormatRow> rows;
    int clears = 0;
    void ClearRows() override
    {
        rows.clear();
        ++clears;
    }
    void AppendRow(const TFormatRow& row) override { rows.push_back(row); }
};

struct TRecordingDisplay : IFormatDisplay {
    std::string info;
    const void* address = nullptr;
    // Sizes start at -1, which no shown entry has, so a test can tell that nothing was shown from
    // an empty entry being shown.
    std::int64_t size = -1;
    void SetInfoText(const std::string& text) override { info = text; }
    std::string note;
    void EntryNote(const std::string& text) override { note = text; }
    void ShowBytes(const void* a, std::int64_t s) override
    {
        address = a;
        size = s;
    }
    // What a view beside the hex view (the decoded view) is given.
    std::shared_ptr<TDropFormatInfo> entry;
    const void* entryAddress = nullptr;
    std::int64_t entrySize = -1;
    void EntryShown(std::shared_ptr<TDropFormatInfo> e, const std::string&, std::span<const std::uint8_t> b,
                    const std::string&,
                    std::span<const std::shared_ptr<TDropFormatInfo>>) override
    {
        // The display shares ownership of the entry, so a descriptor stays alive until the next
        // EntryShown replaces it. The bytes are kept as a bare address and size, valid only while
        // something holds the descriptor.
        entry = std::move(e);
        entryAddress = b.data();
        entrySize = static_cast<std::int64_t>(b.size());
    }
};

// A source whose blocks report, through a counting owner, when the
// descriptor holding them lets go.
struct TOwnedBlocksSource {
    TCountingUnknown owner;
    std::vector<HGLOBAL> blocks;
    TFakeDataObject object;
    TFakeEnumerator enumerator;

    TOwnedBlocksSource(std::vector<FORMATETC> entries, int failAfter = -1)
        : enumerator(std::move(entries), failAfter)
    {
        object.enumerator = &enumerator;
        // The answer captures this, and the object points at the enumerator member, so a source
        // must stay at the address where it was built.
        object.answer = [this](const FORMATETC& request, STGMEDIUM& medium) {
            // CF_TEXT gives 1234 bytes and any other format 10, each byte holding the format's
            // number. Size and content therefore both show which entry was read.
            std::string bytes(request.cfFormat == CF_TEXT ? 1234 : 10, static_cast<char>(request.cfFormat));
            blocks.push_back(GlobalFromBytes(bytes));
            medium.tymed = TYMED_HGLOBAL;
            medium.hGlobal = blocks.back();
            // With a release owner set, releasing the medium calls the owner's Release and leaves
            // the block alone. The AddRef below is the reference that this release gives back,
            // which makes the owner's count a count of unreleased media.
            medium.pUnkForRelease = &owner;
            owner.AddRef();
            return S_OK;
        };
    }
    ~TOwnedBlocksSource()
    {
        // Releasing a medium only lowers the owner's count, so the blocks have to be freed here.
        for (HGLOBAL block : blocks)
            GlobalFree(block);
    }
    // References held by descriptors (the source keeps one itself).
    ULONG HeldByDescriptors() const { return owner.refs - 1; }
};

TEST(FormatInspection, ListsEveryEntryInOrderWithItsDescriptor)
{
    // The repeated CF_TEXT entries must stay separate rows, even when format and aspect are both
    // the same. The stream entry is expected with size 0, although this source's answer to a
    // CF_DIB request is a 10-byte block.
    TOwnedBlocksSource source({Entry(CF_TEXT), Entry(CF_DIB, TYMED_ISTREAM),
                               Entry(CF_TEXT, TYMED_HGLOBAL, DVASPECT_ICON), Entry(CF_TEXT)});
    TRecordingRows rows;
    TFormatInspection inspection(rows);
    inspection.LoadDataObject(&source.object);

    ASSERT_EQ(rows.rows.size(), 4u);
    const char* expected[][4] = {
        {"CF_TEXT", "HGLOBAL", "CONTENT", "1234"},
        {"CF_DIB", "IStream", "CONTENT", "0"},
        {"CF_TEXT", "HGLOBAL", "ICON", "1234"},
        {"CF_TEXT", "HGLOBAL", "CONTENT", "1234"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows.rows[i].Name, expected[i][0]) << i;
        EXPECT_EQ(rows.rows[i].Tymed, expected[i][1]) << i;
        EXPECT_EQ(rows.rows[i].Aspect, expected[i][2]) << i;
        EXPECT_EQ(rows.rows[i].Size, expected[i][3]) << i;
        // The row must carry the very descriptor at the same position, since displaying goes by
        // this pointer and not by name or index.
        EXPECT_EQ(rows.rows[i].Data, inspection.DropFormats()[i].get()) << i;
    }
    // Both counts began at 1 for the fake itself, so 1 means that each reference taken during the
    // load was given back.
    EXPECT_EQ(source.enumerator.refs, 1u) << "enumerator released";
    EXPECT_EQ(source.object.refs, 1u) << "data object not kept";
}

TEST(FormatInspection, EndsTheEntriesOnAnyResultButSOk)
{
    // Failing after 3 of 5 entries gives 3 rows from 4 calls to Next, and no failure gives 5 rows
    // from 6 calls, the last answering S_FALSE. The one extra call in each case shows that the
    // loop stops at the first result other than S_OK and does not retry.
    const struct {
        int failAfter;
        std::size_t rows;
    } cases[] = {{0, 0}, {3, 3}, {-1, 5}};
    for (const auto& c : cases) {
        TOwnedBlocksSource source(std::vector<FORMATETC>(5, Entry(CF_TEXT)), c.failAfter);
        TRecordingRows rows;
        TFormatInspection inspection(rows);
        inspection.LoadDataObject(&source.object);
        EXPECT_EQ(rows.rows.size(), c.rows) << c.failAfter;
        EXPECT_EQ(source.enumerator.nextCalls, static_cast<int>(c.rows) + 1) << c.failAfter;
        EXPECT_EQ(source.enumerator.refs, 1u);
    }
}

TEST(FormatInspection, NullObjectOrNoEnumeratorClearsTheOldRows)
{
    TOwnedBlocksSource first({Entry(CF_TEXT)});
    TRecordingRows rows;
    TFormatInspection inspection(rows);
    inspection.LoadDataObject(&first.object);
    ASSERT_EQ(rows.rows.size(), 1u);

    inspection.LoadDataObject(nullptr);
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_TRUE(inspection.DropFormats().empty());

    // Loads a row again so that the next, failing load has something to clear.
    inspection.LoadDataObject(&first.object);
    // Its EnumFormatEtc returns S_OK with a null enumerator, so the result code alone would not
    // reveal the failure.
    TFakeDataObject noEnumerator;
    try {
        inspection.LoadDataObject(&noEnumerator);
        FAIL() << "expected an assertion failure";
    } catch (const EAssertionFailed& failure) {
        // The whole message is compared, so the unit and number in it are fixed values and do not
        // follow the place of the check in the source.
        EXPECT_STREQ(failure.what(), "Assertion failure (Main, line 249)");
    }
    // The old rows are gone even though the load threw, so clearing has to come before the
    // enumerator is checked.
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_TRUE(inspection.DropFormats().empty());
}

TEST(FormatInspection, AnErrorInsideTheLoopKeepsWhatWasBuiltAndReleasesTheEnumerator)
{
    TOwnedBlocksSource source(std::vector<FORMATETC>(4, Entry(CF_TEXT)));
    // The original answer is copied first because the replacement calls it for the fetches that
    // succeed.
    auto fetch = source.object.answer;
    int calls = 0;
    source.object.answer = [&](const FORMATETC& request, STGMEDIUM& medium) -> HRESULT {
        // The third of four fetches throws, so two rows are complete and the other two are never
        // reached.
        if (++calls == 3)
            throw std::runtime_error("source broke");
        return fetch(request, medium);
    };
    TRecordingRows rows;
    TFormatInspection inspection(rows);
    EXPECT_THROW(inspection.LoadDataObject(&source.object), std::runtime_error);
    EXPECT_EQ(rows.rows.size(), 2u);
    // The exception must not skip the enumerator's release.
    EXPECT_EQ(source.enumerator.refs, 1u);
}

TEST(MainWindowCore, DisplayedEntryOutlivesItsRowOthersAreFreed)
{
    TRecordingRows rows;
    TRecordingDisplay display;
    TMainWindowCore logic(rows, display);

    TOwnedBlocksSource first({Entry(CF_TEXT), Entry(CF_OEMTEXT)});
    logic.LoadDataObject(&first.object);
    // One reference for each of the two entries; displaying the first must not fetch it again or
    // copy its block.
    ASSERT_EQ(first.HeldByDescriptors(), 2u);
    logic.DisplaySelected(true, rows.rows[0].Data, kDisplayActionAssertLine);
    EXPECT_EQ(display.info, "CF_TEXT, CONTENT, Size 1234");
    EXPECT_EQ(display.size, 1234);
    const void* shown = display.address;
    EXPECT_EQ(display.entry.get(), rows.rows[0].Data);
    EXPECT_EQ(display.entryAddress, shown);
    EXPECT_EQ(display.entrySize, 1234);

    TOwnedBlocksSource second({Entry(CF_DIB)});
    // The new list drops the CF_OEMTEXT descriptor, while the CF_TEXT one survives through the
    // display alone, which takes the count from 2 to 1.
    logic.LoadDataObject(&second.object);
    EXPECT_EQ(first.HeldByDescriptors(), 1u) << "only the displayed descriptor is kept";
    // Index 1233 is the last of the 1234 bytes, read through the address handed out before the
    // list was replaced.
    EXPECT_EQ(static_cast<const char*>(shown)[1233], static_cast<char>(CF_TEXT)) << "still readable";

    // A weak pointer watches the entry without keeping it alive, which a shared one in the test
    // would do.
    std::weak_ptr<TDropFormatInfo> firstShown = display.entry;
    logic.DisplaySelected(true, rows.rows[0].Data, kDisplayRowAssertLine);
    EXPECT_EQ(display.entry.get(), rows.rows[0].Data);
    EXPECT_TRUE(firstShown.expired()) << "the view let go of the entry it no longer shows";
    EXPECT_EQ(first.HeldByDescriptors(), 0u) << "freed once no longer shown";
    EXPECT_EQ(display.info, "CF_DIB, CONTENT, Size 10");
}

TEST(MainWindowCore, AnUnreadableClipboardKeepsTheListForTheActionAndEmptiesItForTheListKeys)
{
    TOwnedBlocksSource forAction({Entry(CF_TEXT)});
    TOwnedBlocksSource forKey({Entry(CF_TEXT)});
    TRecordingRows rows;
    TRecordingDisplay display;
    TMainWindowCore logic(rows, display);
    // The first pass leaves its row listed, and the second pass's paste replaces it, so both
    // origins start from exactly one row before the null object arrives.
    for (TPasteOrigin origin : {TPasteOrigin::Action, TPasteOrigin::ListKey}) {
        logic.Paste(origin == TPasteOrigin::Action ? &forAction.object : &forKey.object, origin);
        ASSERT_EQ(rows.rows.size(), 1u);
        logic.Paste(nullptr, origin);
        // A null object leaves the list untouched for the action but counts as an empty one for
        // the list key.
        EXPECT_EQ(rows.rows.size(), origin == TPasteOrigin::Action ? 1u : 0u);
    }
}

TEST(MainWindowCore, FollowingKeepsTheEntryOfTheSameNameOnShowWithItsNewBytes)
{
    TRecordingRows rows;
    TRecordingDisplay display;
    TMainWindowCore logic(rows, display);
    // CF_TEXT is the second entry in this list and in the next, each time beside a different first
    // entry. The third list lacks it.
    TOwnedBlocksSource first({Entry(CF_OEMTEXT), Entry(CF_TEXT)});
    logic.FollowPaste(&first.object);
    EXPECT_EQ(display.size, -1) << "nothing was on show, nothing is shown";
    logic.DisplaySelected(true, rows.rows[1].Data, kDisplayRowAssertLine);

    TOwnedBlocksSource second({Entry(CF_DIB), Entry(CF_TEXT)});
    logic.FollowPaste(&second.object);
    ASSERT_NE(logic.Displayed(), nullptr);
    EXPECT_EQ(logic.Displayed(), rows.rows[1].Data) << "the new CF_TEXT row";
    // Neither the CF_OEMTEXT row nor the CF_TEXT entry that was on show may keep its block once
    // the new CF_TEXT entry has taken over.
    EXPECT_EQ(first.HeldByDescriptors(), 0u) << "the old entry is let go";

    TOwnedBlocksSource third({Entry(CF_DIB)});
    logic.FollowPaste(&third.object);
    EXPECT_EQ(logic.Displayed()->FormatName(), "CF_TEXT") << "no such row: the old entry stays on show";
    // The size stays at the old entry's 1234 and does not become the 10 of the CF_DIB row.
    EXPECT_EQ(display.size, 1234);
}

TEST(MainWindowCore, DisplayNeedsASelectedRowWithADescriptor)
{
    TRecordingRows rows;
    TRecordingDisplay display;
    TMainWindowCore logic(rows, display);
    // With nothing selected the null descriptor is not an error: the call returns without an
    // assertion.
    logic.DisplaySelected(false, nullptr, kDisplayRowAssertLine);
    EXPECT_EQ(display.size, -1) << "nothing selected: nothing shown";
    // A selected row without a descriptor does assert, and the failure carries the line passed by
    // the caller, so the two ways of displaying can be told apart.
    for (int line : {kDisplayRowAssertLine, kDisplayActionAssertLine}) {
        try {
            logic.DisplaySelected(true, nullptr, line);
            FAIL();
        } catch (const EAssertionFailed& failure) {
            EXPECT_EQ(failure.Line(), line);
            EXPECT_EQ(failure.Unit(), "Main");
        }
    }
    EXPECT_EQ(display.size, -1);
}

TEST(MainWindowCore, Texts)
{
    EXPECT_EQ(CaptionWithVersion("Qarvel $V", "1.2.3.4"), "Qarvel 1.2.3.4");
    // Only the first $V is replaced, and the next case shows that the match is case-sensitive.
    EXPECT_EQ(CaptionWithVersion("$V and $V", "9"), "9 and $V");
    EXPECT_EQ(CaptionWithVersion("Qarvel $v", "9"), "Qarvel $v");
    EXPECT_EQ(CaptionWithVersion("Qarvel $V", ""), "Qarvel ");
    // Each 32-bit half holds two parts, high word first: 0x00010002 gives 1.2 and 0x00030004 gives
    // 3.4.
    EXPECT_EQ(FileVersionFromFixedInfo(0x00010002, 0x00030004), "1.2.3.4");
    EXPECT_EQ(AboutText("Qarvel", "1.0.0.0", "(c)"), "Qarvel\r\n1.0.0.0\r\n(c)");
    EXPECT_EQ(AboutCaption(""), "About ");
    EXPECT_EQ(HelpFileFor("C:\\Tools\\Qarvel.exe"), "C:\\Tools\\Qarvel.chm");
    // The dot belongs to the directory and not to a file extension, so .chm is appended and the
    // path is not cut at "v1".
    EXPECT_EQ(HelpFileFor("C:\\v1.2\\Qarvel"), "C:\\v1.2\\Qarvel.chm");
    EXPECT_EQ(HelpFileFor("/opt/qarvel/bin/qarvel"), "/opt/qarvel/bin/qarvel.chm");
    EXPECT_EQ(ClipboardOwnerText("notepad.exe"), "Clipboard owner: notepad.exe");
    EXPECT_EQ(ClipboardOwnerText(""), "Clipboard owner: unknown");
    // The code is written as eight upper-case hex digits without a prefix.
    EXPECT_EQ(RegisterDragDropFailedText(0x80040101), "RegisterDragDrop() Failed: Reason 80040101");
    EXPECT_EQ(RegisterDragDropFailedText(0x8000FFFF), "RegisterDragDrop() Failed: Reason 8000FFFF");
    // Control characters stand for a paste here: the one Ctrl+V produces and both line ends. The
    // plain letter v does not.
    for (char16_t c : {u'\x16', u'\n', u'\r'})
        EXPECT_TRUE(IsPasteCharacter(c));
    for (char16_t c : {u'v', u'\x03', u' '})
        EXPECT_FALSE(IsPasteCharacter(c));
}

TEST(GlobalDataObject, SharesEachBlockUntilTheLastReceiverLetsGo)
{
    TGlobalDataObject* object = TGlobalDataObject::Create();
    // The embedded zero byte makes sure that the given length of 3 counts, as a string length
    // would stop at 1.
    object->AddBytes("application/x-qarvel-bytes", "a\0b", 3);
    // An entry without a block is still listed, with a blank medium and size 0.
    object->AddNamed("application/x-qarvel-refused", nullptr);
    TRecordingRows rows;
    TFormatInspection first(rows);
    first.LoadDataObject(object);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0].Name, "application/x-qarvel-bytes");
    EXPECT_EQ(rows.rows[0].Size, "3");
    EXPECT_EQ(rows.rows[1].Tymed, "");
    EXPECT_EQ(rows.rows[1].Size, "0");

    TFormatInspection second(rows);
    second.LoadDataObject(object);
    // The object goes away while both inspections still hold its blocks, so the reads below depend
    // on the blocks having a lifetime of their own.
    object->Release(); // receivers hold no reference to the object itself
    void* firstBytes = nullptr;
    void* secondBytes = nullptr;
    std::int64_t size = 0;
    first.DropFormats()[0]->GetContents(firstBytes, size);
    second.DropFormats()[0]->GetContents(secondBytes, size);
    EXPECT_EQ(firstBytes, secondBytes) << "no copy";

    // Only one of the two receivers lets go, which must not free the block the other one reads.
    first.clear();
    EXPECT_EQ(std::string(static_cast<char*>(secondBytes), 3), std::string("a\0b", 3))
        << "still valid for the other receiver";
}

} // namespace

namespace {

TEST(MainWindowCore, AnEntryANewListLeavesOutSaysWhereItIsFrom)
{
    // Every source outlives the rows and the entries it gave.
    std::list<TOwnedBlocksSource> sources;
    // A list leaves its elements in place as it grows, so the object pointers given out earlier
    // stay valid. The sources could not be moved either, as their answers capture their own
    // address.
    auto source = [&](UINT format) -> IDataObject* {
        return &sources.emplace_back(std::vector<FORMATETC>{Entry(format)}).object;
    };
    TRecordingRows rows;
    TRecordingDisplay display;
    TMainWindowCore logic(rows, display);
    logic.Paste(source(CF_TEXT), TPasteOrigin::Action);
    logic.DisplaySelected(true, rows.rows[0].Data, kDisplayActionAssertLine);
    EXPECT_EQ(display.note, "");

    const struct {
        const char* What;
        std::function<void(IDataObject*)> List;
        const char* Origin;
    } cases[] = {
        {"a paste", [&](IDataObject* o) { logic.Paste(o, TPasteOrigin::Action); }, "the paste at "},
        {"a drop", [&](IDataObject* o) { logic.Drop(o); }, "the paste at "},
    };
    // Nothing is displayed again inside the loop, so the CF_TEXT entry from the first paste stays
    // on show through both cases.
    for (const auto& c : cases) {
        display.note.clear();
        c.List(source(CF_DIB));
        // The time between the two fixed parts varies from run to run, so the start and the end of
        // the note are checked separately.
        EXPECT_TRUE(display.note.starts_with("\"CF_TEXT\" is shown from " + std::string(c.Origin))) << c.What << ": " << display.note;
        EXPECT_TRUE(display.note.ends_with(" and is no longer listed.")) << c.What;
    }

    // Displayed from a drop, then left out by a paste: the drop is named.
    logic.Drop(source(CF_OEMTEXT));
    logic.DisplaySelected(true, rows.rows[0].Data, kDisplayActionAssertLine);
    display.note.clear();
    logic.Paste(source(CF_DIB), TPasteOrigin::Action);
    EXPECT_TRUE(display.note.starts_with("\"CF_OEMTEXT\" is shown from the drop at ")) << display.note;

    // A followed change that lists the same name shows the new entry: no note.
    display.note.clear();
    // The CF_OEMTEXT entry from the drop is still on show at this point, which is what lets the
    // followed list match it by name.
    logic.FollowPaste(source(CF_OEMTEXT));
    EXPECT_EQ(display.note, "");
    EXPECT_EQ(display.entry.get(), rows.rows[0].Data);
}

TEST(WindowTexts, ANoteGoesUnderTheOwnerInPlaceOfAnEarlierOne)
{
    // The second case has a note already, and the new one replaces it instead of adding a third
    // line. Without owner text the note stands alone, with no leading line break.
    const struct {
        const char* Tooltip;
        const char* Note;
        const char* Expected;
    } cases[] = {
        {"Clipboard owner: xclip", "Saved.", "Clipboard owner: xclip\nSaved."},
        {"Clipboard owner: xclip\nSaved.", "Offered.", "Clipboard owner: xclip\nOffered."},
        {"", "Saved.", "Saved."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TooltipWithNote(c.Tooltip, c.Note), c.Expected) << c.Tooltip;
    EXPECT_EQ(EmptySelectionText(true), "The primary selection is empty: it offers no formats.");
}

} // namespace
