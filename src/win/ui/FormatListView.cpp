#include "win/ui/FormatListView.h"

#include "core/Utf.h"

#include <commctrl.h>

#include <iterator>

namespace {

// Room for the cell's margins around the text, as the list itself leaves it.
constexpr int kCellPadding = 12;

int TextWidth(HWND list, const std::wstring& text)
{
    return static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void SetItemText(HWND list, int item, int column, std::wstring& wide)
{
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = wide.data();
    SendMessageW(list, LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell));
}

} // namespace

TFormatListView::TFormatListView(HWND parent, int id, const RECT& bounds)
{
    // No LVS_EDITLABELS (captions are not editable), no sorting, and the
    // header does not react to clicks.
    FHandle = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"Formats",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                                  LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                              bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                              parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    int index = 0;
    for (const TFormatColumn& column : kFormatColumns) {
        std::wstring text = WideText(column.Header);
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        header.pszText = text.data();
        header.cx = column.Width;
        header.iSubItem = index;
        SendMessageW(FHandle, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&header));
        ++index;
    }
    FitColumns();
}

void TFormatListView::SetFont(HFONT font)
{
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    FitColumns();
}

void TFormatListView::ClearRows()
{
    SendMessageW(FHandle, LVM_DELETEALLITEMS, 0, 0);
    FitColumns();
}

void TFormatListView::AppendRow(const TFormatRow& row)
{
    std::wstring cells[kFormatColumnCount] = {WideText(row.Name), WideText(row.Tymed), WideText(row.Aspect),
                                                    WideText(row.Size)};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(SendMessageW(FHandle, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = cells[0].data();
    item.lParam = reinterpret_cast<LPARAM>(row.Data);
    int index = static_cast<int>(SendMessageW(FHandle, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (int column = 1; column < kFormatColumnCount; ++column)
        SetItemText(FHandle, index, column, cells[column]);
    for (int column = 0; column < kFormatColumnCount; ++column)
        Widen(column, TextWidth(FHandle, cells[column]));
}

void TFormatListView::ReplaceRow(std::size_t index, const TFormatRow& row)
{
    std::wstring cells[kFormatColumnCount] = {WideText(row.Name), WideText(row.Tymed), WideText(row.Aspect),
                                              WideText(row.Size)};
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = static_cast<int>(index);
    item.lParam = reinterpret_cast<LPARAM>(row.Data);
    if (!SendMessageW(FHandle, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return;
    for (int column = 0; column < kFormatColumnCount; ++column) {
        SetItemText(FHandle, item.iItem, column, cells[column]);
        Widen(column, TextWidth(FHandle, cells[column]));
    }
}

namespace {

TDropFormatInfo* RowData(HWND list, int index)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<TDropFormatInfo*>(item.lParam);
}

} // namespace

bool TFormatListView::RowAt(POINT screen, TDropFormatInfo*& data) const
{
    LVHITTESTINFO hit{};
    hit.pt = screen;
    ScreenToClient(FHandle, &hit.pt);
    const int index = static_cast<int>(SendMessageW(FHandle, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (index < 0 || !(hit.flags & LVHT_ONITEM))
        return false;
    data = RowData(FHandle, index);
    return true;
}

bool TFormatListView::Selected(TDropFormatInfo*& data) const
{
    int index = static_cast<int>(SendMessageW(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (index < 0)
        return false;
    data = RowData(FHandle, index);
    return true;
}

void TFormatListView::FitColumns()
{
    const int rows = static_cast<int>(SendMessageW(FHandle, LVM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < kFormatColumnCount; ++column) {
        FTextWidths[column] = 0;
        if (kFormatColumns[column].Width != 0)
            SendMessageW(FHandle, LVM_SETCOLUMNWIDTH, column, ScaledToDpi(kFormatColumns[column].Width, FDpi));
        Widen(column, TextWidth(FHandle, WideText(kFormatColumns[column].Header)));
        for (int row = 0; row < rows; ++row) {
            wchar_t text[512] = {};
            LVITEMW cell{};
            cell.iSubItem = column;
            cell.pszText = text;
            cell.cchTextMax = static_cast<int>(std::size(text));
            SendMessageW(FHandle, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&cell));
            Widen(column, TextWidth(FHandle, text));
        }
    }
}

void TFormatListView::SetDpi(int dpi)
{
    FDpi = dpi;
    FitColumns();
}

void TFormatListView::Widen(int column, int textWidth)
{
    if (kFormatColumns[column].Width != 0 || textWidth <= FTextWidths[column])
        return;
    FTextWidths[column] = textWidth;
    SendMessageW(FHandle, LVM_SETCOLUMNWIDTH, column, textWidth + ScaledToDpi(kCellPadding, FDpi));
}

LRESULT TFormatListView::CustomDraw(NMLVCUSTOMDRAW& draw) const
{
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const auto* entry = reinterpret_cast<const TDropFormatInfo*>(draw.nmcd.lItemlParam);
        if (entry && !entry->FailureText().empty())
            draw.clrText = GetSysColor(COLOR_GRAYTEXT);
    }
    return CDRF_DODEFAULT;
}

std::string TFormatListView::Tooltip() const { return FTooltip.Text(); }

void TFormatListView::SetTooltip(const std::string& text) { FTooltip.Set(FHandle, text); }
