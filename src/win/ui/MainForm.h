// The main window: toolbar, format list, splitter, summary label and hex
// view, with the five actions, the drop target and the paste paths.
#pragma once

#include "window/FormatDisplayViews.h"
#include "window/MainWindowCore.h"
#include "window/PasteSession.h"
#include "win/ui/Application.h"
#include "win/ui/ChildWindows.h"
#include "win/ui/DecodedView.h"
#include "win/clipboard/DropTarget.h"
#include "win/ui/FormatListView.h"
#include "win/ui/HistoryWindow.h"
#include "win/ui/RequestsWindow.h"
#include "win/clipboard/RenderedClipboardOffer.h"
#include "win/ui/MainFormPlacement.h"
#include "win/ui/MainToolbar.h"
#include "win/ui/TransferProgressWindow.h"
#include "win/ui/WinHandles.h"

#include <chrono>
#include <functional>
#include <memory>

class TBcHexViewerWindow;
class THexViewCommands;
class TCustomIniFile;

// How long a drop's source is held in DoDragDrop while its entries are read.
inline constexpr std::chrono::milliseconds kDropWaitLimit{60000};

class TMainForm final : public IApplicationForm,
                        public IDataObjectLoader,
                        private TFormatDisplayViews,
                        private IPasteHost {
public:
    // Builds the window hidden, restores its placement from settings (when
    // there is no main form yet) and runs FormCreate.
    explicit TMainForm(TCustomIniFile& settings);
    // FormDestroy, then the window goes (the placement is saved then).
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    HWND Handle() const override { return FHandle; }
    bool PreTranslateMessage(MSG& msg) override;
    // The History window, hidden until its action opens it.
    const THistoryWindow& HistoryWindow() const { return *FHistoryWindow; }
    void Idle() override;
    void Show() override;

    void clear() { FCore->clear(); }
    void LoadDataObject(IDataObject* dataObj) override;
    void DropFailed(std::exception_ptr error) override;
    void LoadDataObjectLater(IDataObject* dataObj, std::function<void(HRESULT)> ended) override;
    void CancelPaste() override;
    bool OwnDrag() const override { return FDragging; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK FormatsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleNotify(NMHDR& header);
    void Execute(int command);
    void Layout();
    void MoveSplitter(int top);
    void CreateFormFont();
    void SetChildFonts();
    void ChangeDpi(int dpi, LPARAM suggested);
    // A design number at the window's DPI.
    int Scaled(int designPixels) const;
    bool MoveFocus(bool backwards);

    // Everything the form description would build, then CPosition's Loaded.
    void CreateComponents(TCustomIniFile& settings);
    void FormCreate();
    void FormDestroy();
    void CFormatsDblClick();
    void CFormatsStartDrag();
    void CInfoKeyPress(wchar_t key);
    void cmdDisplayExecute();
    void cmdPasteExecute();
    void cmdAboutExecute();
    void cmdHelpExecute();
    void cmdExitExecute();
    void cmdFollowExecute();
    void cmdDecodedViewExecute();
    void cmdSaveExecute();
    void cmdSaveAllExecute();
    void cmdOfferSavedExecute();
    // What Save All or Offer Saved did, in the list's tooltip.
    void ShowNote(const std::string& note);
    void ShowSnapshot(const TSnapshot& snapshot);
    void ShowSnapshotEntry(const TSnapshot& snapshot, const TEntryComparison& entry);
    // The context menu of the list or the hex view (source); it acts on
    // the row it was opened on.
    void ShowListMenu(HWND source, LPARAM at);
    // Follow on or off: listens to clipboard changes, keeps the choice.
    void SetFollowing(bool following);
    void SetAllMedia(bool allMedia);
    // Runs the tasks the paste's worker threads have posted.
    void RunPostedTasks();
    void ShowTransferStatus();

    // IPasteHost
    void Post(std::function<void()> task) override;
    // Post for any thread, also after the window has gone (the task is then dropped).
    std::function<void(std::function<void()>)> WindowPost() const;
    void BusyChanged(bool busy) override;
    void ShowOwner(const std::string& text) override;

    void SetInfoText(const std::string& text) override;
    void ShowHexViewNote(const std::string& note) override;

    HWND FHandle = nullptr;
    int FDpi;
    TFontHandle FFont;
    TAcceleratorHandle FAccelerators;
    std::unique_ptr<TMainToolbar> tbMain;
    std::unique_ptr<TFormatListView> CFormats;
    std::unique_ptr<TSplitter> Splitter1;
    HWND Panel1 = nullptr;
    HWND lblInfo = nullptr;
    std::unique_ptr<TBcHexViewerWindow> hexView;
    TControlTooltip FHexTooltip;
    std::unique_ptr<TMainWindowCore> FCore;
    std::unique_ptr<THexViewCommands> FHexCommands;
    // The rows the list's context menu was opened on, while its choice runs.
    std::vector<TDropFormatInfo*> FMenuRows;
    std::unique_ptr<TDecodedView> FDecodedView;
    std::unique_ptr<THistoryWindow> FHistoryWindow;
    std::unique_ptr<TRequestsWindow> FRequestsWindow;
    // What Offer Saved and Serve Shown put on the clipboard, rendered on demand.
    std::unique_ptr<TRenderedClipboardOffer> FServed;
    int FListHeight = kListHeight;
    std::unique_ptr<TMainFormPlacement> CPosition;
    TCustomIniFile& FSettings;
    bool FFollowing = false;
    bool FDragging = false;
    // Tasks for the window's thread; shared with the worker threads, which
    // may outlive the window.
    struct TPostedTasks;
    static void PostTo(TPostedTasks& posted, std::function<void()> task);
    std::shared_ptr<TPostedTasks> FPosted;
    std::unique_ptr<TPasteSession> FPaste;
    std::unique_ptr<TTransferProgressWindow> FProgress;
};
