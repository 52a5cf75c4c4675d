#include "win/ui/HistoryWindow.h"

#include "core/Utf.h"
#include "history/HistoryTexts.h"
#include "win/ui/Application.h"
#include "win/ui/ChildWindows.h"
#include "win/ui/WindowDpi.h"
#include "win/ui/ReportList.h"
#include "win/ui/WindowObject.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr wchar_t kHistoryClass[] = L"THistoryWindow";
constexpr int kMargin = 4;
constexpr int idShow = 1;
constexpr int idCompare = 2;
constexpr int idSnapshots = 3;
constexpr int idComparison = 4;

} // namespace

THistoryWindow::THistoryWindow(HWND owner, const THistory& history, TShowSnapshot show, TShowEntry showEntry)
    : FHistory(history), FShow(std::move(show)), FShowEntry(std::move(showEntry))
{
    RegisterWindowClass({.Name = kHistoryClass,
                         .Procedure = WindowProc,
                         .Background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                         .Icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))});
    FHandle = CreateWindowExW(0, kHistoryClass, WideText(kHistoryCaption).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, kHistoryDesign.Width, kHistoryDesign.Height, owner, nullptr, GetModuleHandleW(nullptr),
                              this);
    if (!FHandle)
        throw std::runtime_error("Cannot create the History window");
    FShowButton = CreateChild(FHandle, L"BUTTON", kShowSnapshotCaption, BS_PUSHBUTTON, idShow);
    FCompareButton = CreateChild(FHandle, L"BUTTON", kCompareCaption, BS_PUSHBUTTON, idCompare);
    FSnapshots = CreateReportList(FHandle, kSnapshotColumns, 0, idSnapshots);
    FComparison = CreateReportList(FHandle, kComparisonColumns, LVS_SINGLESEL, idComparison);
    SetDpi(WindowDpi(owner));
    EnableWindow(FCompareButton, FALSE);
}

THistoryWindow::~THistoryWindow()
{
    // Detaches the object first, so that messages sent while the window is destroyed get default
    // handling instead of reaching an object already being torn down.
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
}

void THistoryWindow::Refresh()
{
    if (!IsWindowVisible(FHandle))
        return;
    std::vector<std::shared_ptr<TSnapshot>> selected = Selected();
    const int focused = FocusedRow(FSnapshots);
    const TSnapshot* current =
        focused >= 0 && static_cast<std::size_t>(focused) < FListed.size() ? FListed[focused].get() : nullptr;
    FListed.assign(FHistory.Snapshots().begin(), FHistory.Snapshots().end());
    SendMessageW(FSnapshots, WM_SETREDRAW, FALSE, 0);
    SendMessageW(FSnapshots, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t row = 0; row < FListed.size(); ++row) {
        AppendRow(FSnapshots, SnapshotTexts(*FListed[row]));
        UINT state = 0;
        for (const auto& snapshot : selected)
            if (snapshot == FListed[row])
                state |= LVIS_SELECTED;
        if (FListed[row].get() == current)
            state |= LVIS_FOCUSED;
        if (state) {
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = state;
            SendMessageW(FSnapshots, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
        }
    }
    FitColumns(FSnapshots, kSnapshotColumns.size());
    SendMessageW(FSnapshots, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(FSnapshots, nullptr, TRUE);
}

void THistoryWindow::ShowBeside(HWND mainWindow)
{
    if (!IsWindowVisible(FHandle))
        PlaceBeside(FHandle, kHistoryDesign, mainWindow);
    ShowWindow(FHandle, SW_SHOW);
    SetForegroundWindow(FHandle);
    Refresh();
}

LRESULT CALLBACK THistoryWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    THistoryWindow* view = WindowObject(window, message, lParam, &THistoryWindow::FHandle);
    if (!view)
        return DefWindowProcW(window, message, wParam, lParam);
    return GuardedMessage([&] { return view->HandleMessage(message, wParam, lParam); });
}

LRESULT THistoryWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_CLOSE:
        ShowWindow(FHandle, SW_HIDE);
        return 0;
    case WM_DPICHANGED:
        MoveToSuggested(FHandle, lParam);
        SetDpi(HIWORD(wParam));
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == idShow)
            ShowChosen();
        else if (LOWORD(wParam) == idCompare)
            CompareSelected();
        return 0;
    case WM_NOTIFY: {
        const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.hwndFrom == FSnapshots && header.code == LVN_ITEMACTIVATE)
            ShowChosen();
        else if (header.hwndFrom == FComparison && header.code == LVN_ITEMACTIVATE)
            ShowComparedEntry();
        else if (header.hwndFrom == FSnapshots && header.code == LVN_ITEMCHANGED)
            EnableWindow(FCompareButton, SendMessageW(FSnapshots, LVM_GETSELECTEDCOUNT, 0, 0) == 2);
        return 0;
    }
    default:
        return DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

void THistoryWindow::SetDpi(int dpi)
{
    FDpi = dpi;
    FFont = DialogFontFor(dpi);
    const auto font = reinterpret_cast<WPARAM>(FFont.Get());
    for (HWND child : {FShowButton, FCompareButton, FSnapshots, FComparison})
        SendMessageW(child, WM_SETFONT, font, TRUE);
    FitColumns(FSnapshots, kSnapshotColumns.size());
    FitColumns(FComparison, kComparisonColumns.size());
    Layout();
}

void THistoryWindow::Layout()
{
    RECT client{};
    GetClientRect(FHandle, &client);
    const int margin = ScaledToDpi(kMargin, FDpi);
    const int width = ScaledToDpi(kButtonWidth, FDpi), height = ScaledToDpi(kButtonHeight, FDpi);
    MoveWindow(FShowButton, margin, margin, width, height, TRUE);
    MoveWindow(FCompareButton, 2 * margin + width, margin, width, height, TRUE);
    const int top = 2 * margin + height;
    const int half = std::max(0, static_cast<int>(client.bottom) - top) / 2;
    MoveWindow(FSnapshots, 0, top, client.right, half, TRUE);
    MoveWindow(FComparison, 0, top + half, client.right, std::max(0, static_cast<int>(client.bottom) - top - half),
               TRUE);
}

std::vector<std::shared_ptr<TSnapshot>> THistoryWindow::Selected() const
{
    std::vector<std::shared_ptr<TSnapshot>> result;
    for (std::size_t row = 0; row < FListed.size(); ++row)
        if (IsRowSelected(FSnapshots, static_cast<int>(row)))
            result.push_back(FListed[row]);
    return result;
}

// Serves both the button and activation. It takes the focused row, since several can be selected,
// and does nothing when no row has the focus.
void THistoryWindow::ShowChosen()
{
    const int row = FocusedRow(FSnapshots);
    if (row >= 0 && static_cast<std::size_t>(row) < FListed.size())
        FShow(*FListed[row]);
}

void THistoryWindow::CompareSelected()
{
    std::vector<std::shared_ptr<TSnapshot>> pair = Selected();
    if (pair.size() != 2)
        return;
    // Listed newest first: the lower row is the older.
    FCompared.Compare(pair[0], pair[1]);
    SendMessageW(FComparison, LVM_DELETEALLITEMS, 0, 0);
    for (const TEntryComparison& row : FCompared.Rows())
        AppendRow(FComparison, ComparisonTexts(row));
    FitColumns(FComparison, kComparisonColumns.size());
}

void THistoryWindow::ShowComparedEntry()
{
    // Comparison rows were appended in the order of FCompared.Rows(), so the row number indexes
    // both. The -1 for no focus must be refused before the cast, which would turn it into a huge
    // index. Without a snapshot for the row nothing is shown.
    const int row = FocusedRow(FComparison);
    if (row < 0)
        return;
    if (const TSnapshot* snapshot = FCompared.SnapshotOf(static_cast<std::size_t>(row)))
        FShowEntry(*snapshot, FCompared.Rows()[row]);
}
