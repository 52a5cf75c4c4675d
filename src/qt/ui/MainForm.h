// The main window: toolbar, format list, splitter, summary label and hex
// view, with the paste, display, help, About and exit actions. What it does
// with the data lives in TMainWindowCore, shared with the Windows program.
#pragma once

#include "qt/desktop/DesktopData.h"
#include "qt/desktop/EntryDrag.h"
#include "qt/ui/FormatList.h"
#include "qt/desktop/SavedOffer.h"
#include "history/SnapshotCompare.h"
#include "window/FormatDisplayViews.h"
#include "window/MainActions.h"
#include "window/MainWindowCore.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QSplitter;
class TBcFormPositionQt;
class TBcHexViewerWidget;
class TCustomIniFile;
class TDecodedView;
class THelpWindow;
class THistoryWindow;
class TRequestsWindow;
class TPasteSession;
class TQtPasteHost;

class TMainForm : public QWidget, private TFormatDisplayViews {
    Q_OBJECT

public:
    // settings: the store CPosition reads and writes the placement in; it
    // must outlive the form.
    explicit TMainForm(TCustomIniFile& settings, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Clears the list and frees its descriptors.
    void clear();

    // Components, by their names in the Windows form.
    TFormatList* CFormats = nullptr;
    QSplitter* Splitter1 = nullptr;
    TBcHexViewerWidget* hexView = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* lblInfo = nullptr;
    QAction* cmdHelp = nullptr;
    QAction* cmdExit = nullptr;
    QAction* cmdAbout = nullptr;
    QAction* cmdPaste = nullptr;
    QAction* cmdDisplay = nullptr;
    QWidget* tbMain = nullptr;


protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The tests' window into the form's state (tests/qt/MainFormInside.h).
    friend class TMainFormInside;

    void CreateActions();
    QAction* Action(TMainAction id) const;
    void Execute(TMainAction id);
    void CreateToolbar();
    void CreateClientArea();
    void CreatePosition();
    std::function<void()> Guarded(void (TMainForm::*handler)());
    void FormCreate();

    void CFormatsDblClick();
    void CFormatsStartDrag();
    // A drag of our own list's entries: dropping it here would only list
    // them again, so the window refuses it.
    bool OwnDrag(const QDropEvent& event) const;
    void cmdDisplayExecute();
    void cmdPasteExecute();
    void cmdAboutExecute();
    void cmdHelpExecute();
    void cmdExitExecute();
    void cmdDecodedViewExecute();
    void cmdSaveExecute();
    void CFormatsContextMenu(QPoint point);
    void cmdSaveAllExecute();
    void cmdOfferSavedExecute();
    // What Save All or Offer Saved did, in the list's tooltip.
    void ShowNote(const std::string& note);
    void ShowSnapshot(const TSnapshot& snapshot);
    void ShowSnapshotEntry(const TSnapshot& snapshot, const TEntryComparison& entry);
    void CInfoKeyPress();
    // Follow on or off: re-inspects on every clipboard change, keeps the choice.
    void SetFollowing(bool following);
    void SetAllMedia(bool allMedia);
    void CPositionGetIniFile(TCustomIniFile*& ini);

    void SetInfoText(const std::string& text) override;
    void ShowHexViewNote(const std::string& note) override;

    TCustomIniFile& FSettings;
    TMainWindowCore FCore;
    TDesktopData FDesktop;
    TQtPasteHost* FPasteHost = nullptr;
    std::unique_ptr<TPasteSession> FPaste;
    std::unique_ptr<TBcFormPositionQt> CPosition;
    THelpWindow* FHelp = nullptr;
    TDecodedView* FDecodedView = nullptr;
    THistoryWindow* FHistoryWindow = nullptr;
    TRequestsWindow* FRequestsWindow = nullptr;
    std::string FHelpFolder; // the help action waits for it
    std::map<TMainAction, QAction*> FActions;
    TQtSavedOffer FSavedOffer{{}, &FCore.ServeLog()};
    TEntryDrag FEntryDrag{&FCore.ServeLog()};
    bool FKeptInsideWithFrame = false;
    // The rows the list's context menu was opened on, while it is open.
    std::vector<TDropFormatInfo*> FMenuRows;
};
