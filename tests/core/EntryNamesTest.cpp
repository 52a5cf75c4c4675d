// Entries keep the names their owners gave them, however long and however
// many: office suites offer X targets of about 300 characters, and a long
// session, or one hostile owner, offers more names than there are
// registered numbers.
#include "ExportTestSource.h"
#include "OfficeTargetName.h"

#include "ole/GlobalMemory.h"

#include "export/Json.h"
#include "export/SavedIndex.h"
#include "history/Snapshot.h"
#include "window/DragEntries.h"
#include "window/MainWindowCore.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <nlohmann/json.hpp> // the long-name cases read JSON with it; the Windows build has no copy
#endif

#include <functional>
#include <string>
#include <vector>

namespace {

// Stands in for the window's list. Each listing clears the rows first, so rows holds the entries
// of the latest listing and the indexes used in the tests count from there.
struct TRows : IFormatRows {
    std::vector<TFormatRow> rows;
    void ClearRows() override { rows.clear(); }
    void AppendRow(const TFormatRow& row) override { rows.push_back(row); }
};

// Records what each view was last handed, so that a test can tell whether a secret is still held
// by one of them after the list has moved on.
struct TDisplay : IFormatDisplay {
    std::string info;
    std::string bytes;     // what the hex view reads
    std::string following; // what the decoded view is handed
    bool entry = false;
    void SetInfoText(const std::string& text) override { info = text; }
    void EntryNote(const std::string&) override {}
    void ShowBytes(const void* address, std::int64_t size) override
    {
        // A null address means nothing is shown and leaves an empty string. An entry of zero bytes
        // looks the same here, which is why entry is kept apart.
        bytes = address ? std::string(static_cast<const char*>(address), static_cast<std::size_t>(size)) : "";
    }
    void EntryShown(std::shared_ptr<TDropFormatInfo> shown, const std::string&, std::span<const std::uint8_t> b,
                    const std::string&,
                    std::span<const std::shared_ptr<TDropFormatInfo>>) override
    {
        entry = shown != nullptr;
        // Copies the bytes, because a span owns nothing and the entry behind it may be gone by the
        // time a test compares.
        following = std::string(b.begin(), b.end());
    }
};

#ifndef _WIN32
// Windows keeps format names as atoms of at most 255 characters; the
// desktop's names are ours to keep.

const std::string& kOfficeTarget = kOfficeDescriptorTarget;
const std::string kDescriptorBytes = "<descriptor/>";

// The same entry as each reader lists it: X11 with the target's wire type,
// Wayland and Qt's clipboard by its name alone.
struct TShape {
    // Names the shape in the trace of a failed check, since one test runs through all of them.
    const char* what;
    std::function<void(TGlobalDataObject&)> add;
};

const TShape kShapes[] = {
    {"X11", [](TGlobalDataObject& object) {
         // The wire type carries the full target name beside the entry's own, as an X11 reader
         // would know it. The next shape gives no wire type, so the whole name must survive from
         // the call's first argument alone.
         object.AddNamed(kOfficeTarget, GlobalFromBytes(kDescriptorBytes.data(), kDescriptorBytes.size()),
                         TWireType{kOfficeTarget, kOfficeTarget, 8});
     }},
    {"by name", [](TGlobalDataObject& object) {
         object.AddBytes(kOfficeTarget, kDescriptorBytes.data(), kDescriptorBytes.size());
     }},
};

// Where an entry goes, and the name it carries there.
struct TDestination {
    const char* what;
    std::function<std::string(const std::shared_ptr<TDropFormatInfo>&)> name;
};

const TDestination kDestinations[] = {
    {"JSON's wire_name", [](const std::shared_ptr<TDropFormatInfo>& entry) {
         // JsonEntryMembers gives members without the braces around them, so they are added before
         // parsing. A missing wire_name gives an empty string, which fails the comparison with a
         // clear message instead of throwing.
         auto json = nlohmann::json::parse("{" + JsonEntryMembers(*entry) + "}");
         return json.value("wire_name", std::string());
     }},
    {"index.json, read back for --offer", [](const std::shared_ptr<TDropFormatInfo>& entry) {
         // Goes there and back: the entry is written as an index and read again, so a name cut by
         // either the writer or the reader is noticed.
         std::string index = "{\"formats\":[{" + IndexEntryJson(*entry, kDescriptorBytes, "f.bin") + "}]}";
         return ParseSavedIndex(index).at(0).Name;
     }},
    {"a drag", [](const std::shared_ptr<TDropFormatInfo>& entry) {
         std::vector<TSavedEntry> dragged = ChooseDragEntries({entry}, {entry.get()}, nullptr);
         // An empty choice gives an empty name, so the test reports a wrong name and does not
         // index into an empty vector.
         return dragged.empty() ? std::string() : dragged[0].Name;
     }},
    {"History", [](const std::shared_ptr<TDropFormatInfo>& entry) {
         // A snapshot keeps its own rows, so this name is the one the History still has when the
         // entry itself is gone.
         return TakeSnapshot({entry}, "office", {}).Rows.at(0).Name;
     }},
};

TEST(EntryNames, ALongNameIsCutInTheListAloneAndTravelsWholeEverywhereElse)
{
    // Guards the premise: with a name of 255 characters or fewer nothing would be cut, and the
    // checks below would prove nothing.
    ASSERT_GT(kOfficeTarget.size(), 255u);
    for (const TShape& shape : kShapes) {
        SCOPED_TRACE(shape.what);
        TGlobalDataObject* object = TGlobalDataObject::Create();
        // Holds the object for the length of one round, while the plain pointer stays in use for
        // the Add calls that IDataObject does not have.
        TComRef<IDataObject> data(object);
        shape.add(*object);
        TRows rows;
        TFormatInspection inspection(rows);
        inspection.LoadDataObject(data.Get());
        ASSERT_EQ(rows.rows.size(), 1u);
        EXPECT_EQ(rows.rows[0].Name, kOfficeTarget.substr(0, 255)) << "what a 256-character lookup gives";
        auto json = nlohmann::json::parse("{" + JsonEntryMembers(*inspection.DropFormats()[0]) + "}");
        // In JSON "name" repeats the cut text of the row, and the whole name stands in
        // "wire_name", so a reader that needs the exact name must look there first.
        EXPECT_EQ(json["name"], kOfficeTarget.substr(0, 255)) << "the row's text";
        for (const TDestination& destination : kDestinations)
            EXPECT_EQ(destination.name(inspection.DropFormats()[0]), kOfficeTarget) << destination.what;
    }
}

TEST(EntryNames, ANameThatFitsHasNoWireName)
{
    // 255 characters is the longest name that is not cut, so this is the edge at which wire_name
    // must still be absent; one more character would call for it.
    TInspectedSource source({{std::string(255, 'n'), "x"}, {"text/plain", "y"}});
    for (const auto& entry : source.inspection.DropFormats())
        EXPECT_EQ(JsonEntryMembers(*entry).find("wire_name"), std::string::npos) << entry->FormatName();
}

// Compare names rows by their exact names; a snapshot that gave up its
// bytes lists them again by their text.
TEST(EntryNames, ACompareRowFindsItsEntryInASnapshotWithoutBytes)
{
    // FF and FE never occur in UTF-8, so the text shown for this name cannot be the same as its
    // bytes. The second entry's name differs from its row's text in another way, by being cut.
    const std::string notUtf8 = "not-utf8-\xff\xfe";
    TRows rows;
    TDisplay display;
    TMainWindowCore core(rows, display);
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> data(object);
    object->AddNamed(notUtf8, GlobalFromBytes("x", 1), TWireType{notUtf8, "STRING", 8});
    object->AddNamed(kOfficeTarget, GlobalFromBytes("y", 1), TWireType{kOfficeTarget, "STRING", 8});
    core.Paste(data.Get(), TPasteOrigin::Action);
    core.KeepSnapshot("owner");
    TSnapshot& snapshot = *core.History().Snapshots().front();
    // From here the snapshot has its rows but no bytes, so showing an entry has to list it anew
    // and find it by name.
    snapshot.GiveUpBytes(); // as the budget does to older ones

    for (std::size_t at = 0; at < 2; ++at) {
        core.ShowSnapshotEntry(snapshot, snapshot.Rows[at].Name, 0);
        ASSERT_NE(core.Displayed(), nullptr) << at;
        // Compares the entry itself with that of the row at the same place. A match on a similar
        // text or on the wrong row would give another pointer.
        EXPECT_EQ(core.Displayed(), rows.rows[at].Data) << at;
    }
}

// Both numbers are part of the name, so no name comes twice in the whole run: clipboard 2, entry 7
// gives "application/x-qarvel-2-7". Repeated names could share a number and the supply would last
// longer.
std::string NameOfMany(int clipboard, int entry)
{
    return "application/x-qarvel-" + std::to_string(clipboard) + "-" + std::to_string(entry);
}

// Five clipboards of 4,096 names each are more than the 16,384 numbers;
// the History keeps all their rows.
TEST(EntryNames, PastEveryRegisteredNumberRowsKeepTheirNamesAndASecretIsRecognised)
{
    // Four clipboards make 4 x 4,096 = 16,384 names, just the number available. The fifth brings
    // the total to 20,480 and so goes past it.
    constexpr int kClipboards = 5;
    constexpr int kEntries = 4096;
    TRows rows;
    TDisplay display;
    TMainWindowCore core(rows, display);
    for (int clipboard = 0; clipboard < kClipboards; ++clipboard) {
        std::vector<TNamedBytes> entries;
        for (int at = 0; at < kEntries; ++at)
            entries.push_back({NameOfMany(clipboard, at), "b"});
        core.Paste(DataObjectOf(entries).Get(), TPasteOrigin::Action);
        core.KeepSnapshot("owner");
        ASSERT_EQ(rows.rows.size(), static_cast<std::size_t>(kEntries));
        // The last row is checked because it is the one most likely to be listed after the numbers
        // ran out within a clipboard.
        EXPECT_EQ(rows.rows.back().Name, NameOfMany(clipboard, kEntries - 1));
    }
    // Comes after the numbers are used up on purpose: the marker's name must be recognised even
    // then, or the password would be kept like any other text.
    core.Paste(DataObjectOf({{"text/plain", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}}).Get(),
               TPasteOrigin::Action);
    core.KeepSnapshot("password manager");
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[1].Name, "x-kde-passwordManagerHint");

    const auto& snapshots = core.History().Snapshots();
    ASSERT_EQ(snapshots.size(), static_cast<std::size_t>(kClipboards + 1));
    EXPECT_EQ(snapshots.front()->State, TSnapshotBytes::Secret);
    // A secret's row has no hash either, since the hash of a short password could be used to find
    // it by trial.
    EXPECT_EQ(snapshots.front()->Rows[0].Sha256, "");
    for (int clipboard = 0; clipboard < kClipboards; ++clipboard) {
        // The newest snapshot is at the front, with the secret at 0. Clipboard 4 is therefore at 5
        // - 4 = 1 and clipboard 0 at 5, the last.
        const TSnapshot& snapshot = *snapshots[static_cast<std::size_t>(kClipboards - clipboard)];
        ASSERT_EQ(snapshot.Rows.size(), static_cast<std::size_t>(kEntries));
        // Steps of 511 look at nine rows, 0, 511 and so on up to 4,088, which covers the length of
        // the list without comparing each of its names.
        for (int at = 0; at < kEntries; at += 511)
            EXPECT_EQ(snapshot.Rows[static_cast<std::size_t>(at)].Name, NameOfMany(clipboard, at));
    }

    // Listed again from its bytes, and from its rows alone, its numbers
    // long since taken by later names.
    for (bool givenUp : {false, true}) {
        // The round with bytes has to come first, since bytes that were given up do not come back.
        // The last snapshot is the oldest, clipboard 0, hence the 0 in the names expected below.
        if (givenUp)
            snapshots.back()->GiveUpBytes();
        core.ShowSnapshot(*snapshots.back());
        ASSERT_EQ(rows.rows.size(), static_cast<std::size_t>(kEntries));
        for (int at = 0; at < kEntries; at += 511)
            EXPECT_EQ(rows.rows[static_cast<std::size_t>(at)].Name, NameOfMany(0, at)) << "given up: " << givenUp;
    }
}
#endif

// What lists the next clipboard after a secret one on show.
struct TNextListing {
    const char* what;
    std::function<void(TMainWindowCore&)> list;
    const char* shown; // the bytes then on show; empty when none
};

// In four of the five cases nothing may remain on show. When a followed change offers the same
// name again, the view goes on to the new entry's bytes, so "public" must take the place of the
// secret and not stand beside it.
const TNextListing kNextListings[] = {
    {"a paste", [](TMainWindowCore& core) { core.Paste(DataObjectOf({{"text/html", "<p>"}}).Get(), TPasteOrigin::Action); }, ""},
    {"a list key's paste of nothing", [](TMainWindowCore& core) { core.Paste(nullptr, TPasteOrigin::ListKey); }, ""},
    {"a followed change that clears it", [](TMainWindowCore& core) { core.FollowPaste(DataObjectOf({}).Get()); }, ""},
    {"a followed change of the same name",
     [](TMainWindowCore& core) { core.FollowPaste(DataObjectOf({{"text/plain", "public"}}).Get()); }, "public"},
    {"a drop", [](TMainWindowCore& core) { core.Drop(DataObjectOf({{"text/uri-list", "file:///x"}}).Get()); }, ""},
};

// Markers as KDE's and Windows' password managers set them.
const std::vector<TNamedBytes> kSecretMarkers[] = {
    {{"x-kde-passwordManagerHint", "secret"}},
    {{"ExcludeClipboardContentFromMonitorProcessing", ""}},
};

TEST(SecretOnShow, LeavesTheViewsSaveAndDragsWhenTheNextClipboardIsListed)
{
    for (const auto& marker : kSecretMarkers) {
        for (const TNextListing& next : kNextListings) {
            // Two markers and five listings make ten rounds, each with a fresh core, so nothing
            // shown in one round can carry over to the next.
            SCOPED_TRACE(marker[0].name + ", then " + next.what);
            TRows rows;
            TDisplay display;
            TMainWindowCore core(rows, display);
            std::vector<TNamedBytes> secret = {{"text/plain", "hunter2"}};
            // The marker is added after the text, which keeps the password in row 0, the row
            // selected below.
            secret.insert(secret.end(), marker.begin(), marker.end());
            core.Paste(DataObjectOf(secret).Get(), TPasteOrigin::Action);
            core.DisplaySelected(true, rows.rows[0].Data, kDisplayRowAssertLine);
            // Without this the later checks would also pass if the secret had never been shown at
            // all.
            ASSERT_EQ(display.bytes, "hunter2");
            // Taken while the secret is on show, to be compared after the views are emptied: the
            // summary text is meant to outlast the bytes.
            const std::string summary = display.info;

            next.list(core);
            EXPECT_EQ(display.bytes, next.shown) << "the hex view";
            EXPECT_EQ(display.following, next.shown) << "the decoded view";
            // Nothing is selected, so a drag falls back on the entry on show. It is checked
            // separately from the views because it takes its bytes by its own way.
            std::vector<TSavedEntry> dragged = core.DragEntries({});
            EXPECT_EQ(dragged.empty() ? std::string() : dragged[0].Bytes.Get(), next.shown) << "a drag";
            // True when the expected text is empty. For the case that shows "public" an entry is
            // rightly on show, so these checks would not fit it.
            if (*next.shown == 0) {
                EXPECT_EQ(core.Displayed(), nullptr) << "Save has nothing";
                EXPECT_FALSE(display.entry);
                EXPECT_EQ(display.info, summary) << "the summary stays";
            }
        }
    }
}

TEST(SecretOnShow, AMarkerThatComesAfterTheRowsMakesTheEntryOnShowSecret)
{
    TRows rows;
    TDisplay display;
    TMainWindowCore core(rows, display);
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> held(object);
    object->AddBytes("text/plain", "hunter2", 7);
    // Offers the marker's name with its data still to come. The index returned is what ties the
    // later arrival to this entry.
    const std::size_t marker = object->AddWaiting("x-kde-passwordManagerHint");
    core.Paste(object, TPasteOrigin::Action);
    core.DisplaySelected(true, rows.rows[0].Data, kDisplayRowAssertLine);
    ASSERT_EQ(display.bytes, "hunter2");

    // The data is put in the object first and the core told afterwards, so that the core finds the
    // marker settled when it looks. The core must then treat the text as secret although it was
    // listed and shown before the marker's value was known.
    object->Settle(marker, {GlobalFromBytes("secret", 6), S_OK, std::nullopt, std::nullopt, {}});
    core.EntryArrived(object, marker);
    core.Paste(DataObjectOf({{"text/html", "<p>"}}).Get(), TPasteOrigin::Action);
    EXPECT_EQ(display.bytes, "");
    EXPECT_EQ(core.Displayed(), nullptr);
}

TEST(SecretOnShow, AnEntryThatIsNotSecretStaysOnShow)
{
    TRows rows;
    TDisplay display;
    TMainWindowCore core(rows, display);
    core.Paste(DataObjectOf({{"text/plain", "hello"}}).Get(), TPasteOrigin::Action);
    core.DisplaySelected(true, rows.rows[0].Data, kDisplayRowAssertLine);
    core.Paste(DataObjectOf({{"text/html", "<p>"}}).Get(), TPasteOrigin::Action);
    // The counterpart to the tests above: with no marker, a new paste leaves the shown entry
    // alone, so clearing the views on every listing would fail here.
    EXPECT_EQ(display.bytes, "hello");
    ASSERT_NE(core.Displayed(), nullptr);
}

} // namespace
