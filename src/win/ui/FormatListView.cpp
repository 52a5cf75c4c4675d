#include "win/ui/FormatListView.h"

#include "core/Utf.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// Room for the cell's margins around the text, as the list itself leaves it.
constexpr int kCellPadding = 12;

// The subclasses' identities on the parent and on the list.
constexpr UINT_PTR kParentSubclass = 0x51465256; // "QFRV"
constexpr UINT_PTR kListSubclass = 0x5146524C;   // "QFRL"

// Posted to the list when rows were appended: the count is told then at
// the latest, and the control repaints.
constexpr UINT WM_SYNC_COUNT = WM_APP + 0x51;

// Rows measured before the control handles one message: a few milliseconds.
constexpr std::size_t kMeasuredAtOnce = 2000;
// The rest are measured on a timer's ticks, which come only once input and
// painting are done: the rows show and the window answers meanwhile.
constexpr UINT_PTR kMeasureTimer = 0x514D; // "QM"

} // namespace

TFormatListView::TFormatListView(HWND parent, int id, const RECT& bounds)
    : FParent(parent), FMeasure(CreateCompatibleDC(nullptr))
{
    // No LVS_EDITLABELS (captions are not editable), no sorting, and the
    // header does not react to clicks.
    FHandle = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"Formats",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                                  LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | LVS_OWNERDATA,
                              bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                              parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SetWindowSubclass(parent, ParentProc, kParentSubclass, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(FHandle, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(this));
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
    SelectFont(reinterpret_cast<HFONT>(SendMessageW(FHandle, WM_GETFONT, 0, 0)));
    FitColumns();
}

TFormatListView::~TFormatListView()
{
    RemoveWindowSubclass(FParent, ParentProc, kParentSubclass);
    RemoveWindowSubclass(FHandle, ListProc, kListSubclass);
}

void TFormatListView::SetFont(HFONT font)
{
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SelectFont(font);
    FitColumns();
}

void TFormatListView::SelectFont(HFONT font)
{
    FFont = font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT);
}

void TFormatListView::ClearRows()
{
    FRows.clear();
    FCountDue = false;
    SendMessageW(FHandle, LVM_DELETEALLITEMS, 0, 0);
    FitColumns();
}

void TFormatListView::AppendRow(const TFormatRow& row)
{
    FRows.push_back(row);
    FCountDue = true;
    SyncLater();
}

void TFormatListView::AppendRows(std::vector<TFormatRow> rows)
{
    if (FRows.empty())
        FRows = std::move(rows);
    else
        FRows.insert(FRows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    FCountDue = true;
    SyncLater();
}

void TFormatListView::ReplaceRow(std::size_t index, const TFormatRow& row)
{
    if (index >= FRows.size())
        return;
    // Rows still waiting are refreshed every second for their tooltips
    // alone: only a changed cell is measured again, and only a row whose
    // cells or grey (its descriptor) changed is drawn again.
    bool drawn = row.Data != FRows[index].Data;
    for (int column = 0; column < kFormatColumnCount; ++column)
        drawn = drawn || CellText(row, column) != CellText(FRows[index], column);
    if (index < FMeasured)
        WidenTo(row, &FRows[index]);
    FRows[index] = row;
    const auto item = static_cast<WPARAM>(index);
    if (drawn)
        SendMessageW(FHandle, LVM_REDRAWITEMS, item, static_cast<LPARAM>(item));
}

void TFormatListView::SyncLater()
{
    if (!FSyncPosted)
        FSyncPosted = PostMessageW(FHandle, WM_SYNC_COUNT, 0, 0) != FALSE;
}

void TFormatListView::Sync()
{
    if (FSyncing)
        return;
    FSyncing = true;
    try {
        const std::size_t end = std::min(FRows.size(), FMeasured + kMeasuredAtOnce);
        for (; FMeasured < end; ++FMeasured)
            WidenTo(FRows[FMeasured]);
    } catch (...) {
        // Without memory for a text the columns stay as wide as they are.
        FMeasured = FRows.size();
    }
    if (FCountDue) {
        FCountDue = false;
        // The selection and the scroll position stay as they are.
        SendMessageW(FHandle, LVM_SETITEMCOUNT, FRows.size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        InvalidateRect(FHandle, nullptr, FALSE);
    }
    FSyncing = false;
    const bool measuring = FMeasured < FRows.size();
    if (measuring != FMeasuring)
        FMeasuring = measuring ? SetTimer(FHandle, kMeasureTimer, USER_TIMER_MINIMUM, nullptr) != 0
                               : !KillTimer(FHandle, kMeasureTimer);
}

LRESULT CALLBACK TFormatListView::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR self)
{
    auto& list = *reinterpret_cast<TFormatListView*>(self);
    // Whatever the control is asked (by us, the user or another process)
    // it answers with every row appended so far.
    if (message == WM_SYNC_COUNT)
        list.FSyncPosted = false;
    list.Sync();
    if (message == WM_SYNC_COUNT || (message == WM_TIMER && wParam == kMeasureTimer))
        return 0;
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, ListProc, kListSubclass);
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK TFormatListView::ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR self)
{
    auto& list = *reinterpret_cast<TFormatListView*>(self);
    if (message == WM_NOTIFY) {
        auto& header = *reinterpret_cast<NMHDR*>(lParam);
        if (header.hwndFrom == list.FHandle && header.code == LVN_GETDISPINFOW) {
            list.DisplayInfo(reinterpret_cast<NMLVDISPINFOW&>(header));
            return 0;
        }
        if (header.hwndFrom == list.FHandle && header.code == LVN_ODFINDITEMW)
            return list.FindItem(reinterpret_cast<NMLVFINDITEMW&>(header));
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, ParentProc, kParentSubclass);
    return DefSubclassProc(window, message, wParam, lParam);
}

const std::string& TFormatListView::CellText(const TFormatRow& row, int column) const
{
    switch (column) {
    case 1: return row.Tymed;
    case 2: return row.Aspect;
    case 3: return row.Size;
    default: return row.Name;
    }
}

void TFormatListView::DisplayInfo(NMLVDISPINFOW& info)
{
    LVITEMW& item = info.item;
    if (!(item.mask & LVIF_TEXT) || item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= FRows.size() ||
        item.iSubItem < 0 || item.iSubItem >= kFormatColumnCount)
        return;
    try {
        FCellText = WideText(CellText(FRows[static_cast<std::size_t>(item.iItem)], item.iSubItem));
    } catch (...) {
        // Without memory for the text the cell stays empty; the window goes on.
        FCellText.clear();
    }
    // The control copies at most cchTextMax characters; a pointer of our own
    // would have to outlive the next request, which this one does.
    if (item.pszText && item.cchTextMax > 0) {
        const std::size_t room = static_cast<std::size_t>(item.cchTextMax) - 1;
        const std::size_t length = std::min(room, FCellText.size());
        std::copy_n(FCellText.data(), length, item.pszText);
        item.pszText[length] = L'\0';
    }
}

int TFormatListView::FindItem(const NMLVFINDITEMW& find) const
{
    if (!(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.lvfi.psz || FRows.empty())
        return -1;
    const std::wstring typed = find.lvfi.psz;
    const std::size_t count = FRows.size();
    const std::size_t start = find.iStart >= 0 && static_cast<std::size_t>(find.iStart) < count
                                  ? static_cast<std::size_t>(find.iStart)
                                  : 0;
    const std::size_t tries = (find.lvfi.flags & LVFI_WRAP) ? count : count - start;
    for (std::size_t step = 0; step < tries; ++step) {
        const std::size_t index = (start + step) % count;
        const std::wstring name = WideText(FRows[index].Name);
        const bool partial = find.lvfi.flags & LVFI_PARTIAL;
        if (name.size() < typed.size() || (!partial && name.size() != typed.size()))
            continue;
        if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name.data(), static_cast<int>(typed.size()),
                           typed.data(), static_cast<int>(typed.size())) == CSTR_EQUAL)
            return static_cast<int>(index);
    }
    return -1;
}

TDropFormatInfo* TFormatListView::RowData(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= FRows.size())
        return nullptr;
    return FRows[static_cast<std::size_t>(index)].Data;
}

bool TFormatListView::RowAt(POINT screen, TDropFormatInfo*& data) const
{
    LVHITTESTINFO hit{};
    hit.pt = screen;
    ScreenToClient(FHandle, &hit.pt);
    const int index = static_cast<int>(SendMessageW(FHandle, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (index < 0 || !(hit.flags & LVHT_ONITEM))
        return false;
    data = RowData(index);
    return true;
}

bool TFormatListView::Selected(TDropFormatInfo*& data) const
{
    int index = static_cast<int>(SendMessageW(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (index < 0)
        return false;
    data = RowData(index);
    return true;
}

int TFormatListView::TextWidth(const std::wstring& text) const
{
    // What LVM_GETSTRINGWIDTHW gives, on a device context of our own: the
    // control would get and release a window DC for every cell.
    // Selected for the call alone: the window's font may be replaced (a new
    // DPI) while this DC lives, and a selected font is never freed.
    TSelectObject font(FMeasure.Get(), FFont);
    SIZE size{};
    if (!FMeasure || !GetTextExtentPoint32W(FMeasure.Get(), text.c_str(), static_cast<int>(text.size()), &size))
        return static_cast<int>(SendMessageW(FHandle, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
    return size.cx;
}

void TFormatListView::WidenTo(const TFormatRow& row, const TFormatRow* before)
{
    for (int column = 0; column < kFormatColumnCount; ++column)
        if (kFormatColumns[column].Width == 0 && (!before || CellText(row, column) != CellText(*before, column)))
            Widen(column, TextWidth(WideText(CellText(row, column))));
}

void TFormatListView::FitColumns()
{
    for (int column = 0; column < kFormatColumnCount; ++column) {
        FTextWidths[column] = 0;
        if (kFormatColumns[column].Width != 0)
            SendMessageW(FHandle, LVM_SETCOLUMNWIDTH, column, ScaledToDpi(kFormatColumns[column].Width, FDpi));
        Widen(column, TextWidth(WideText(kFormatColumns[column].Header)));
    }
    FMeasured = 0;
    if (!FRows.empty())
        SyncLater();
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
        // A virtual list has no item data: the row is found by its index.
        const TDropFormatInfo* entry = RowData(static_cast<int>(draw.nmcd.dwItemSpec));
        if (entry && !entry->FailureText().empty())
            draw.clrText = GetSysColor(COLOR_GRAYTEXT);
    }
    return CDRF_DODEFAULT;
}

std::string TFormatListView::Tooltip() const { return FTooltip.Text(); }

void TFormatListView::SetTooltip(const std::string& text) { FTooltip.Set(FHandle, text); }
