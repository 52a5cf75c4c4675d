// Which entries a drag out of the list offers, and under which names: the
// selected rows, else the one on show; bytes or nothing.
#include "window/DragEntries.h"

#include "inspect/EntryFailure.h"
#include "inspect/FormatInspection.h"
#include "inspect/GlobalDataObject.h"
#include "ole/ComRef.h"
#include "ole/GlobalMemory.h"

#include <gtest/gtest.h>

namespace {

// A listed entry: its bytes, or why it has none; with a wire target, an
// X11 entry whose exact name is that target.
struct TListed {
    TListed(std::string name, std::string bytes, bool failed = false, std::string wireTarget = {})
        : Name(std::move(name)), Bytes(std::move(bytes)), Failed(failed), WireTarget(std::move(wireTarget))
    {
    }
    std::string Name;
    std::string Bytes;
    bool Failed = false;
    std::string WireTarget;
};

struct TDragCase {
    // Becomes part of the test's name, so it must be unique in the table and free of spaces and
    // punctuation.
    const char* Label;
    std::vector<TListed> Listed;
    // Indexes into Listed, in the order they were selected, which need not be the order of the
    // list.
    std::vector<std::size_t> Selected;
    int Displayed; // row on show; -1 for none
    std::vector<std::pair<std::string, std::string>> Expected;
};

// Discards the rows, because the test reads the entries from the inspection itself.
struct TRows : IFormatRows {
    void ClearRows() override {}
    void AppendRow(const TFormatRow&) override {}
};

class DragEntries : public ::testing::TestWithParam<TDragCase> {};

TEST_P(DragEntries, OffersTheChosenEntriesWithTheirNamesAndBytes)
{
    const TDragCase& param = GetParam();
    TGlobalDataObject* object = TGlobalDataObject::Create();
    // Declared before the inspection, so the data object outlives it. The plain pointer stays in
    // use for the Add calls, which IDataObject does not have.
    TComRef<IDataObject> held(object);
    for (const TListed& listed : param.Listed) {
        // A failed entry carries an error in place of bytes, so that a read which timed out can be
        // told from one that gave an empty block.
        if (listed.Failed)
            object->AddFailed(listed.Name, EntryFailureResult(TEntryFailure::TimedOut));
        else if (!listed.WireTarget.empty())
            object->AddNamed(listed.Name, GlobalFromBytes(listed.Bytes.data(), listed.Bytes.size()),
                             TWireType{listed.WireTarget, "STRING", 8});
        else
            object->AddBytes(listed.Name, listed.Bytes.data(), listed.Bytes.size());
    }
    TRows rows;
    TFormatInspection inspection(rows);
    inspection.LoadDataObject(object);
    // The entries stand in the order they were added, which is what the row numbers in the table
    // refer to.
    const auto& entries = inspection.DropFormats();
    std::vector<TDropFormatInfo*> selected;
    // at() throws for a row that is not in the list, so a slip in the table fails the test instead
    // of reading past the end. The pointers are borrowed and valid only as long as the inspection.
    for (std::size_t row : param.Selected)
        selected.push_back(entries.at(row).get());
    TDropFormatInfo* displayed = param.Displayed < 0 ? nullptr : entries.at(param.Displayed).get();

    std::vector<std::pair<std::string, std::string>> offered;
    for (const TSavedEntry& entry : ChooseDragEntries(entries, selected, displayed)) {
        offered.emplace_back(entry.Name, entry.Bytes);
        EXPECT_EQ(entry.Size, entry.Bytes.size());
        EXPECT_EQ(entry.Media, "HGLOBAL");
        EXPECT_TRUE(entry.Error.empty());
    }
    // Compares the whole list, so an extra entry or a changed order fails as well.
    EXPECT_EQ(offered, param.Expected);
}

// The length is given because the first byte is NUL; without it the string would be empty.
const std::string kBinary("\x00\x01\xFF\x7F", 4);

// Rows {2, 0} come out as a, then c: the order of the list wins over that of the selection. Of two
// entries named "a" only the first is offered, since a name can stand for one set of bytes. An
// entry of zero bytes is offered, but a failed one is not, even when it leaves nothing to drag.
// The X11 entry listed as "odd" goes out under its exact target, with the byte 0xE9 unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, DragEntries,
    ::testing::Values(
        TDragCase{"SelectedRow", {{"text/plain", "a"}, {"image/png", kBinary}}, {1}, -1, {{"image/png", kBinary}}},
        TDragCase{"SelectedWinsOverDisplayed", {{"a", "1"}, {"b", "2"}}, {0}, 1, {{"a", "1"}}},
        TDragCase{"DisplayedWhenNoneSelected", {{"a", "1"}, {"b", "2"}}, {}, 1, {{"b", "2"}}},
        TDragCase{"NothingSelectedOrDisplayed", {{"a", "1"}}, {}, -1, {}},
        TDragCase{"SelectedInListOrder", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, {2, 0}, -1, {{"a", "1"}, {"c", "3"}}},
        TDragCase{"FailedReadLeftOut", {{"a", "1"}, {"late", "", true}}, {0, 1}, -1, {{"a", "1"}}},
        TDragCase{"OnlyAFailedRead", {{"late", "", true}}, {}, 0, {}},
        TDragCase{"EmptyBytesStillOffered", {{"empty", ""}}, {0}, -1, {{"empty", ""}}},
        TDragCase{"SameNameOnceTheFirst", {{"a", "1"}, {"a", "2"}}, {0, 1}, -1, {{"a", "1"}}},
        TDragCase{"X11TargetAsItCame", {{"odd", "x", false, "odd\xE9"}}, {0}, -1, {{"odd\xE9", "x"}}}),
    [](const ::testing::TestParamInfo<TDragCase>& info) { return std::string(info.param.Label); });

} // namespace
