// Looks into a running Qarvel from outside, for the program tests: reads
// the list's rows, the summary, the shown bytes and the placement, and
// selects rows or sends commands. One command per run; prints to stdout.
#include "RemoteMemory.h"
#include "ShownBytesQuery.h"
#include "window/MainActions.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// The window QARVEL_PROBE_WINDOW names (a handle as "windows" prints it),
// where two programs run; else the only one.
HWND MainWindow()
{
    if (const char* chosen = std::getenv("QARVEL_PROBE_WINDOW"); chosen && *chosen)
        return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(chosen, nullptr, 10)));
    return FindWindowW(L"TMainForm", nullptr);
}

// Every Qarvel window's handle, one a line.
int Windows()
{
    for (HWND window = FindWindowW(L"TMainForm", nullptr); window;
         window = FindWindowExW(nullptr, window, L"TMainForm", nullptr))
        std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    return 0;
}

HWND Child(HWND parent, const wchar_t* className) { return FindWindowExW(parent, nullptr, className, nullptr); }
HWND FormatList() { return Child(MainWindow(), WC_LISTVIEWW); }
HWND HexView() { return Child(MainWindow(), L"TBcHexViewer"); }
HWND Toolbar() { return Child(MainWindow(), TOOLBARCLASSNAMEW); }
HWND DecodedView() { return FindWindowW(L"TDecodedView", nullptr); }
HWND HistoryWindow() { return FindWindowW(L"THistoryWindow", nullptr); }
HWND SnapshotList() { return Child(HistoryWindow(), WC_LISTVIEWW); }
// The Requests window of the main window the probe looks at: every Qarvel has one.
HWND RequestList()
{
    for (HWND window = FindWindowW(L"TRequestsWindow", nullptr); window;
         window = FindWindowExW(nullptr, window, L"TRequestsWindow", nullptr))
        if (GetWindow(window, GW_OWNER) == MainWindow())
            return Child(window, WC_LISTVIEWW);
    return nullptr;
}
HWND SummaryLabel() { return Child(Child(MainWindow(), L"QarvelPanel"), L"STATIC"); }

void PrintUtf8(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    std::fputs(utf8.c_str(), stdout);
}

std::wstring WindowText(HWND window)
{
    wchar_t text[1024] = {};
    // WM_GETTEXT is carried across processes, unlike the list-view messages.
    SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    return text;
}

int RowCount() { return static_cast<int>(SendMessageW(FormatList(), LVM_GETITEMCOUNT, 0, 0)); }

void PrintCentre(HWND window, RECT bounds)
{
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&bounds), 2);
    std::printf("%ld %ld\n", (bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
}

// The decoded view's caption, then its text; nothing while it is hidden.
int Decoded()
{
    HWND view = DecodedView();
    if (!view || !IsWindowVisible(view))
        return 1;
    HWND text = Child(view, L"EDIT");
    auto length = static_cast<std::size_t>(SendMessageW(text, WM_GETTEXTLENGTH, 0, 0));
    std::wstring body(length + 1, L'\0');
    SendMessageW(text, WM_GETTEXT, body.size(), reinterpret_cast<LPARAM>(body.data()));
    body.resize(length);
    PrintUtf8(WindowText(view) + L"\n" + body + L"\n");
    return 0;
}

// On screen: the main window's right edge, the decoded view's left and
// right edges, the main window's left edge.
int ViewEdges()
{
    RECT main{}, view{};
    GetWindowRect(MainWindow(), &main);
    GetWindowRect(DecodedView(), &view);
    std::printf("%ld %ld %ld %ld\n", main.right, view.left, view.right, main.left);
    return 0;
}

// A side window against the main window: "FRAME MAINFRAME WORKAREA OWNED ABOVE",
// rectangles as left,top,right,bottom.
int SideWindow(const std::wstring& which)
{
    HWND main = MainWindow();
    HWND side = which == L"history" ? HistoryWindow() : DecodedView();
    if (!side || !IsWindowVisible(side)) {
        std::puts("not shown");
        return 1;
    }
    RECT frame{}, mainFrame{};
    GetWindowRect(side, &frame);
    GetWindowRect(main, &mainFrame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor);
    bool above = false;
    for (HWND over = GetWindow(main, GW_HWNDPREV); over; over = GetWindow(over, GW_HWNDPREV))
        above = above || over == side;
    auto print = [](const RECT& r) { std::printf("%ld,%ld,%ld,%ld ", r.left, r.top, r.right, r.bottom); };
    print(frame);
    print(mainFrame);
    print(monitor.rcWork);
    std::printf("%s %s\n", GetWindow(side, GW_OWNER) == main ? "owned" : "unowned", above ? "above" : "below");
    return 0;
}

int ClientSize()
{
    RECT client{};
    GetClientRect(MainWindow(), &client);
    std::printf("%ld %ld\n", client.right, client.bottom);
    return 0;
}

int Wait()
{
    for (int tries = 0; tries < 300; ++tries) {
        HWND main = MainWindow();
        if (main && IsWindowVisible(main))
            return 0;
        Sleep(50);
    }
    std::puts("no visible Qarvel window");
    return 1;
}

// One row, its cells separated by tabs.
void PrintRow(HWND list, int row, int columns = 4)
{
    for (int column = 0; column < columns; ++column) {
        if (column)
            std::fputs("\t", stdout);
        PrintUtf8(CellText(list, row, column));
    }
    std::fputs("\n", stdout);
}

int Rows()
{
    HWND list = FormatList();
    for (int row = 0; row < RowCount(); ++row)
        PrintRow(list, row);
    return 0;
}

// One row, as rows prints it.
int Row(int row)
{
    if (row < 0 || row >= RowCount())
        return 1;
    PrintRow(FormatList(), row);
    return 0;
}

// How long the window's thread takes to handle a message posted to the
// list (a sent one proves nothing: it is answered even from inside a
// blocking OLE call). Prints milliseconds, or "none" after 10 s.
int PostPing()
{
    HWND list = FormatList();
    const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
    const DWORD start = GetTickCount();
    PostMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width + 7, 0));
    while (SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) != width + 7) {
        if (GetTickCount() - start > 10000) {
            std::puts("none");
            return 1;
        }
        Sleep(5);
    }
    std::printf("%lu\n", static_cast<unsigned long>(GetTickCount() - start));
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
    return 0;
}

// The text of the paste's progress window, or "none" while it is hidden.
int Progress()
{
    HWND window = FindWindowW(L"TTransferProgress", nullptr);
    if (!window || !IsWindowVisible(window)) {
        std::puts("none");
        return 0;
    }
    PrintUtf8(WindowText(FindWindowExW(window, nullptr, L"STATIC", nullptr)) + L"\n");
    return 0;
}

int Select(int row, HWND list = FormatList())
{
    TRemoteMemory remote(list, sizeof(LVITEMW));
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    remote.Write(0, &item, sizeof item);
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(remote.Address()));
    return 0;
}

int RowPoint(int row)
{
    HWND list = FormatList();
    TRemoteMemory remote(list, sizeof(RECT));
    RECT bounds{LVIR_LABEL, 0, 0, 0};
    remote.Write(0, &bounds, sizeof bounds);
    if (!SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote.Address())))
        return 1;
    remote.Read(0, &bounds, sizeof bounds);
    PrintCentre(list, bounds);
    return 0;
}

int CommandId(const std::wstring& name)
{
    struct {
        const wchar_t* name;
        int id;
    } const kCommands[] = {{L"paste", cmdPaste}, {L"display", cmdDisplay}, {L"about", cmdAbout},
                           {L"help", cmdHelp},   {L"exit", cmdExit},       {L"follow", cmdFollow},
                           {L"history", cmdHistory}, {L"serve", cmdServeShown}, {L"requests", cmdRequests},
                           {L"decodedview", cmdDecodedView}};
    for (const auto& command : kCommands)
        if (name == command.name)
            return command.id;
    throw std::runtime_error("unknown command");
}

int ButtonPoint(const std::wstring& name)
{
    int command = CommandId(name);
    HWND toolbar = Toolbar();
    TRemoteMemory remote(toolbar, sizeof(RECT));
    if (!SendMessageW(toolbar, TB_GETRECT, command, reinterpret_cast<LPARAM>(remote.Address())))
        return 1;
    RECT bounds{};
    remote.Read(0, &bounds, sizeof bounds);
    PrintCentre(toolbar, bounds);
    return 0;
}

HWND Control(const std::wstring& which)
{
    if (which == L"hex")
        return HexView();
    if (which == L"label")
        return SummaryLabel();
    if (which == L"toolbar")
        return Toolbar();
    return FormatList();
}

// Where a control is, in the main window's client coordinates: left top width height.
int Bounds(const std::wstring& which)
{
    HWND control = Control(which);
    RECT bounds{};
    GetWindowRect(control, &bounds);
    MapWindowPoints(nullptr, MainWindow(), reinterpret_cast<POINT*>(&bounds), 2);
    std::printf("%ld %ld %ld %ld\n", bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    return 0;
}

int ControlPoint(const std::wstring& which)
{
    HWND control = Control(which);
    RECT bounds{};
    GetClientRect(control, &bounds);
    PrintCentre(control, bounds);
    return 0;
}

int Focus()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(MainWindow(), nullptr), &info);
    std::puts(info.hwndFocus == FormatList() ? "list" : info.hwndFocus == HexView() ? "hex" : "other");
    return 0;
}

int Shown()
{
    HWND main = MainWindow();
    UINT message = RegisterWindowMessageW(kShownBytesMessageName);
    auto* address = reinterpret_cast<const void*>(SendMessageW(main, message, sbAddress, 0));
    auto size = static_cast<std::size_t>(SendMessageW(main, message, sbSize, 0));
    std::printf("%zu ", size);
    if (!address) {
        std::puts("none");
        return 0;
    }
    for (unsigned char byte : ReadOtherProcess(main, address, size))
        std::printf("%02x", byte);
    std::puts("");
    return 0;
}

int HexLine()
{
    std::printf("%ld\n", static_cast<long>(SendMessageW(MainWindow(), RegisterWindowMessageW(kShownBytesMessageName),
                                                        sbCurrentLine, 0)));
    return 0;
}

// Puts the decoded view's caret at the start of line N of its text and
// presses Enter there, as a user choosing that line does.
int ChooseDecodedLine(int line)
{
    HWND text = Child(DecodedView(), L"EDIT");
    auto at = SendMessageW(text, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    if (at < 0)
        return 1;
    SendMessageW(text, EM_SETSEL, static_cast<WPARAM>(at), at);
    SendMessageW(text, WM_KEYDOWN, VK_RETURN, 0);
    return 0;
}

// Clicks the decoded view's wrap toggle; prints whether its text wraps now.
int ToggleDecodedWrap()
{
    HWND view = DecodedView();
    SendMessageW(Child(view, L"BUTTON"), BM_CLICK, 0, 0);
    LONG_PTR style = GetWindowLongPtrW(Child(view, L"EDIT"), GWL_STYLE);
    std::puts(style & ES_AUTOHSCROLL ? "nowrap" : "wrap");
    return 0;
}

int Placement()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(MainWindow(), &placement);
    const RECT& r = placement.rcNormalPosition;
    std::printf("%u %ld %ld %ld %ld\n", placement.showCmd, r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
}

int Command(const std::wstring& name)
{
    PostMessageW(MainWindow(), WM_COMMAND, CommandId(name), 0);
    return 0;
}

BOOL CALLBACK PrintChildText(HWND child, LPARAM)
{
    std::wstring text = WindowText(child);
    if (!text.empty()) {
        PrintUtf8(text);
        std::fputs("\n", stdout);
    }
    return TRUE;
}

// Waits up to 5 s for a top-level window titled title.
HWND WaitForWindow(const std::wstring& title)
{
    HWND window = nullptr;
    for (int tries = 0; tries < 100 && !window; ++tries) {
        window = FindWindowW(nullptr, title.c_str());
        if (!window)
            Sleep(50);
    }
    return window;
}

// The texts of a top-level window whose title is title, and of its children.
int Dialog(const std::wstring& title)
{
    HWND dialog = WaitForWindow(title);
    if (!dialog)
        return 1;
    EnumChildWindows(dialog, PrintChildText, 0);
    return 0;
}

// Answers the program's own save dialog as a user would: prints the file
// name the dialog proposes, types the file name into it and presses its OK
// button. A path ending in '\\' keeps the proposed name in that folder.
int ChooseFile(const std::wstring& title, const std::wstring& path)
{
    HWND dialog = WaitForWindow(title);
    if (!dialog)
        return 1;
    // cmb13 is the file name box of the Explorer-style dialog, edt1 of the old one.
    int box = GetDlgItem(dialog, 0x47C) ? 0x47C : 0x480;
    wchar_t proposed[MAX_PATH] = {};
    GetDlgItemTextW(dialog, box, proposed, MAX_PATH);
    PrintUtf8(std::wstring(proposed) + L"\n");
    std::wstring chosen = !path.empty() && path.back() == L'\\' ? path + proposed : path;
    if (!SetDlgItemTextW(dialog, box, chosen.c_str()))
        return 1;
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    return 0;
}

// Answers the program's folder dialog: selects the folder, presses OK. The
// path must live in the program's process for BFFM_SETSELECTIONW.
int ChooseFolder(const std::wstring& title, const std::wstring& path)
{
    HWND dialog = WaitForWindow(title);
    if (!dialog)
        return 1;
    std::size_t bytes = (path.size() + 1) * sizeof(wchar_t);
    TRemoteMemory remote(dialog, bytes);
    remote.Write(0, path.c_str(), bytes);
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(remote.Address()));
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    return 0;
}

int CloseDialog(const std::wstring& title)
{
    HWND dialog = FindWindowW(nullptr, title.c_str());
    if (!dialog)
        return 1;
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    return 0;
}

// Calls `visit` with each tooltip window of Qarvel's process until it
// answers true.
template <typename TVisit>
bool ForEachQarvelTooltip(TVisit visit)
{
    DWORD qarvel = 0;
    GetWindowThreadProcessId(MainWindow(), &qarvel);
    for (HWND tip = nullptr; (tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr));) {
        DWORD process = 0;
        GetWindowThreadProcessId(tip, &process);
        if (process == qarvel && visit(tip))
            return true;
    }
    return false;
}

// "yes" while any of Qarvel's tooltips is on the screen (it may cover what
// a click aims at).
int TooltipShown()
{
    std::puts(ForEachQarvelTooltip([](HWND tip) { return IsWindowVisible(tip) != FALSE; }) ? "yes" : "no");
    return 0;
}

// The text of the list's tooltip: the tooltip window of Qarvel's process
// that has the list as its tool.
int ListTooltip()
{
    HWND list = FormatList();
    bool found = ForEachQarvelTooltip([&](HWND tip) {
        constexpr std::size_t kChars = 256;
        TRemoteMemory remote(list, sizeof(TTTOOLINFOW) + kChars * sizeof(wchar_t));
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = GetParent(list);
        tool.uId = reinterpret_cast<UINT_PTR>(list);
        tool.lpszText = remote.At<wchar_t>(sizeof tool);
        remote.Write(0, &tool, sizeof tool);
        SendMessageW(tip, TTM_GETTEXTW, kChars, reinterpret_cast<LPARAM>(remote.Address()));
        wchar_t text[kChars] = {};
        remote.Read(sizeof tool, text, sizeof text - sizeof(wchar_t));
        if (text[0] == 0)
            return false;
        PrintUtf8(std::wstring(text) + L"\n");
        return true;
    });
    if (found)
        return 0;
    std::puts("none");
    return 1;
}

// Puts text on the clipboard as this program's and stays for seconds, so
// that the clipboard has an owner window while it runs.
int OwnClipboard(const std::wstring& text, int seconds)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!OpenClipboard(owner))
        return 1;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    std::puts("owning");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    DestroyWindow(owner);
    return 0;
}

// Keeps the clipboard open, as a slow program might, for seconds.
int HoldClipboard(int seconds)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!OpenClipboard(owner))
        return 1;
    std::puts("holding");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    CloseClipboard();
    DestroyWindow(owner);
    return 0;
}

// Asks the clipboard for a registered format's bytes, as a pasting program
// does, through a window of its own (the one a delayed render can name);
// prints their size, or "none".
int ClipboardData(const std::wstring& name)
{
    HWND asker = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!OpenClipboard(asker))
        return 1;
    HANDLE data = GetClipboardData(RegisterClipboardFormatW(name.c_str()));
    if (data)
        std::printf("%llu\n", static_cast<unsigned long long>(GlobalSize(data)));
    else
        std::puts("none");
    CloseClipboard();
    DestroyWindow(asker);
    return 0;
}

int Usage()
{
    std::puts("usage: QarvelProbe wait|rows|count|info|caption|focus|shown|placement|helpenabled|maximize|minimize|close|decoded|viewedges|clientsize\n"
              "       QarvelProbe hexline | decodedwrap | decodedline N\n"
              "       QarvelProbe menushown\n"
              "       QarvelProbe select|rowpoint N | buttonpoint COMMAND | controlpoint list|hex | bounds list|hex|label|toolbar\n"
              "       QarvelProbe command paste|display|about|help|exit|follow|history |decodedview | dialog|closedialog TITLE | holdclipboard SECONDS\n"
              "       QarvelProbe tooltip | tooltipshown | clipboardnumber | clipboardcount | following | postping | progress | row N | ownclipboard TEXT SECONDS\n"
              "       QarvelProbe clipboarddata FORMATNAME\n"
              "       QarvelProbe choosefile|choosefolder TITLE PATH | historyrows | historyshow N | windows | move X Y\n"
              "       QarvelProbe sidewindow history|decoded\n"
              "       QarvelProbe requestrows | command serve|requests\n"
              "QARVEL_PROBE_WINDOW=HANDLE (from windows) picks one of several Qarvel windows");
    return 2;
}

int Run(int argc, wchar_t** argv)
{
    if (argc < 2)
        return Usage();
    std::wstring command = argv[1];
    if (command == L"wait")
        return Wait();
    if (command == L"holdclipboard" && argc > 2)
        return HoldClipboard(static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    if (command == L"ownclipboard" && argc > 3)
        return OwnClipboard(argv[2], static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    if (command == L"clipboarddata" && argc > 2)
        return ClipboardData(argv[2]);
    if (command == L"windows")
        return Windows();
    // Whether a popup menu is open (the system's menu window class).
    if (command == L"menushown") {
        HWND menu = FindWindowW(L"#32768", nullptr);
        std::puts(menu && IsWindowVisible(menu) ? "1" : "0");
        return 0;
    }
    if (!MainWindow()) {
        std::puts("no Qarvel window");
        return 1;
    }
    if (command == L"rows")
        return Rows();
    if (command == L"count") {
        std::printf("%d\n", RowCount());
        return 0;
    }
    if (command == L"info" || command == L"caption") {
        PrintUtf8(WindowText(command == L"info" ? SummaryLabel() : MainWindow()) + L"\n");
        return 0;
    }
    if (command == L"focus")
        return Focus();
    if (command == L"shown")
        return Shown();
    if (command == L"decoded")
        return Decoded();
    if (command == L"viewedges")
        return ViewEdges();
    if (command == L"sidewindow" && argc > 2)
        return SideWindow(argv[2]);
    if (command == L"clientsize")
        return ClientSize();
    if (command == L"hexline")
        return HexLine();
    if (command == L"decodedwrap")
        return ToggleDecodedWrap();
    if (command == L"decodedline" && argc > 2)
        return ChooseDecodedLine(static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    if (command == L"placement")
        return Placement();
    if (command == L"tooltip")
        return ListTooltip();
    if (command == L"tooltipshown")
        return TooltipShown();
    if (command == L"clipboardnumber") {
        std::printf("%lu\n", static_cast<unsigned long>(GetClipboardSequenceNumber()));
        return 0;
    }
    if (command == L"clipboardcount") {
        std::printf("%d\n", CountClipboardFormats());
        return 0;
    }
    if (command == L"postping")
        return PostPing();
    if (command == L"progress")
        return Progress();
    if (command == L"following") {
        std::puts(SendMessageW(Toolbar(), TB_ISBUTTONCHECKED, cmdFollow, 0) ? "yes" : "no");
        return 0;
    }
    if (command == L"helpenabled") {
        std::puts(SendMessageW(Toolbar(), TB_ISBUTTONENABLED, cmdHelp, 0) ? "yes" : "no");
        return 0;
    }
    if (command == L"maximize" || command == L"minimize") {
        ShowWindowAsync(MainWindow(), command == L"maximize" ? SW_MAXIMIZE : SW_MINIMIZE);
        return 0;
    }
    // The History window's snapshots: time, owner, entries, size, bytes.
    if (command == L"historyrows") {
        HWND list = SnapshotList();
        if (!list)
            return 1;
        for (int row = 0; row < static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++row)
            PrintRow(list, row, 5);
        return 0;
    }
    if (command == L"requestrows") {
        HWND list = RequestList();
        if (!list)
            return 1;
        for (int row = 0; row < static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++row)
            PrintRow(list, row, 5);
        return 0;
    }
    if (command == L"close")
        return PostMessageW(MainWindow(), WM_CLOSE, 0, 0) ? 0 : 1;
    if (argc < 3)
        return Usage();
    std::wstring argument = argv[2];
    if (command == L"select")
        return Select(std::wcstol(argv[2], nullptr, 10));
    // Chooses a snapshot and its Show button (the window's command 1).
    if (command == L"historyshow" && SnapshotList()) {
        Select(std::wcstol(argv[2], nullptr, 10), SnapshotList());
        PostMessageW(HistoryWindow(), WM_COMMAND, 1, 0);
        return 0;
    }
    if (command == L"row")
        return Row(std::wcstol(argv[2], nullptr, 10));
    if (command == L"move" && argc > 3)
        return SetWindowPos(MainWindow(), nullptr, std::wcstol(argv[2], nullptr, 10), std::wcstol(argv[3], nullptr, 10),
                            0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
                   ? 0
                   : 1;
    if (command == L"rowpoint")
        return RowPoint(std::wcstol(argv[2], nullptr, 10));
    if (command == L"buttonpoint")
        return ButtonPoint(argument);
    if (command == L"controlpoint")
        return ControlPoint(argument);
    if (command == L"bounds")
        return Bounds(argument);
    if (command == L"command")
        return Command(argument);
    if (command == L"dialog")
        return Dialog(argument);
    if (command == L"closedialog")
        return CloseDialog(argument);
    if (argc > 3 && command == L"choosefile")
        return ChooseFile(argument, argv[3]);
    if (argc > 3 && command == L"choosefolder")
        return ChooseFolder(argument, argv[3]);
    return Usage();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    try {
        int result = Run(argc, argv);
        std::fflush(stdout);
        return result;
    } catch (const std::exception& error) {
        std::printf("error: %s\n", error.what());
        return 1;
    }
}
