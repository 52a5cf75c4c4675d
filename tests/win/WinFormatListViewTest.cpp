// The format list as a real list-view control: its columns, rows with their
// descriptors, the selection, rows refreshed in place, a list of 100,000
// rows, and columns fitted to their widest text.
#include "WinTestWindow.h"
#include "win/ui/FormatListView.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sends list-view messages to a real control and compares its answers with what TFormatListView
// was given. A fresh host window and list are made for each test; rows go in through the list's
// own methods, while texts, widths and counts are asked of the control's handle. Selecting goes
// the other way: the control is told which row is selected, and Selected must then answer with
// that row's descriptor.
class FormatListViewTest : public ::testing::Test {
protected:
    FormatListViewTest() : Host(CreateTestWindow()), List(Host.Get(), 1, RECT{0, 0, 500, 200}) {}

    // The control writes into the local buffer, which starts zeroed, so a row that is no longer
    // there reads as an empty string. Texts past 255 characters would come back cut.
    std::wstring Cell(int row, int column)
    {
        wchar_t text[256] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(List.Handle(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        return text;
    }
    int Width(int column) { return static_cast<int>(SendMessageW(List.Handle(), LVM_GETCOLUMNWIDTH, column, 0)); }
    void Select(int row)
    {
        LVITEMW item{};
        // Only the bits in stateMask change, so the row's focus stays as it was.
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageW(List.Handle(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }

    // Must stay declared before List: members are built in this order, and List's constructor
    // needs Host's window. Destruction runs in reverse, so the list goes before its parent.
    TWindowHandle Host;
    TFormatListView List;
    // Stand-ins for descriptors: only their addresses travel with the rows.
    char First = 0;
    char Second = 0;
};

TEST_F(FormatListViewTest, IsAReportWithOneSelectableRowAndInertHeaders)
{
    LONG_PTR style = GetWindowLongPtrW(List.Handle(), GWL_STYLE);
    // The view type is a value in a two-bit field, not a flag: LVS_LIST is 3 and contains
    // LVS_REPORT's 1, so the field is masked out and compared whole.
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(style & LVS_SINGLESEL);
    EXPECT_TRUE(style & LVS_SHOWSELALWAYS);
    EXPECT_TRUE(style & LVS_NOSORTHEADER);
    EXPECT_FALSE(style & LVS_EDITLABELS);
    EXPECT_TRUE(SendMessageW(List.Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    HWND header = reinterpret_cast<HWND>(SendMessageW(List.Handle(), LVM_GETHEADER, 0, 0));
    ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 4);
    const wchar_t* names[] = {L"Name", L"TYMED", L"Aspect", L"Size"};
    for (int column = 0; column < 4; ++column) {
        wchar_t text[32] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 32;
        SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, names[column]);
    }
}

TEST_F(FormatListViewTest, RowsKeepTheirTextsAndDescriptorsInOrder)
{
    List.AppendRow({"CF_UNICODETEXT", "HGLOBAL/IStream", "CONTENT", "30", {}, reinterpret_cast<TDropFormatInfo*>(&First)});
    List.AppendRow({"PNG", "HGLOBAL", "ICON", "1234", {}, reinterpret_cast<TDropFormatInfo*>(&Second)});
    EXPECT_EQ(Cell(0, 0), L"CF_UNICODETEXT");
    EXPECT_EQ(Cell(0, 1), L"HGLOBAL/IStream");
    EXPECT_EQ(Cell(1, 2), L"ICON");
    EXPECT_EQ(Cell(1, 3), L"1234");

    TDropFormatInfo* data = nullptr;
    EXPECT_FALSE(List.Selected(data));
    Select(1);
    ASSERT_TRUE(List.Selected(data));
    EXPECT_EQ(data, reinterpret_cast<TDropFormatInfo*>(&Second));

    List.ClearRows();
    EXPECT_EQ(SendMessageW(List.Handle(), LVM_GETITEMCOUNT, 0, 0), 0);
    // The return value is what counts here; data was filled by the earlier successful call.
    EXPECT_FALSE(List.Selected(data));
}

TEST_F(FormatListViewTest, AReplacedRowShowsItsNewTextsAndDescriptor)
{
    List.AppendRow({"CF_UNICODETEXT", "HGLOBAL", "CONTENT", "0", "waiting", reinterpret_cast<TDropFormatInfo*>(&First)});
    List.AppendRow({"PNG", "HGLOBAL", "CONTENT", "4", {}, reinterpret_cast<TDropFormatInfo*>(&Second)});
    Select(0);
    // Row 0 was selected while it carried First's address, so the Selected call below must answer
    // with Second's.
    List.ReplaceRow(0, {"CF_UNICODETEXT", "HGLOBAL", "CONTENT", "30", {}, reinterpret_cast<TDropFormatInfo*>(&Second)});
    // Index 2 is one past the last of two rows. The call must neither add a row nor touch the
    // others, so the count stays 2.
    List.ReplaceRow(2, {"past the rows", "HGLOBAL", "CONTENT", "1", {}});
    EXPECT_EQ(SendMessageW(List.Handle(), LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(Cell(0, 3), L"30");
    EXPECT_EQ(Cell(1, 0), L"PNG");
    TDropFormatInfo* data = nullptr;
    ASSERT_TRUE(List.Selected(data)) << "a refreshed row keeps its selection";
    EXPECT_EQ(data, reinterpret_cast<TDropFormatInfo*>(&Second));
}

TEST_F(FormatListViewTest, ATypedLetterSelectsTheFirstRowItBegins)
{
    List.AppendRow({"CF_UNICODETEXT", "HGLOBAL", "CONTENT", "30", {}, reinterpret_cast<TDropFormatInfo*>(&First)});
    List.AppendRow({"PNG", "HGLOBAL", "CONTENT", "4", {}, reinterpret_cast<TDropFormatInfo*>(&Second)});
    // A lowercase p has to find "PNG", so the match ignores case and passes over row 0. Nothing
    // was selected before, so the selection comes from this keystroke alone.
    SendMessageW(List.Handle(), WM_CHAR, L'p', 1); // lParam: one press
    TDropFormatInfo* data = nullptr;
    ASSERT_TRUE(List.Selected(data));
    EXPECT_EQ(data, reinterpret_cast<TDropFormatInfo*>(&Second));
}

// The control holds no rows of its own: their number and texts are there
// as soon as they are appended, however many there are.
TEST_F(FormatListViewTest, AHundredThousandRowsAreListedAtOnce)
{
    constexpr int kRows = 100000;
    // Texts derive from the index, so row 99999 must read "Format 99999" and "99999". Only that
    // last row carries a descriptor; the others hand over null.
    for (int row = 0; row < kRows; ++row)
        List.AppendRow({"Format " + std::to_string(row), "HGLOBAL", "CONTENT", std::to_string(row), {},
                        row == kRows - 1 ? reinterpret_cast<TDropFormatInfo*>(&Second) : nullptr});
    EXPECT_EQ(SendMessageW(List.Handle(), LVM_GETITEMCOUNT, 0, 0), kRows);
    EXPECT_EQ(Cell(0, 0), L"Format 0");
    EXPECT_EQ(Cell(kRows - 1, 0), L"Format 99999");
    EXPECT_EQ(Cell(kRows - 1, 3), L"99999");
    Select(kRows - 1);
    TDropFormatInfo* data = nullptr;
    ASSERT_TRUE(List.Selected(data));
    EXPECT_EQ(data, reinterpret_cast<TDropFormatInfo*>(&Second));
    // Handles whatever appending and selecting left queued; the row count must come through
    // unchanged.
    PumpMessages();
    EXPECT_EQ(SendMessageW(List.Handle(), LVM_GETITEMCOUNT, 0, 0), kRows);

    List.ClearRows();
    // Messages still queued from the full list are handled only now, after the rows are gone, and
    // must not bring any back.
    PumpMessages();
    EXPECT_EQ(SendMessageW(List.Handle(), LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(Cell(0, 0), L"");
}

// The first rows are measured before the control answers; the rest while
// the window has nothing else to do.
TEST_F(FormatListViewTest, AWideNameFarDownAHundredThousandRowsWidensItsColumnOnceTheWindowIsIdle)
{
    // The width with no rows is the baseline. "F" is narrower than the "Name" header, so only the
    // long text in row 99999 can move the width away from it.
    const int headerWidth = Width(0);
    std::vector<TFormatRow> rows;
    for (int row = 0; row < 100000; ++row)
        rows.push_back({row == 99999 ? "the one format with a long name, last of all" : "F", "HGLOBAL", "CONTENT",
                        "1", {}});
    List.AppendRows(std::move(rows));
    EXPECT_EQ(SendMessageW(List.Handle(), LVM_GETITEMCOUNT, 0, 0), 100000);
    // Checked before any message is pumped: the append itself must not have measured as far as the
    // last row.
    EXPECT_EQ(Width(0), headerWidth);
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps: from
    // 0xFFFFFFF0 to 0x10 is 32 ms. After 30 s the loop gives up and the last check fails.
    while (Width(0) == headerWidth && GetTickCount() - start < 30000) {
        // With no handles to wait for, this sleeps until input, a posted message or a timer
        // arrives, or 50 ms pass, so the loop does not spin.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        PumpMessages();
    }
    EXPECT_GT(Width(0), headerWidth);
}

TEST_F(FormatListViewTest, TextColumnsFitTheirWidestTextAndSizeStaysAt60)
{
    const int nameHeaderWidth = Width(0);
    EXPECT_EQ(Width(3), 60);
    // Both texts are far wider than their headers: the name must widen column 0, while the thirty
    // digits must leave the size column at 60.
    List.AppendRow({"a registered format with a rather long name", "HGLOBAL", "CONTENT",
                    "123456789012345678901234567890", {}});
    const int longNameWidth = Width(0);
    EXPECT_GT(longNameWidth, nameHeaderWidth);
    EXPECT_EQ(Width(3), 60);

    List.AppendRow({"short", "HGLOBAL", "CONTENT", "1", {}});
    EXPECT_EQ(Width(0), longNameWidth) << "a shorter text must not narrow the column";

    // Columns only grow while rows are added; clearing is what brings the name column back to its
    // header's width.
    List.ClearRows();
    EXPECT_EQ(Width(0), nameHeaderWidth);
}

} // namespace
