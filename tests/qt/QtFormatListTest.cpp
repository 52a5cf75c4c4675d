// The format list on the xcb platform with a data object of 100,000 entries
// (the list is what is tested, so the test makes the object itself): every
// row listed through the list's model, the first rows' texts, one row
// replaced as when its entry's bytes arrive, and the list cleared.
#include "FormatListRows.h"
#include "QtTestSupport.h"
#include "inspect/FormatInspection.h"
#include "inspect/GlobalDataObject.h"
#include "ole/ComRef.h"
#include "ole/GlobalMemory.h"
#include "qt/ui/FormatList.h"

#include <QBrush>
#include <QCoreApplication>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kEntries = 100000;

// Entry i: CF_TEXT or CF_UNICODETEXT in turn, index i, i % 100 + 1 bytes.
TComRef<TGlobalDataObject> ManyEntries()
{
    TComRef<TGlobalDataObject> object(TGlobalDataObject::Create());
    const std::string bytes(100, 'q');
    for (int i = 0; i < kEntries; ++i) {
        FORMATETC entry{static_cast<CLIPFORMAT>(i % 2 == 0 ? CF_TEXT : CF_UNICODETEXT), nullptr, DVASPECT_CONTENT, i,
                        TYMED_HGLOBAL};
        object->Add(entry, GlobalFromBytes(bytes.data(), static_cast<std::size_t>(i % 100 + 1)));
    }
    return object;
}

QStringList RowTexts(const TFormatList& list, int row)
{
    QStringList texts;
    for (int column = 0; column < list.model()->columnCount(); ++column)
        texts << ListRowText(list, row, column);
    return texts;
}

class QtFormatList : public ::testing::Test {
protected:
    void SetUp() override
    {
        FList.resize(457, 201);
        ShowAt(FList, 100, 100);
    }

    // The application comes before the list.
    struct TApplication {
        TApplication() { EnsureApplication(); }
    } FApplication;
    TFormatList FList;
    TFormatInspection FInspection{FList};
};

TEST_F(QtFormatList, ListsReplacesAndClearsAHundredThousandEntries)
{
    TComRef<TGlobalDataObject> object = ManyEntries();
    QSignalSpy inserted(FList.model(), &QAbstractItemModel::rowsInserted);
    FInspection.LoadDataObject(object.Get());
    QCoreApplication::processEvents();

    ASSERT_EQ(ListRowCount(FList), kEntries);
    EXPECT_EQ(inserted.count(), 1) << "the rows appended in one turn come as one insertion";
    const struct {
        int Row;
        QStringList Texts;
    } rows[] = {
        {0, {"CF_TEXT", "HGLOBAL", "CONTENT", "1"}},
        {1, {"CF_UNICODETEXT", "HGLOBAL", "CONTENT", "2"}},
        {2, {"CF_TEXT", "HGLOBAL", "CONTENT", "3"}},
        {kEntries - 1, {"CF_UNICODETEXT", "HGLOBAL", "CONTENT", "100"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RowTexts(FList, row.Row), row.Texts) << "row " << row.Row;

    FList.scrollToBottom();
    EXPECT_TRUE(FList.viewport()->rect().intersects(ListRowRect(FList, kEntries - 1)));
    SelectListRow(FList, 1);
    EXPECT_EQ(FList.SelectedData(), FInspection.DropFormats()[1].get());

    // The row whose entry's bytes came late: new texts, greyed as failed,
    // and one change told of that row alone, at the end of the turn.
    QSignalSpy changed(FList.model(), &QAbstractItemModel::dataChanged);
    TFormatRow replaced = FormatRowOf(*FInspection.DropFormats()[1]);
    replaced.Data = FInspection.DropFormats()[1].get();
    replaced.Size = "0";
    replaced.Failure = "timed out";
    replaced.Tooltip = "No bytes: timed out";
    FList.ReplaceRow(1, replaced);
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), ListRowIndex(FList, 1, 0));
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), ListRowIndex(FList, 1, 3));
    EXPECT_EQ(RowTexts(FList, 1), QStringList({"CF_UNICODETEXT", "HGLOBAL", "CONTENT", "0"}));
    EXPECT_EQ(ListRowIndex(FList, 1).data(Qt::ToolTipRole).toString(), "No bytes: timed out");
    EXPECT_EQ(ListRowIndex(FList, 1).data(Qt::ForegroundRole).value<QBrush>(),
              FList.palette().brush(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(RowTexts(FList, 0), rows[0].Texts);
    EXPECT_EQ(RowTexts(FList, 2), rows[2].Texts);
    EXPECT_EQ(FList.SelectedData(), FInspection.DropFormats()[1].get()) << "the selection stays on its row";

    // Every row refreshed in one turn, as the waiting rows are each second:
    // one change over them all.
    changed.clear();
    for (int row = 0; row < kEntries; ++row) {
        TFormatRow refreshed = FormatRowOf(*FInspection.DropFormats()[static_cast<std::size_t>(row)]);
        refreshed.Data = FInspection.DropFormats()[static_cast<std::size_t>(row)].get();
        FList.ReplaceRow(static_cast<std::size_t>(row), refreshed);
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), ListRowIndex(FList, 0, 0));
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), ListRowIndex(FList, kEntries - 1, 3));
    EXPECT_EQ(RowTexts(FList, 1), rows[1].Texts);

    FInspection.clear();
    EXPECT_EQ(ListRowCount(FList), 0);
    EXPECT_FALSE(FList.HasSelectedRow());
    EXPECT_TRUE(WaitUntil([&] { return FList.verticalScrollBar()->maximum() == 0; })) << "the view laid out again";
}

// A row replaced in the turn it was appended in reaches the view with its
// new texts.
TEST_F(QtFormatList, ARowReplacedBeforeItIsShownIsShownReplaced)
{
    TFormatRow row;
    row.Name = "text/plain";
    row.Tymed = "HGLOBAL";
    row.Aspect = "CONTENT";
    row.Size = "0";
    FList.AppendRow(row);
    row.Size = "5";
    FList.ReplaceRow(0, row);
    FList.ReplaceRow(1, row);
    QCoreApplication::processEvents();
    ASSERT_EQ(ListRowCount(FList), 1) << "a row past the last is left alone";
    EXPECT_EQ(RowTexts(FList, 0), QStringList({"text/plain", "HGLOBAL", "CONTENT", "5"}));
}

} // namespace
