#include "win/ui/RequestsWindow.h"

#include "core/Utf.h"
#include "serve/ServeTexts.h"
#include "win/ui/Application.h"
#include "win/ui/ReportList.h"
#include "win/ui/WindowDpi.h"
#include "win/ui/WindowObject.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr wchar_t kRequestsClass[] = L"TRequestsWindow";
constexpr int kDetailsHeight = 110;
constexpr int idRequests = 1;
constexpr int idDetails = 2;
// Requests are served on other threads and windows; the window looks at the log this often.
constexpr UINT kPollMilliseconds = 200;
constexpr UINT_PTR kPollTimer = 1;
// Columns fit their texts while the list is short; past this, fitting
// would read every row on every look at the log.
constexpr std::size_t kFittedRows = 500;

} // namespace

TRequestsWindow::TRequestsWindow(HWND owner, const TServeLog& log) : FLog(log)
{
    RegisterWindowClass({.Name = kRequestsClass,
                         .Procedure = WindowProc,
                         .Background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                         .Icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))});
    FHandle = CreateWindowExW(0, kRequestsClass, WideText(kRequestsCaption).c_str(),
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, kRequestsDesign.Width, kRequestsDesign.Height,
                              owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!FHandle)
        throw std::runtime_error("Cannot create the Requests window");
    FRequests = CreateReportList(FHandle, kRequestColumns, LVS_SINGLESEL, idRequests);
    FDetails = CreateChild(FHandle, L"STATIC", kNoRequestsYet, SS_LEFT | SS_NOPREFIX, idDetails);
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    for (HWND child : {FRequests, FDetails})
        SendMessageW(child, WM_SETFONT, font, TRUE);
    Layout();
}

TRequestsWindow::~TRequestsWindow()
{
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
}

void TRequestsWindow::Refresh()
{
    const TServeLogChange change = FLog.Changes(FSeen, FListed.size());
    if (change.New.empty())
        return;
    const int focused = FocusedRow(FRequests);
    const bool atEnd = FListed.empty() || focused < 0 || static_cast<std::size_t>(focused) + 1 == FListed.size();
    SendMessageW(FRequests, WM_SETREDRAW, FALSE, 0);
    // Rows beyond the log's bound go from the top, as the log lets them go.
    for (std::size_t i = 0; i < change.FellOut; ++i)
        SendMessageW(FRequests, LVM_DELETEITEM, 0, 0);
    FListed.erase(FListed.begin(), FListed.begin() + static_cast<std::ptrdiff_t>(change.FellOut));
    for (const TServeRequest& request : change.New) {
        AppendRow(FRequests, ServeRequestTexts(request));
        FListed.push_back(request);
    }
    if (FListed.size() <= kFittedRows)
        FitColumns(FRequests, kRequestColumns.size());
    // Newest last, followed while the user has not chosen an older row.
    if (atEnd) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        const auto last = static_cast<WPARAM>(FListed.size() - 1);
        SendMessageW(FRequests, LVM_SETITEMSTATE, last, reinterpret_cast<LPARAM>(&item));
        SendMessageW(FRequests, LVM_ENSUREVISIBLE, last, FALSE);
    }
    SendMessageW(FRequests, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(FRequests, nullptr, TRUE);
    ShowChosen();
}

void TRequestsWindow::ShowBeside(HWND mainWindow)
{
    if (!IsWindowVisible(FHandle))
        PlaceBeside(FHandle, kRequestsDesign, mainWindow);
    ShowWindow(FHandle, SW_SHOW);
    SetForegroundWindow(FHandle);
    SetTimer(FHandle, kPollTimer, kPollMilliseconds, nullptr);
    Refresh();
}

LRESULT CALLBACK TRequestsWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TRequestsWindow* view = WindowObject(window, message, lParam, &TRequestsWindow::FHandle);
    if (!view)
        return DefWindowProcW(window, message, wParam, lParam);
    return GuardedMessage([&] { return view->HandleMessage(message, wParam, lParam); });
}

LRESULT TRequestsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_TIMER:
        if (wParam == kPollTimer)
            Refresh();
        return 0;
    case WM_CLOSE:
        KillTimer(FHandle, kPollTimer);
        ShowWindow(FHandle, SW_HIDE);
        return 0;
    case WM_NOTIFY: {
        const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.hwndFrom == FRequests && header.code == LVN_ITEMCHANGED)
            ShowChosen();
        return 0;
    }
    default:
        return DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

void TRequestsWindow::Layout()
{
    RECT client{};
    GetClientRect(FHandle, &client);
    const int details = std::min<int>(kDetailsHeight, client.bottom);
    MoveWindow(FRequests, 0, 0, client.right, client.bottom - details, TRUE);
    MoveWindow(FDetails, 4, client.bottom - details + 4, std::max<int>(0, client.right - 8), std::max(0, details - 8),
               TRUE);
}

void TRequestsWindow::ShowChosen()
{
    const int row = FocusedRow(FRequests);
    if (row >= 0 && static_cast<std::size_t>(row) < FListed.size())
        SetWindowTextW(FDetails, WideText(ServeRequestDetails(FListed[static_cast<std::size_t>(row)])).c_str());
}
