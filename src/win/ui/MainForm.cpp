#include "win/ui/MainForm.h"

#include "bc/BcIniFileIo.h"
#include "bc/BcSysUtils.h"
#include "core/Utf.h"
#include "history/HistorySetting.h"
#include "serve/ServeSetting.h"
#include "ole/ComRef.h"
#include "win/ui/ActionShortcuts.h"
#include "win/ui/BcHexViewerWin.h"
#include "win/ui/HexViewCommands.h"
#include "win/clipboard/EntryDrag.h"
#include "win/clipboard/ClipboardOwner.h"
#include "win/ui/HelpViewer.h"
#include "win/ui/SaveDialogs.h"
#include "win/ui/VersionInfo.h"
#include "win/clipboard/WinClipboardSource.h"
#include "win/ui/WindowDpi.h"
#include "win/ui/WindowObject.h"
#include "window/FollowClipboard.h"
#include "window/MainActions.h"
#include "window/MainWindowDesign.h"
#include "window/ReadPatience.h"
#include "window/TransferStatus.h"
#include "window/WindowTexts.h"

#include <windowsx.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace {

constexpr wchar_t kFormClass[] = L"TMainForm";

enum TChildId : int { idToolbar = 1, idFormats, idHexView };

// A paste's worker thread has posted tasks.
constexpr UINT WM_POSTED_TASKS = WM_APP + 1;
// While a paste runs: whether to show its progress yet, and what.
constexpr UINT_PTR kTransferTimer = 1;
constexpr UINT kTransferTimerMs = 100;

// Negative sizes become zero; they arise when the window is too short for the panes above the hex
// view.
void MoveChild(HWND child, int left, int top, int width, int height)
{
    MoveWindow(child, left, top, std::max(width, 0), std::max(height, 0), TRUE);
}

} // namespace

// The mutex guards both the queue and the window handle. Post tests the handle and posts its
// message under one lock, so nothing is posted once FormDestroy has cleared it.
struct TMainForm::TPostedTasks {
    std::mutex Mutex;
    std::deque<std::function<void()>> Tasks;
    HWND Window = nullptr; // null once the window is going: tasks are dropped
};

TMainForm::TMainForm(TCustomIniFile& settings) : FDpi(WindowDpi(nullptr)), FSettings(settings)
{
    RegisterWindowClass({.Name = kFormClass,
                         .Procedure = WindowProc,
                         .Background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                         .Icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))});
    // Maximizing is not offered; the frame is sizeable; the window stays on top.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT;
    SIZE frame = FrameSizeFor(Scaled(kClientWidth), Scaled(kClientHeight), style, exStyle, FDpi);
    FHandle = CreateWindowExW(exStyle, kFormClass, WideText(kMainCaption).c_str(), style, Scaled(kDesignLeft),
                              Scaled(kDesignTop), frame.cx, frame.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!FHandle)
        throw std::runtime_error("Cannot create the main window");
    // Opened on a monitor of another DPI than the system's: sized for it.
    if (const int dpi = WindowDpi(FHandle); dpi != FDpi) {
        FDpi = dpi;
        frame = FrameSizeFor(Scaled(kClientWidth), Scaled(kClientHeight), style, exStyle, FDpi);
        SetWindowPos(FHandle, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    KeepInsideWorkArea(FHandle);
    FListHeight = Scaled(kListHeight);

    try {
        CreateComponents(settings);
        FormCreate();
    } catch (...) {
        // No destructor runs for a half-built form: its window must not
        // outlive it.
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
        throw;
    }
}

void TMainForm::CreateComponents(TCustomIniFile& settings)
{
    CreateFormFont();

    // Creation order is tab order: the list, then the hex view.
    const RECT none{};
    tbMain = std::make_unique<TMainToolbar>(FHandle, idToolbar, FDpi);
    CFormats = std::make_unique<TFormatListView>(FHandle, idFormats, none);
    SetWindowSubclass(CFormats->Handle(), FormatsProc, 1, reinterpret_cast<DWORD_PTR>(this));
    hexView = std::make_unique<TBcHexViewerWindow>(FHandle, idHexView, none);
    FHexCommands = std::make_unique<THexViewCommands>(*hexView);
    hexView->SetCommandKeys([this](int key) { return FHexCommands->Key(key); });
    ShowBytesIn(hexView->Viewer());
    Splitter1 = std::make_unique<TSplitter>(FHandle, none, [this](int top) { MoveSplitter(top); });
    Panel1 = CreatePanel(FHandle, none);
    lblInfo = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                              0, 0, 0, 0, Panel1, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetChildFonts();
    Layout();

    FCore = std::make_unique<TMainWindowCore>(*CFormats, static_cast<IFormatDisplay&>(*this));
    FCore->History().SetBudget(ReadHistoryBudget(settings));
    FHistoryWindow = std::make_unique<THistoryWindow>(
        FHandle, FCore->History(), [this](const TSnapshot& snapshot) { ShowSnapshot(snapshot); },
        [this](const TSnapshot& snapshot, const TEntryComparison& entry) { ShowSnapshotEntry(snapshot, entry); });
    FCore->SetHistoryChanged([this] { FHistoryWindow->Refresh(); });
    FCore->ServeLog().SetCapacity(ReadServeLogRows(settings));
    FRequestsWindow = std::make_unique<TRequestsWindow>(FHandle, FCore->ServeLog());
    FServed = std::make_unique<TRenderedClipboardOffer>(FCore->ServeLog());
    FPosted = std::make_shared<TPostedTasks>();
    FPosted->Window = FHandle;
    FPaste = std::make_unique<TPasteSession>(std::make_shared<TWinClipboardSource>(), *FCore,
                                             static_cast<IPasteHost&>(*this));
    FPaste->SetStallDeadline(ReadPatienceSetting(settings));
    FDecodedView = std::make_unique<TDecodedView>(FHandle);
    FollowEntriesIn(FDecodedView->Core());
    FAccelerators = CreateActionAccelerators();

    CPosition = std::make_unique<TMainFormPlacement>(FHandle, settings);
    CPosition->Loaded();
}

TMainForm::~TMainForm()
{
    try {
        FormDestroy();
    } catch (...) {
        Application.HandleException();
    }
    // The placement is saved while the window goes, before the components.
    CPosition->FormDestroying();
    // The view's window is owned by ours: it goes first, with its worker.
    FDecodedView.reset();
    FHistoryWindow.reset();
    FRequestsWindow.reset();
    // What no program asked for is rendered now, so it stays on the clipboard.
    FServed.reset();
    DestroyWindow(FHandle);
}

// A negative height asks for the character height, not the cell's.
void TMainForm::CreateFormFont()
{
    FFont.Reset(CreateFontW(-Scaled(kFontPixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            WideText(kFontName).c_str()));
}

void TMainForm::SetChildFonts()
{
    CFormats->SetDpi(FDpi);
    CFormats->SetFont(FFont.Get());
    for (HWND child : {hexView->Handle(), lblInfo})
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Get()), TRUE);
}

// Moved to a monitor of another DPI: every design number and the font
// follow, in the rectangle the system suggests.
void TMainForm::ChangeDpi(int dpi, LPARAM suggested)
{
    FListHeight = MulDiv(FListHeight, dpi, FDpi);
    FDpi = dpi;
    CreateFormFont();
    tbMain->SetDpi(dpi);
    SetChildFonts();
    MoveToSuggested(FHandle, suggested);
    Layout();
}

int TMainForm::Scaled(int designPixels) const { return ScaledToDpi(designPixels, FDpi); }

void TMainForm::FormCreate()
{
    std::string executable = ExecutablePath();
    Application.SetHelpFile(HelpFileFor(executable));
    {
        TVersionInfo version(WideText(executable));
        std::string caption = CaptionWithVersion(Utf8Text(WindowText(FHandle)), version.FileVersion());
        SetWindowTextW(FHandle, WideText(caption).c_str());
    }
    RegisterDropTarget(FHandle, *this);
    // Always listening: a paste repeated while one runs reads again only if
    // the clipboard changed meanwhile.
    AddClipboardFormatListener(FHandle);
    if (ReadFollowSetting(FSettings))
        SetFollowing(true);
    if (ReadAllMediaSetting(FSettings))
        SetAllMedia(true);
}

// Stops the sources of new work first, then the session, then the core's contents.
void TMainForm::FormDestroy()
{
    RemoveClipboardFormatListener(FHandle);
    KillTimer(FHandle, kTransferTimer);
    {
        // The handle is cleared before the session goes, so a task its worker still posts is
        // dropped rather than queued for a form being destroyed.
        std::lock_guard lock(FPosted->Mutex);
        FPosted->Window = nullptr;
        FPosted->Tasks.clear();
    }
    FPaste.reset();
    FProgress.reset();
    // Cleared after the session is gone, since the session works on this core.
    FCore->clear();
    RevokeDragDrop(FHandle);
}

void TMainForm::Show()
{
    ShowWindow(FHandle, CPosition->FirstShowCommand());
    UpdateWindow(FHandle);
    // With the focus in the list, a paste character typed right away reaches FormatsProc.
    SetFocus(CFormats->Handle());
}

// Sets each button afresh from the action and the current help file, so no other code has to
// announce a change.
void TMainForm::Idle()
{
    for (const TActionInfo& action : kMainActions)
        tbMain->SetEnabled(action.Id, ActionEnabledWhenIdle(action.Id, Application.HelpFile()));
}

// True means the message is used up and must not be dispatched. Windows owned by the form, such as
// the history, are not its children, so their keys pass untouched. Esc is taken only while a paste
// is busy and otherwise goes on to the focused control.
bool TMainForm::PreTranslateMessage(MSG& msg)
{
    if (msg.hwnd != FHandle && !IsChild(FHandle, msg.hwnd))
        return false;
    // Esc cancels a paste under way, wherever the focus is in the window.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && FPaste && FPaste->Busy()) {
        FPaste->Cancel();
        return true;
    }
    // Ctrl+V pastes wherever the focus is in the window.
    if (TranslateAcceleratorW(FHandle, FAccelerators.Get(), &msg))
        return true;
    // GetKeyState is negative while a key is down, so Ctrl+Tab is left alone and Shift+Tab moves
    // backwards.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0)
        return MoveFocus(GetKeyState(VK_SHIFT) < 0);
    return false;
}

bool TMainForm::MoveFocus(bool backwards)
{
    // Not a dialog, so that Enter reaches the list; Tab is done by hand.
    if (HWND next = GetNextDlgTabItem(FHandle, GetFocus(), backwards ? TRUE : FALSE))
        SetFocus(next);
    // Tab counts as used even when the focus did not move, so the control never sees it.
    return true;
}

LRESULT CALLBACK TMainForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* form = WindowObject(window, message, lParam, &TMainForm::FHandle);
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    return GuardedMessage([&] { return form->HandleMessage(message, wParam, lParam); });
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            Layout();
        return 0;
    case WM_COMMAND:
        Execute(LOWORD(wParam));
        return 0;
    case WM_DPICHANGED:
        ChangeDpi(HIWORD(wParam), lParam);
        return 0;
    case WM_NOTIFY:
        return HandleNotify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_ACTIVATE:
        // Back into the window: the focus goes to the list unless a child has it.
        if (CFormats && LOWORD(wParam) != WA_INACTIVE && !IsChild(FHandle, GetFocus()))
            SetFocus(CFormats->Handle());
        return 0;
    case WM_CLOSE:
        Application.Terminate();
        return 0;
    case WM_CLIPBOARDUPDATE:
        if (FPaste)
            FPaste->SelectionChanged(TSelection::Clipboard);
        return 0;
    case WM_POSTED_TASKS:
        RunPostedTasks();
        return 0;
    case WM_TIMER:
        if (wParam == kTransferTimer) {
            ShowTransferStatus();
            return 0;
        }
        return DefWindowProcW(FHandle, message, wParam, lParam);
    case WM_CONTEXTMENU:
        if ((CFormats && reinterpret_cast<HWND>(wParam) == CFormats->Handle()) ||
            (hexView && reinterpret_cast<HWND>(wParam) == hexView->Handle())) {
            ShowListMenu(reinterpret_cast<HWND>(wParam), lParam);
            return 0;
        }
        return DefWindowProcW(FHandle, message, wParam, lParam);
    default:
        return DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

LRESULT TMainForm::HandleNotify(NMHDR& header)
{
    if (tbMain && tbMain->SupplyTooltip(header))
        return 0;
    if (CFormats && header.hwndFrom == CFormats->Handle() && header.code == NM_CUSTOMDRAW)
        return CFormats->CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
    if (CFormats && header.hwndFrom == CFormats->Handle() && header.code == NM_DBLCLK)
        CFormatsDblClick();
    // The list tells once a pressed row has moved past the system's drag distance.
    if (CFormats && header.hwndFrom == CFormats->Handle() && header.code == LVN_BEGINDRAG)
        CFormatsStartDrag();
    return 0;
}

// The form arrives as the subclass's reference data. The hook takes itself off at WM_NCDESTROY,
// the last message the list receives.
LRESULT CALLBACK TMainForm::FormatsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR self)
{
    if (message == WM_CHAR)
        GuardedMessage([&] {
            reinterpret_cast<TMainForm*>(self)->CInfoKeyPress(static_cast<wchar_t>(wParam));
            return 0;
        });
    else if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, FormatsProc, id);
    // The character goes on to the list in every case.
    return DefSubclassProc(window, message, wParam, lParam);
}

void TMainForm::Execute(int command)
{
    switch (command) {
    case cmdPaste: cmdPasteExecute(); break;
    case cmdDisplay: cmdDisplayExecute(); break;
    case cmdAbout: cmdAboutExecute(); break;
    case cmdExit: cmdExitExecute(); break;
    case cmdFollow: cmdFollowExecute(); break;
    case cmdDecodedView: cmdDecodedViewExecute(); break;
    case cmdSave: cmdSaveExecute(); break;
    case cmdSaveAll: cmdSaveAllExecute(); break;
    case cmdOfferSaved: cmdOfferSavedExecute(); break;
    case cmdHistory: FHistoryWindow->ShowBeside(FHandle); break;
    case cmdServeShown: FCore->ServeShown(*FServed); break;
    case cmdRequests: FRequestsWindow->ShowBeside(FHandle); break;
    case cmdAllMedia: SetAllMedia(tbMain->Checked(cmdAllMedia)); break;
    case cmdHelp:
        if (tbMain->Enabled(cmdHelp))
            cmdHelpExecute();
        break;
    default: break;
    }
}

void TMainForm::Layout()
{
    if (!tbMain || !CFormats || !hexView || !Splitter1 || !Panel1)
        return;
    RECT client{};
    GetClientRect(FHandle, &client);
    const int width = client.right;
    tbMain->Resize(width);
    int top = tbMain->Height();
    MoveChild(CFormats->Handle(), 0, top, width, FListHeight);
    top += FListHeight;
    MoveChild(Splitter1->Handle(), 0, top, width, Scaled(kSplitterHeight));
    top += Scaled(kSplitterHeight);
    MoveChild(Panel1, 0, top, width, Scaled(kPanelHeight));
    MoveChild(lblInfo, Scaled(kLabelLeft), Scaled(kLabelTop), Scaled(kLabelWidth), Scaled(kLabelHeight));
    top += Scaled(kPanelHeight);
    MoveChild(hexView->Handle(), 0, top, width, client.bottom - top);
}

void TMainForm::MoveSplitter(int top)
{
    RECT client{};
    GetClientRect(FHandle, &client);
    const int listTop = tbMain->Height();
    const int lowest = Scaled(kMinPaneHeight);
    const int highest = std::max(lowest, static_cast<int>(client.bottom) - listTop - Scaled(kSplitterHeight) -
                                             Scaled(kPanelHeight) - lowest);
    FListHeight = std::clamp(top - listTop, lowest, highest);
    Layout();
}

void TMainForm::CFormatsDblClick()
{
    // Stays null when no row is selected; the core gets the flag and the pointer and decides what
    // to do.
    TDropFormatInfo* data = nullptr;
    bool selected = CFormats->Selected(data);
    FCore->DisplaySelected(selected, data, kDisplayRowAssertLine);
}

void TMainForm::CFormatsStartDrag()
{
    std::vector<TDropFormatInfo*> selected;
    if (TDropFormatInfo* data = nullptr; CFormats->Selected(data) && data)
        selected.push_back(data);
    std::vector<TSavedEntry> entries = FCore->DragEntries(selected);
    FDragging = true;
    try {
        DragEntries(entries, FCore->ServeLog());
    } catch (...) {
        FDragging = false;
        throw;
    }
    FDragging = false;
}

void TMainForm::cmdDisplayExecute()
{
    TDropFormatInfo* data = nullptr;
    bool selected = CFormats->Selected(data);
    FCore->DisplaySelected(selected, data, kDisplayActionAssertLine);
}

void TMainForm::cmdPasteExecute() { FPaste->Paste(TSelection::Clipboard, TPasteOrigin::Action); }

// Called for each character typed in the list, and ignores those that do not mean paste. The
// origin tells the session that the list's key asked for it, not the action.
void TMainForm::CInfoKeyPress(wchar_t key)
{
    if (!IsPasteCharacter(static_cast<char16_t>(key)))
        return;
    FPaste->Paste(TSelection::Clipboard, TPasteOrigin::ListKey);
}

void TMainForm::cmdAboutExecute()
{
    TVersionInfo version(WideText(ExecutablePath()));
    std::string text = AboutText(version.ProductName(), version.FileVersion(), version.LegalCopyright());
    MessageBoxW(FHandle, WideText(text).c_str(), WideText(AboutCaption(version.ProductName())).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

void TMainForm::cmdHelpExecute() { ShowHelpContents(FHandle, Application.HelpFile()); }

void TMainForm::cmdExitExecute()
{
    // Help windows are closed first; then exit takes the same path as the window's close button.
    CloseHelpWindows();
    SendMessageW(FHandle, WM_CLOSE, 0, 0);
}

// The toolbar has already flipped the button.
void TMainForm::cmdFollowExecute() { SetFollowing(tbMain->Checked(cmdFollow)); }

void TMainForm::cmdDecodedViewExecute()
{
    FCore->DisplayMenuRow(FMenuRows);
    FDecodedView->ShowBeside(FHandle);
}

void TMainForm::ShowSnapshot(const TSnapshot& snapshot)
{
    FCore->ShowSnapshot(snapshot);
    // Set after the core's call, because ShowOwner writes to the same tooltip and the last text
    // stays.
    CFormats->SetTooltip(SnapshotTooltip(snapshot));
}

void TMainForm::ShowSnapshotEntry(const TSnapshot& snapshot, const TEntryComparison& entry)
{
    FCore->ShowSnapshotEntry(snapshot, entry.Name, entry.Occurrence);
    CFormats->SetTooltip(SnapshotTooltip(snapshot));
    // The first differing byte, shown and marked.
    if (entry.FirstDifference) {
        hexView->Viewer().ShowOffset(*entry.FirstDifference);
        hexView->Viewer().Select(static_cast<std::int64_t>(*entry.FirstDifference), 1);
    }
}

void TMainForm::cmdSaveExecute()
{
    TWinSaveDialogs dialogs(FHandle);
    FCore->SaveRows(FMenuRows, dialogs, SystemFileIo());
}

void TMainForm::cmdSaveAllExecute()
{
    TWinSaveDialogs dialogs(FHandle);
    ShowNote(FCore->SaveAll(dialogs, SystemFileIo()));
}

void TMainForm::cmdOfferSavedExecute()
{
    TWinSaveDialogs dialogs(FHandle);
    ShowNote(OfferSavedFolder(dialogs, SystemFileIo(), *FServed));
}

void TMainForm::ShowNote(const std::string& note)
{
    if (!note.empty())
        CFormats->SetTooltip(TooltipWithNote(CFormats->Tooltip(), note));
}

// The list's context menu; from the keyboard (Shift+F10) it opens at the
// list, on the selected row. The hex view's adds its copy forms.
void TMainForm::ShowListMenu(HWND source, LPARAM at)
{
    POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    const bool fromKeyboard = at == -1;
    if (fromKeyboard) {
        RECT list{};
        GetWindowRect(source, &list);
        point = {list.left, list.top};
    }
    const bool onList = source == CFormats->Handle();
    TMenuHandle menu(CreatePopupMenu());
    for (TMainAction id : kContextMenuActions) {
        const TActionInfo& action = *FindAction(id);
        UINT checked = action.Checkable && tbMain->Checked(id) ? MF_CHECKED : MF_UNCHECKED;
        AppendMenuW(menu.Get(), MF_STRING | checked, id, WideText(action.Caption).c_str());
    }
    if (!onList)
        FHexCommands->AppendTo(menu.Get());
    TDropFormatInfo* row = nullptr;
    if (onList && (fromKeyboard ? CFormats->Selected(row) : CFormats->RowAt(point, row)) && row)
        FMenuRows = {row};
    const int command = TrackPopupMenu(menu.Get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                       point.x, point.y, 0, FHandle, nullptr);
    struct TClearRows {
        std::vector<TDropFormatInfo*>& Rows;
        ~TClearRows() { Rows.clear(); }
    } clear{FMenuRows};
    // A toggle chosen here has no button that changed its state first.
    if (const TActionInfo* action = FindAction(command); action && action->Checkable)
        tbMain->SetChecked(command, !tbMain->Checked(command));
    if (command != 0 && !FHexCommands->Run(command))
        Execute(command);
}

void TMainForm::SetFollowing(bool following)
{
    // Set even when nothing changes, so the button agrees with the state. The early return below
    // then spares the setting and the session a needless update.
    tbMain->SetChecked(cmdFollow, following);
    if (following == FFollowing)
        return;
    FFollowing = following;
    WriteFollowSetting(FSettings, following);
    FPaste->SetFollowing(following);
}

void TMainForm::SetAllMedia(bool allMedia)
{
    tbMain->SetChecked(cmdAllMedia, allMedia);
    if (allMedia == FPaste->AllMedia())
        return;
    WriteAllMediaSetting(FSettings, allMedia);
    FPaste->SetAllMedia(allMedia);
}

void TMainForm::DropFailed(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (...) {
        Application.HandleException();
    }
}

namespace {

// The drop's data object for the paste's worker, which reads it from an
// apartment of its own; a failure leaves source empty. The window's
// reference is kept until the worker's calls have all returned, and let go
// on the window's thread through post: it is a proxy, and its last release
// calls the dragging program, which may still be stuck in a GetData that a
// cancelled or timed-out read left behind.
HRESULT MarshalledDrop(IDataObject* dataObj, const std::function<void(std::function<void()>)>& post,
                       std::shared_ptr<ISelectionSource>& source)
{
    IStream* marshalled = nullptr;
    HRESULT result = CoMarshalInterThreadInterfaceInStream(IID_IDataObject, dataObj, &marshalled);
    if (FAILED(result))
        return result;
    dataObj->AddRef();
    try {
        source = std::make_shared<TWinClipboardSource>(marshalled, [dataObj, post] {
            // Dropped with the window's tasks when it is gone: then the
            // reference stays to the process's end.
            post([dataObj] { dataObj->Release(); });
        });
    } catch (...) {
        CoReleaseMarshalData(marshalled);
        marshalled->Release();
        dataObj->Release();
        throw;
    }
    return S_OK;
}

} // namespace

// Read by the paste pipeline while Drop waits here, so the window answers
// meanwhile and each entry has a paste's deadline; its errors come back as a
// paste's do. The source's DoDragDrop is held no longer than kDropWaitLimit:
// past it, Drop returns and the rows come when the read ends.
void TMainForm::LoadDataObject(IDataObject* dataObj)
{
    std::shared_ptr<ISelectionSource> source;
    if (FAILED(MarshalledDrop(dataObj, WindowPost(), source))) {
        // Nothing another apartment could read (no object at all): the
        // inspection says so, as it always has.
        FCore->Drop(dataObj);
        return;
    }
    // Shared: a drop overtaken inside the loop (Ctrl+V, Esc, another drop)
    // is told while this frame waits, or after it has returned.
    auto ended = std::make_shared<bool>(false);
    FPaste->DropNow(std::move(source), [ended](HRESULT) { *ended = true; });
    Application.RunUntil([&ended] { return *ended; }, kDropWaitLimit);
}

// Read by the paste pipeline after Drop returns, from the worker's own
// apartment; its errors come back as a paste's do.
void TMainForm::LoadDataObjectLater(IDataObject* dataObj, std::function<void(HRESULT)> ended)
{
    std::shared_ptr<ISelectionSource> source;
    HRESULT result = E_FAIL;
    try {
        result = MarshalledDrop(dataObj, WindowPost(), source);
    } catch (...) {
        ended(E_FAIL);
        throw;
    }
    if (FAILED(result)) {
        ended(result);
        return;
    }
    std::function<void(HRESULT)> tell = ended;
    try {
        FPaste->DropLater(std::move(source), std::move(ended));
    } catch (...) {
        tell(E_FAIL);
        throw;
    }
}

// Called by the progress window, which may ask after the session is gone.
void TMainForm::CancelPaste()
{
    if (FPaste)
        FPaste->Cancel();
}

void TMainForm::Post(std::function<void()> task) { PostTo(*FPosted, std::move(task)); }

void TMainForm::PostTo(TPostedTasks& posted, std::function<void()> task)
{
    std::lock_guard lock(posted.Mutex);
    if (!posted.Window)
        return;
    posted.Tasks.push_back(std::move(task));
    // One message runs every task queued so far.
    if (posted.Tasks.size() == 1)
        PostMessageW(posted.Window, WM_POSTED_TASKS, 0, 0);
}

std::function<void(std::function<void()>)> TMainForm::WindowPost() const
{
    return [posted = FPosted](std::function<void()> task) { PostTo(*posted, std::move(task)); };
}

void TMainForm::RunPostedTasks()
{
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(FPosted->Mutex);
            // Also the normal end for a spare message: a task queued while another runs posts its
            // own, though this loop may already have run it.
            if (FPosted->Tasks.empty())
                return;
            // Moved out so that the lock is released before the task runs. The task can then call
            // Post itself, and a worker does not wait for it.
            task = std::move(FPosted->Tasks.front());
            FPosted->Tasks.pop_front();
        }
        // Each on its own: one task's error box does not drop the next.
        GuardedMessage([&] {
            task();
            return LRESULT{0};
        });
    }
}

void TMainForm::BusyChanged(bool busy)
{
    if (busy) {
        SetTimer(FHandle, kTransferTimer, kTransferTimerMs, nullptr);
        return;
    }
    // The progress window is only hidden and serves the next paste again.
    KillTimer(FHandle, kTransferTimer);
    if (FProgress)
        FProgress->Hide();
}

void TMainForm::ShowTransferStatus()
{
    if (!FPaste->Busy()) {
        KillTimer(FHandle, kTransferTimer);
        return;
    }
    FPaste->RefreshWaiting();
    if (!ShowsTransferStatus(FPaste->Elapsed()))
        return;
    if (!FProgress)
        FProgress = std::make_unique<TTransferProgressWindow>(FHandle, [this] { CancelPaste(); });
    FProgress->Show(TransferStatusText(FPaste->Reading(), FPaste->Progress(), FPaste->ReadingDrop()));
}

void TMainForm::ShowOwner(const std::string& text) { CFormats->SetTooltip(text); }

void TMainForm::SetInfoText(const std::string& text) { SetWindowTextW(lblInfo, WideText(text).c_str()); }

void TMainForm::ShowHexViewNote(const std::string& note)
{
    if (hexView)
        FHexTooltip.Set(hexView->Handle(), note);
}

