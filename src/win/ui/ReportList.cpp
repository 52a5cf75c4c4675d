#include "win/ui/ReportList.h"

namespace {

constexpr int kColumnWidth = 100;

} // namespace

HWND CreateChild(HWND parent, const wchar_t* className, const std::string& text, DWORD style, int id, DWORD exStyle)
{
    return CreateWindowExW(exStyle, className, WideText(text).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | style,
                           0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

HWND CreateReportList(HWND parent, const char* const* columns, std::size_t count, DWORD style, int id)
{
    HWND list = CreateChild(parent, WC_LISTVIEWW, "", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | style, id,
                            WS_EX_CLIENTEDGE);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (std::size_t index = 0; index < count; ++index) {
        std::wstring text = WideText(columns[index]);
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        header.pszText = text.data();
        header.cx = kColumnWidth;
        header.iSubItem = static_cast<int>(index);
        SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&header));
    }
    return list;
}

void AppendRow(HWND list, const std::string* texts, std::size_t count)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    std::wstring first = WideText(texts[0]);
    item.pszText = first.data();
    const int index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (std::size_t column = 1; column < count; ++column) {
        std::wstring text = WideText(texts[column]);
        LVITEMW cell{};
        cell.iSubItem = static_cast<int>(column);
        cell.pszText = text.data();
        SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&cell));
    }
}

bool IsRowSelected(HWND list, int row)
{
    return SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED;
}

int FocusedRow(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED)); }

void FitColumns(HWND list, std::size_t columns)
{
    for (std::size_t column = 0; column < columns; ++column)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE_USEHEADER);
}
