/*
 * Takes snapshots of inspected entries at one fixed time, then compares them, stores them under a
 * byte budget and formats their texts. A snapshot holds rows, bytes and hashes, unless a marker
 * entry declares the content secret, in which case only rows and sizes remain. Giving up the bytes
 * keeps the hashes, so a comparison still sees a change but no longer its offset. The history
 * relies on this to stay within its budget, stripping old snapshots of their bytes before it
 * forgets them whole.
 */
#include "ExportTestSource.h"
#include "history/History.h"
#include "history/HistoryComparison.h"
#include "history/HistorySetting.h"
#include "history/HistoryTexts.h"
#include "history/SnapshotCompare.h"

#include "bc/BcIniFile.h"
#include "export/Sha256.h"
#include "inspect/EntryFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A fixed time keeps the tests independent of the clock, and its odd 123 milliseconds show whether
// the time text keeps the fraction.
const std::chrono::system_clock::time_point kAt{1'700'000'000'123ms};

TSnapshot SnapshotOf(const std::vector<TNamedBytes>& entries, const std::string& owner = "writer")
{
    // The inspection is destroyed on return, so the snapshot itself has to keep alive whatever
    // bytes it refers to.
    TInspectedSource source(entries);
    return TakeSnapshot(source.inspection.DropFormats(), owner, kAt);
}

std::string Bytes(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(Snapshot, KeepsTimeOwnerRowsBytesAndHashes)
{
    TSnapshot snapshot = SnapshotOf({{"text/plain", "hello"}, {"text/html", "<b>hi</b>"}, {"empty", ""}}, "xclip");
    EXPECT_EQ(SnapshotTimeText(snapshot.Time), "2023-11-14T22:13:20.123Z");
    EXPECT_EQ(snapshot.Owner, "xclip");
    EXPECT_EQ(snapshot.State, TSnapshotBytes::Kept);
    ASSERT_EQ(snapshot.Rows.size(), 3u);
    EXPECT_EQ(snapshot.Rows[0].Name, "text/plain");
    EXPECT_EQ(snapshot.Rows[0].Tymed, "HGLOBAL");
    EXPECT_EQ(snapshot.Rows[1].Size, 9u);
    EXPECT_EQ(Bytes(snapshot.Rows[1].Bytes), "<b>hi</b>");
    EXPECT_EQ(snapshot.Rows[0].Sha256, Sha256Hex("hello", 5));
    EXPECT_EQ(snapshot.Rows[2].Sha256, Sha256Hex("", 0)) << "an empty entry has bytes: none";
    // The total is 5 + 9 + 0 bytes over the three entries.
    EXPECT_EQ(snapshot.TotalSize(), 14u);
}

TEST(Snapshot, AnEntryWithoutBytesHasNoHash)
{
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> data(object);
    object->AddFailed("slow/type", EntryFailureResult(TEntryFailure::TimedOut));
    object->AddBytes("text/plain", "x", 1);
    struct : IFormatRows {
        void ClearRows() override {}
        void AppendRow(const TFormatRow&) override {}
    } rows;
    TFormatInspection inspection(rows);
    inspection.LoadDataObject(data.Get());
    TSnapshot snapshot = TakeSnapshot(inspection.DropFormats(), "", kAt);
    ASSERT_EQ(snapshot.Rows.size(), 2u);
    // The hash is an empty string and not the hash of zero bytes, which keeps a failed fetch apart
    // from an entry that is really empty.
    EXPECT_EQ(snapshot.Rows[0].Sha256, "");
    EXPECT_EQ(snapshot.Rows[0].Failure, "the owner sent nothing before its deadline");
    EXPECT_EQ(snapshot.Rows[1].Sha256, Sha256Hex("x", 1));
}

struct TSecretCase {
    const char* Marker;
    // A std::string, since some values hold zero bytes that a C string would end at.
    std::string Value;
    bool Secret;
};

class SecretMarker : public testing::TestWithParam<TSecretCase> {};

TEST_P(SecretMarker, LeavesRowsAndSizesButNoBytesOrHashes)
{
    const TSecretCase& c = GetParam();
    // The marker is a separate entry after the text, so a secret marker must also strip a row that
    // comes before it.
    TSnapshot snapshot = SnapshotOf({{"text/plain", "hunter2"}, {c.Marker, c.Value}});
    ASSERT_EQ(snapshot.Rows.size(), 2u);
    // Sizes are checked before the branch because they survive in both outcomes.
    EXPECT_EQ(snapshot.Rows[0].Size, 7u);
    EXPECT_EQ(snapshot.Rows[1].Size, c.Value.size());
    if (!c.Secret) {
        EXPECT_EQ(snapshot.State, TSnapshotBytes::Kept);
        EXPECT_EQ(Bytes(snapshot.Rows[0].Bytes), "hunter2");
        EXPECT_FALSE(snapshot.Rows[0].Sha256.empty());
        return;
    }
    EXPECT_EQ(snapshot.State, TSnapshotBytes::Secret);
    EXPECT_TRUE(snapshot.Entries.empty()) << "nothing that holds the bytes is kept";
    for (const TSnapshotRow& row : snapshot.Rows) {
        EXPECT_TRUE(row.Bytes.empty()) << row.Name;
        EXPECT_EQ(row.Sha256, "") << row.Name;
    }
}

// The first marker counts by its presence, whatever its value. The second needs four zero bytes:
// two are too few, and a nonzero first byte means not secret. The third goes by its text, where a
// trailing line break is tolerated. The explicit lengths keep the zero bytes in the literals.
INSTANTIATE_TEST_SUITE_P(
    Markers, SecretMarker,
    testing::Values(TSecretCase{"ExcludeClipboardContentFromMonitorProcessing", "", true},
                    TSecretCase{"ExcludeClipboardContentFromMonitorProcessing", std::string("\1\0\0\0", 4), true},
                    TSecretCase{"CanIncludeInClipboardHistory", std::string(4, '\0'), true},
                    TSecretCase{"CanIncludeInClipboardHistory", std::string("\1\0\0\0", 4), false},
                    TSecretCase{"CanIncludeInClipboardHistory", std::string(2, '\0'), false},
                    TSecretCase{"x-kde-passwordManagerHint", "secret", true},
                    TSecretCase{"x-kde-passwordManagerHint", "secret\n", true},
                    TSecretCase{"x-kde-passwordManagerHint", "public", false}));

struct TCompareCase {
    const char* Title;
    std::vector<TNamedBytes> Older;
    std::vector<TNamedBytes> Newer;
    // name:status[@offset] for each row, in order
    std::vector<std::string> Expected;
};

// Gives "a:changed@3" for a change with a known offset and "b:added" for a row without one.
std::string Describe(const TEntryComparison& row)
{
    std::string text = row.Name + ":" + EntryChangeText(row.Change);
    // This tests whether an offset is present and not its value, so a difference at the first byte
    // still prints "@0".
    if (row.FirstDifference) {
        text += '@';
        text += std::to_string(*row.FirstDifference);
    }
    return text;
}

class CompareSnapshotsCase : public testing::TestWithParam<TCompareCase> {};

TEST_P(CompareSnapshotsCase, ByEntryName)
{
    const TCompareCase& c = GetParam();
    // Each case runs twice on the same two snapshots, first with their bytes and then with only
    // sizes and hashes.
    TInspectedSource older(c.Older);
    TInspectedSource newer(c.Newer);
    TSnapshot a = TakeSnapshot(older.inspection.DropFormats(), "a", kAt);
    TSnapshot b = TakeSnapshot(newer.inspection.DropFormats(), "b", kAt);
    std::vector<std::string> described;
    for (const TEntryComparison& row : CompareSnapshots(a, b))
        described.push_back(Describe(row));
    EXPECT_EQ(described, c.Expected) << c.Title;

    // With the bytes given up the hashes still tell a change, not where.
    a.GiveUpBytes();
    b.GiveUpBytes();
    std::vector<std::string> withoutBytes;
    for (const TEntryComparison& row : CompareSnapshots(a, b))
        withoutBytes.push_back(Describe(row));
    std::vector<std::string> expectedWithout;
    // Cuts "a:changed@3" down to "a:changed". Without an '@', find gives npos and substr keeps the
    // whole text, so "b:added" passes through as it is.
    for (std::string expected : c.Expected)
        expectedWithout.push_back(expected.substr(0, expected.find('@')));
    EXPECT_EQ(withoutBytes, expectedWithout) << c.Title;
}

const std::string kLong(1000, 'q');

std::string ChangedAt(std::size_t offset)
{
    std::string bytes = kLong;
    // The length stays at 1000, so the difference can be found only from the content and not from
    // the size.
    bytes[offset] = 'Q';
    return bytes;
}

// When one side is a prefix of the other, the offset is the shorter length: "abc" against "abcd"
// differs at 3. Rows follow the newer snapshot's order, with a removed entry at its old place
// between its neighbours. Repeated names pair up by occurrence, so a second "a" is added and does
// not count as a change to the first.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CompareSnapshotsCase,
    testing::Values(
        TCompareCase{"same", {{"a", "1"}, {"b", "22"}}, {{"a", "1"}, {"b", "22"}}, {"a:same", "b:same"}},
        TCompareCase{"added", {{"a", "1"}}, {{"a", "1"}, {"b", "22"}}, {"a:same", "b:added"}},
        TCompareCase{"removed", {{"a", "1"}, {"b", "22"}, {"c", "3"}}, {{"a", "1"}, {"c", "3"}},
                     {"a:same", "b:removed", "c:same"}},
        TCompareCase{"removed last", {{"a", "1"}, {"b", "22"}}, {{"a", "1"}}, {"a:same", "b:removed"}},
        TCompareCase{"grown", {{"a", "abc"}}, {{"a", "abcd"}}, {"a:changed@3"}},
        TCompareCase{"shrunk", {{"a", "abcd"}}, {{"a", "ab"}}, {"a:changed@2"}},
        TCompareCase{"emptied", {{"a", "abcd"}}, {{"a", ""}}, {"a:changed@0"}},
        TCompareCase{"first byte", {{"a", kLong}}, {{"a", ChangedAt(0)}}, {"a:changed@0"}},
        TCompareCase{"middle byte", {{"a", kLong}}, {{"a", ChangedAt(500)}}, {"a:changed@500"}},
        TCompareCase{"last byte", {{"a", kLong}}, {{"a", ChangedAt(999)}}, {"a:changed@999"}},
        TCompareCase{"reordered", {{"a", "1"}, {"b", "2"}}, {{"b", "2"}, {"a", "1"}}, {"b:same", "a:same"}},
        TCompareCase{"a second of a name", {{"a", "1"}}, {{"a", "1"}, {"a", "2"}}, {"a:same", "a:added"}}));

TEST(CompareSnapshots, SecretSidesOfTheSameSizeCannotBeTold)
{
    TSnapshot a = SnapshotOf({{"text/plain", "one"}, {"x-kde-passwordManagerHint", "secret"}});
    TSnapshot b = SnapshotOf({{"text/plain", "two"}, {"x-kde-passwordManagerHint", "secret"}});
    TSnapshot c = SnapshotOf({{"text/plain", "three"}, {"x-kde-passwordManagerHint", "secret"}});
    // Both texts are 3 bytes long and neither side has bytes or a hash, so calling them the same
    // would be a guess. Against 5 bytes the size alone proves a change.
    EXPECT_EQ(CompareSnapshots(a, b)[0].Change, TEntryChange::Unknown);
    EXPECT_EQ(CompareSnapshots(a, c)[0].Change, TEntryChange::Changed) << "sizes still tell";
}

TEST(History, KeepsSnapshotsNewestFirst)
{
    THistory history;
    history.Add(SnapshotOf({{"a", "1"}}, "first"));
    history.Add(SnapshotOf({{"a", "2"}}, "second"));
    history.Add(SnapshotOf({{"a", "3"}}, "third"));
    ASSERT_EQ(history.Snapshots().size(), 3u);
    // Index 0 is the snapshot added last, an order the budget tests below rely on too.
    EXPECT_EQ(history.Snapshots()[0]->Owner, "third");
    EXPECT_EQ(history.Snapshots()[2]->Owner, "first");
}

TEST(History, TheOldestGiveUpTheirBytesFirstAndKeepRowsAndHashes)
{
    const std::string payload(10000, 'p');
    TSnapshot one = SnapshotOf({{"a", payload}});
    const std::uint64_t kept = one.Footprint();
    one.GiveUpBytes();
    // The budget is built from measured footprints: room for three snapshots with their bytes and
    // two without. After five additions the two oldest must therefore have been stripped, and none
    // forgotten.
    THistory history(kept * 3 + one.Footprint() * 2);
    for (int n = 0; n < 5; ++n)
        history.Add(SnapshotOf({{"a", payload}}, "owner " + std::to_string(n)));
    const auto& snapshots = history.Snapshots();
    ASSERT_EQ(snapshots.size(), 5u) << "rows alone fit";
    EXPECT_LE(history.Footprint(), history.Budget());
    for (std::size_t at = 0; at < snapshots.size(); ++at) {
        const TSnapshot& snapshot = *snapshots[at];
        EXPECT_EQ(snapshot.State, at < 3 ? TSnapshotBytes::Kept : TSnapshotBytes::GivenUp) << at;
        ASSERT_EQ(snapshot.Rows.size(), 1u);
        EXPECT_EQ(snapshot.Rows[0].Size, payload.size());
        // The hash still matches the full payload after the bytes are gone, so it has to be
        // computed before they are given up.
        EXPECT_EQ(snapshot.Rows[0].Sha256, Sha256Hex(payload.data(), payload.size()));
        EXPECT_EQ(snapshot.Rows[0].Bytes.size(), at < 3 ? payload.size() : 0u);
    }
}

TEST(History, StaysWithinItsBudgetOverAThousandChanges)
{
    const std::uint64_t budget = 2 << 20;
    THistory history(budget);
    std::vector<TNamedBytes> entries;
    // The sizes run from 100 to 1050 bytes, 11500 in all. A budget of 2 MiB holds the payload of
    // at most 182 such snapshots, so a thousand changes force both stripping and forgetting.
    for (int n = 0; n < 20; ++n)
        entries.push_back({"type/" + std::to_string(n), std::string(100 + n * 50, 'x')});
    for (int change = 0; change < 1000; ++change) {
        // Each change touches one entry in turn. The same entry comes round 20 changes later with
        // a value 20 higher, so its byte differs from the one before even after the cast wraps.
        entries[change % 20].bytes[0] = static_cast<char>(change);
        history.Add(SnapshotOf(entries, "owner"));
        ASSERT_LE(history.Footprint(), budget) << "after change " << change;
    }
    // Adding up the footprints afresh catches a running total that drifts as snapshots are
    // stripped or forgotten.
    std::uint64_t counted = 0;
    for (const auto& snapshot : history.Snapshots())
        counted += snapshot->Footprint();
    EXPECT_EQ(counted, history.Footprint());
    EXPECT_EQ(history.Snapshots().front()->State, TSnapshotBytes::Kept);
    EXPECT_EQ(history.Snapshots().back()->State, TSnapshotBytes::GivenUp);
    EXPECT_GT(history.Snapshots().size(), 100u) << "rows outlast bytes";
}

TEST(History, PastWhatRowsAloneTakeTheOldestAreForgotten)
{
    THistory history;
    history.Add(SnapshotOf({{"a", "12345"}}, "older"));
    history.Add(SnapshotOf({{"a", "12345"}}, "newer"));
    // Measures what one snapshot costs without its bytes. As a budget this forces the older
    // snapshot out and strips even the newest.
    TSnapshot rowsOnly = SnapshotOf({{"a", "12345"}});
    rowsOnly.GiveUpBytes();
    history.SetBudget(rowsOnly.Footprint());
    ASSERT_EQ(history.Snapshots().size(), 1u);
    EXPECT_EQ(history.Snapshots()[0]->Owner, "newer");
    EXPECT_EQ(history.Snapshots()[0]->State, TSnapshotBytes::GivenUp);
    // A budget of zero has no room for rows either, so the newest snapshot gets no exemption.
    history.SetBudget(0);
    EXPECT_TRUE(history.Snapshots().empty());
    EXPECT_EQ(history.Footprint(), 0u);
}

TEST(HistorySetting, BudgetInMebibytesDefaulting256)
{
    // With no stored value the default of 256 applies, shifted by 20 bits to turn mebibytes into
    // bytes.
    TMemIniFile settings("");
    EXPECT_EQ(ReadHistoryBudget(settings), std::uint64_t{256} << 20);
    settings.WriteInteger("History", "BudgetMiB", 3);
    EXPECT_EQ(ReadHistoryBudget(settings), std::uint64_t{3} << 20);
    settings.WriteInteger("History", "BudgetMiB", 0);
    // Zero is a valid choice that keeps no history, while a negative number falls back to the
    // default.
    EXPECT_EQ(ReadHistoryBudget(settings), 0u);
    settings.WriteInteger("History", "BudgetMiB", -4);
    EXPECT_EQ(ReadHistoryBudget(settings), std::uint64_t{256} << 20);
}

} // namespace

namespace {

TEST(HistoryComparison, ARemovedEntryIsFoundInTheOlderSnapshotAndTheRestInTheNewer)
{
    auto older = std::make_shared<TSnapshot>(SnapshotOf({{"kept", "1"}, {"gone", "2"}}, "older"));
    auto newer = std::make_shared<TSnapshot>(SnapshotOf({{"kept", "1"}, {"new", "3"}}, "newer"));
    THistoryComparison comparison;
    // The newer snapshot comes first here, the reverse of CompareSnapshots; swapped arguments
    // would turn "gone" into an added entry.
    comparison.Compare(newer, older);
    ASSERT_EQ(comparison.Rows().size(), 3u);
    // The rows are "kept", "gone" and "new". Only "gone" is missing from the newer snapshot, so
    // its bytes can be looked up only in the older one.
    for (std::size_t row = 0; row < comparison.Rows().size(); ++row)
        EXPECT_EQ(comparison.SnapshotOf(row)->Owner,
                  comparison.Rows()[row].Change == TEntryChange::Removed ? "older" : "newer")
            << comparison.Rows()[row].Name;
    // Three rows end at index 2, and an index past them gives null instead of failing.
    EXPECT_EQ(comparison.SnapshotOf(3), nullptr);
}

} // namespace

namespace {

TEST(HistoryTexts, OwnerWithoutTheTooltipsPrefixAndTheFirstDifferenceInHex)
{
    const struct {
        const char* Owner;
        const char* Column;
    } owners[] = {{"Clipboard owner: xclip", "xclip"},
                  {"Clipboard owner: unknown", "unknown"},
                  {"Clipboard held open by notepad.exe", "Clipboard held open by notepad.exe"},
                  {"", ""}};
    for (const auto& c : owners) {
        // Only the exact prefix "Clipboard owner: " is dropped. Other owner texts, the empty one
        // included, reach the column unchanged.
        TSnapshot snapshot;
        snapshot.Owner = c.Owner;
        EXPECT_EQ(SnapshotTexts(snapshot)[1], c.Column) << c.Owner;
    }

    const struct {
        std::optional<std::uint64_t> Offset;
        const char* Text;
    } offsets[] = {{std::nullopt, ""}, {0, "00000000"}, {26, "0000001A"}, {0x123456789AULL, "123456789A"}};
    // A missing offset gives blank text, while offset 0 gives eight zeros. Eight digits are a
    // minimum and not a limit: 26 is padded to 0000001A, and a larger offset keeps all ten of its
    // digits.
    for (const auto& c : offsets) {
        TEntryComparison row;
        row.FirstDifference = c.Offset;
        EXPECT_EQ(ComparisonTexts(row)[4], c.Text);
    }
}

} // namespace
