/*
 * Builds the main window and connects its widgets to the shared core and the paste session. Menus,
 * shortcuts and toolbar buttons share one set of QActions, which lead to Execute, and Execute
 * calls the handler for the id. Pastes, clipboard changes and drops with a selection source go
 * through FPaste, whose results reach the list through FCore; other drops go to FCore directly.
 * Construction runs in a fixed order, from actions through widgets and placement to FormCreate,
 * since each stage uses what an earlier one made. Most handlers run under RunGuarded, which takes
 * care of their errors.
 */
#include "qt/ui/MainForm.h"

#include "qt/ui/AccessibleRoles.h"
#include "qt/ui/ActionImages.h"
#include "qt/ui/ActionShortcuts.h"
#include "qt/ui/BcFormPositionQt.h"
#include "qt/ui/BcHexViewerWidget.h"
#include "qt/ui/HexViewCommands.h"
#include "qt/ui/DecodedView.h"
#include "qt/ui/ErrorMessages.h"
#include "qt/ui/HelpWindow.h"
#include "qt/ui/SideWindow.h"
#include "qt/ui/HistoryWindow.h"
#include "qt/ui/RequestsWindow.h"
#include "qt/ui/ProductInfo.h"
#include "qt/ui/SaveDialogs.h"
#include "qt/ui/QtPasteHost.h"
#include "bc/BcIniFileIo.h"
#include "history/HistorySetting.h"
#include "serve/ServeSetting.h"
#include "window/FollowClipboard.h"
#include "window/MainActions.h"
#include "window/PasteSession.h"
#include "window/MainWindowDesign.h"
#include "window/ReadPatience.h"
#include "window/WindowTexts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QDropEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <utility>

namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

QAction* NewAction(const TActionInfo& info, QObject* parent)
{
    auto* action = new QAction(ActionImage(info.Picture), info.Caption, parent);
    action->setToolTip(FromUtf8(TooltipOfHint(info.Hint)));
    action->setShortcut(ShortcutSequence(info.Shortcut));
    // Shortcuts work wherever the focus is in the window.
    action->setShortcutContext(Qt::WindowShortcut);
    // The state until the window is first idle; FormCreate then sets it again for the actions in
    // kMainActions.
    action->setEnabled(info.EnabledAtCreation);
    action->setCheckable(info.Checkable);
    return action;
}

// The action keeps its tooltip; its button tells the shortcut too.
class TToolbarButton : public QToolButton {
public:
    TToolbarButton(const TActionInfo& info, QWidget* parent) : QToolButton(parent), FInfo(info) {}

protected:
    bool event(QEvent* event) override
    {
        // The tooltip event alone is handled here. Returning true ends it, so the action's shorter
        // tooltip is not shown as well.
        if (event->type() != QEvent::ToolTip)
            return QToolButton::event(event);
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), FromUtf8(ToolbarTooltip(FInfo)), this);
        return true;
    }

private:
    // Held by reference, so the action's entry must outlive the button.
    const TActionInfo& FInfo;
};

QToolButton* ToolButton(QAction* action, const TActionInfo& info, QWidget* parent)
{
    auto* button = new TToolbarButton(info, parent);
    // From here on the button follows the action's picture, enabled state and check mark, and a
    // click triggers the action.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFixedSize(kToolButtonWidth, kToolbarHeight);
    button->setIconSize(QSize(kActionPictureSize, kActionPictureSize));
    // A click on the toolbar leaves the keyboard focus where it was, in the list or the hex view.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* ToolSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(kToolSeparatorWidth, kToolbarHeight);
    SetAccessibleRole(*line, QAccessible::Separator);
    return line;
}

} // namespace

// The list is created among the initializers because FCore takes a reference to it. As a child of
// the form it is deleted by Qt.
TMainForm::TMainForm(TCustomIniFile& settings, QWidget* parent)
    : QWidget(parent), CFormats(new TFormatList(this)), FSettings(settings), FCore(*CFormats, *this)
{
    // Minimize but no maximize button, as the Windows form has it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(kMainCaption);
    SetAccessibleRole(*this, QAccessible::Window);
    QFont font(kFontName);
    font.setPixelSize(kFontPixels);
    setFont(font);
    // The designed place; a saved placement replaces it.
    move(kDesignLeft, kDesignTop);
    resize(kClientWidth, kClientHeight);

    // The actions come first, because the toolbar and the context menus look them up by id.
    CreateActions();
    CreateToolbar();
    CreateClientArea();

    CreatePosition();
    // At a large scale the designed place runs off a small screen.
    if (windowState() == Qt::WindowNoState)
        KeepInsideScreen(*this);

    // Runs last: it uses the list, extends the title set above and may already start following the
    // clipboard.
    FormCreate();
}

TMainForm::~TMainForm()
{
    // A read's result must not reach a list that is going.
    FPaste.reset();
    // FormDestroy, then CPosition saves the placement while the window
    // still exists.
    clear();
    CPosition.reset();
}

// A handler as a slot whose errors go to the default error handling.
std::function<void()> TMainForm::Guarded(void (TMainForm::*handler)())
{
    // Returns a closure over the form and the member pointer, so it must not be called after the
    // form is gone. The connections made with it name the form as receiver and end with it.
    return [this, handler] { RunGuarded(this, [this, handler] { (this->*handler)(); }); };
}

void TMainForm::CreateActions()
{
    for (const TActionInfo& info : kMainActions) {
        QAction* action = NewAction(info, this);
        // Belonging to the window itself is what makes a window-wide shortcut work, even for an
        // action with no button or menu entry.
        addAction(action);
        // The id is copied into the slot, so triggering does not depend on the loop's reference.
        connect(action, &QAction::triggered, this, [this, id = info.Id] {
            RunGuarded(this, [this, id] { Execute(id); });
        });
        FActions[info.Id] = action;
    }
    // The leading :: picks the action's id; without it the name would mean the member pointer
    // being assigned.
    cmdHelp = Action(::cmdHelp);
    cmdExit = Action(::cmdExit);
    cmdAbout = Action(::cmdAbout);
    // The primary selection's paste, after the shared actions.
    QAction* pasteSelection = NewAction(kPasteSelectionAction, this);
    addAction(pasteSelection);
    connect(pasteSelection, &QAction::triggered, this, [this] {
        RunGuarded(this, [this] { Execute(::cmdPasteSelection); });
    });
    FActions[::cmdPasteSelection] = pasteSelection;
    cmdPaste = Action(::cmdPaste);
    cmdDisplay = Action(::cmdDisplay);
}

// An id without an action throws instead of giving a null pointer, so callers use the result
// unchecked.
QAction* TMainForm::Action(TMainAction id) const { return FActions.at(id); }

void TMainForm::Execute(TMainAction id)
{
    switch (id) {
    case ::cmdPaste: cmdPasteExecute(); break;
    case ::cmdDisplay: cmdDisplayExecute(); break;
    case ::cmdAbout: cmdAboutExecute(); break;
    case ::cmdExit: cmdExitExecute(); break;
    case ::cmdHelp: cmdHelpExecute(); break;
    // Qt toggles a checkable action before it reports the trigger, so isChecked already gives the
    // state the user wants. The same holds for cmdAllMedia.
    case ::cmdFollow: SetFollowing(Action(::cmdFollow)->isChecked()); break;
    // Reads the primary selection, where cmdPaste reads the clipboard.
    case ::cmdPasteSelection: FPaste->Paste(TSelection::Primary, TPasteOrigin::Action); break;
    case ::cmdDecodedView: cmdDecodedViewExecute(); break;
    case ::cmdSave: cmdSaveExecute(); break;
    case ::cmdSaveAll: cmdSaveAllExecute(); break;
    case ::cmdOfferSaved: cmdOfferSavedExecute(); break;
    case ::cmdHistory: FHistoryWindow->ShowBeside(*this); break;
    case ::cmdServeShown: FCore.ServeShown(FSavedOffer); break;
    case ::cmdRequests: FRequestsWindow->ShowBeside(*this); break;
    case ::cmdAllMedia: SetAllMedia(Action(::cmdAllMedia)->isChecked()); break;
    // An id without a case here does nothing.
    default: break;
    }
}

void TMainForm::CreateToolbar()
{
    tbMain = new QWidget(this);
    tbMain->setFixedHeight(kToolbarHeight);
    SetAccessibleRole(*tbMain, QAccessible::ToolBar);
    auto* buttons = new QHBoxLayout(tbMain);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // cmdNone in the table marks a separator. Any other id needs both an action and an entry that
    // FindAction knows, as the result is dereferenced unchecked.
    for (TMainAction id : kToolbarButtons)
        buttons->addWidget(id == ::cmdNone ? ToolSeparator(tbMain) : ToolButton(Action(id), *FindAction(id), tbMain));
    buttons->addStretch();
}

void TMainForm::CreateClientArea()
{
    connect(CFormats, &TFormatList::DoubleClicked, this, Guarded(&TMainForm::CFormatsDblClick));
    connect(CFormats, &TFormatList::DragStarted, this, Guarded(&TMainForm::CFormatsStartDrag));
    connect(CFormats, &TFormatList::PasteCharacterTyped, this, Guarded(&TMainForm::CInfoKeyPress));
    // Goes to Execute rather than triggering the action, so a middle click works whatever the
    // action's enabled state.
    connect(CFormats, &TFormatList::MiddleClicked, this, [this] {
        RunGuarded(this, [this] { Execute(::cmdPasteSelection); });
    });

    // Holds the info panel and the hex view together, so that the splitter has two parts and its
    // handle moves them as one.
    auto* below = new QWidget(this);
    Panel1 = new QWidget(below);
    Panel1->setFixedHeight(kPanelHeight);
    lblInfo = new QLabel(Panel1);
    // A fixed size whatever the text and the window's width: longer text is cut.
    lblInfo->setGeometry(kLabelLeft, kLabelTop, kLabelWidth, kLabelHeight);
    lblInfo->setTextFormat(Qt::PlainText);
    hexView = new TBcHexViewerWidget(below);
    ShowBytesIn(hexView->Viewer());
    auto* belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    belowLayout->setSpacing(0);
    belowLayout->addWidget(Panel1);
    belowLayout->addWidget(hexView, 1);
    // Both widgets get the same actions. The hex view keeps Qt's automatic menu of them, while the
    // list's policy is replaced below.
    for (QWidget* withMenu : {static_cast<QWidget*>(CFormats), static_cast<QWidget*>(hexView)}) {
        withMenu->setContextMenuPolicy(Qt::ActionsContextMenu);
        for (TMainAction id : kContextMenuActions)
            withMenu->addAction(Action(id));
    }
    // The list's menu acts on the rows it was opened on.
    CFormats->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CFormats, &QWidget::customContextMenuRequested, this,
            [this](QPoint point) { RunGuarded(this, [&] { CFormatsContextMenu(point); }); });
    // Created after the shared actions, so the hex view's own commands follow them in its menu.
    // The hex view is its parent and deletes it, so the pointer is not kept.
    new THexViewCommands(*hexView);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setHandleWidth(kSplitterHeight);
    CFormats->setAccessibleName(QStringLiteral("Formats"));
    Splitter1->setAccessibleName(QStringLiteral("Formats and bytes"));
    // Neither part can be dragged down to nothing.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(CFormats);
    Splitter1->addWidget(below);
    // The list keeps its height as the window grows; the hex view takes the rest.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The lower part starts with what the toolbar, the list and the splitter's handle leave of the
    // client height.
    Splitter1->setSizes({kListHeight, kClientHeight - kToolbarHeight - kListHeight - kSplitterHeight});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tbMain);
    column->addWidget(Splitter1, 1);

    setTabOrder(CFormats, hexView);
    CFormats->setFocus();
    setAcceptDrops(true);
}

// CPosition, the last component: it restores the placement at once, before
// the first show.
void TMainForm::CreatePosition()
{
    // The section and the settings file must be set before Loaded, which reads the placement from
    // them.
    CPosition = std::make_unique<TBcFormPositionQt>(*this);
    TBcFormPosition& position = CPosition->Position();
    position.SetSection(kPlacementSection);
    position.SetOnGetIniFile([this](TBcFormPosition&, TCustomIniFile*& ini) { CPositionGetIniFile(ini); });
    position.Loaded();
}

// Once a window manager has framed the window, its frame is kept inside too.
void TMainForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Waits for the first move of a visible window in its normal state that has a frame. Equal
    // frame and client rectangles mean that no frame has been added yet.
    if (FKeptInsideWithFrame || !isVisible() || windowState() != Qt::WindowNoState || frameGeometry() == geometry())
        return;
    // Set before the window is moved, because that move raises another moveEvent, which would come
    // back here.
    FKeptInsideWithFrame = true;
    KeepInsideScreen(*this);
}

// Lends the settings the form was constructed with, so the placement is kept in the same file as
// the other settings.
void TMainForm::CPositionGetIniFile(TCustomIniFile*& ini) { ini = &FSettings; }

void TMainForm::FormCreate()
{
    // The budget is read before anything can be pasted into the history.
    FCore.History().SetBudget(ReadHistoryBudget(FSettings));
    FHistoryWindow = new THistoryWindow(
        FCore.History(), [this](const TSnapshot& snapshot) { ShowSnapshot(snapshot); },
        [this](const TSnapshot& snapshot, const TEntryComparison& entry) { ShowSnapshotEntry(snapshot, entry); },
        this);
    // The callback uses FHistoryWindow unchecked, so it is installed after the window exists.
    FCore.SetHistoryChanged([this] { FHistoryWindow->Refresh(); });
    FCore.ServeLog().SetCapacity(ReadServeLogRows(FSettings));
    FRequestsWindow = new TRequestsWindow(FCore.ServeLog(), this);
    // The host passes on the name of the selection's owner, which becomes the list's tooltip.
    FPasteHost = new TQtPasteHost(this, [this](const QString& owner) { CFormats->setToolTip(owner); });
    // Session and host need each other: the session is built with the host, and Attach then gives
    // the host the session. The host must exist first.
    FPaste = std::make_unique<TPasteSession>(FDesktop.SelectionSource(), FCore, *FPasteHost);
    FPasteHost->Attach(*FPaste);
    FPaste->SetStallDeadline(ReadPatienceSetting(FSettings));
    // Wayland's data-control tells changes without focus; elsewhere Qt
    // learns of a new selection owner from the desktop (XFixes on X11).
    auto changed = [this](TSelection which) { RunGuarded(this, [this, which] { FPaste->SelectionChanged(which); }); };
    // When the desktop offers no watching of its own, Qt's clipboard signal takes over. The slot
    // keeps its own copy of the closure, as the local one ends with this function.
    if (!FDesktop.WatchChanges(this, changed))
        connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [changed](QClipboard::Mode mode) {
            // Qt has a third mode, the find buffer, whose changes are ignored.
            if (mode == QClipboard::Clipboard || mode == QClipboard::Selection)
                changed(mode == QClipboard::Clipboard ? TSelection::Clipboard : TSelection::Primary);
        });
    // Goes through the setter so that the check mark and the session agree from the start; FPaste
    // must exist by now.
    if (ReadFollowSetting(FSettings))
        SetFollowing(true);
    if (ReadAllMediaSetting(FSettings))
        SetAllMedia(true);
    // Kept in a member because the enabling of the actions below needs the folder too.
    FHelpFolder = HelpFolder();
    FHelp = new THelpWindow(FHelpFolder, this);
    FDecodedView = new TDecodedView(this);
    FollowEntriesIn(FDecodedView->Core());
    // Extends the caption the constructor set, so running this twice would add the version twice.
    setWindowTitle(FromUtf8(CaptionWithVersion(windowTitle().toStdString(), FileVersion())));
    // Actions that wait for something enable themselves once the window is idle.
    QTimer::singleShot(0, this, [this] {
        for (const TActionInfo& info : kMainActions)
            Action(info.Id)->setEnabled(ActionEnabledWhenIdle(info.Id, FHelpFolder));
    });
}

void TMainForm::clear() { FCore.clear(); }

void TMainForm::SetFollowing(bool following)
{
    // Sets the mark even when nothing else changes, as for a call that did not come from the
    // action. It raises no trigger, so Execute is not entered again.
    Action(::cmdFollow)->setChecked(following);
    // Stops here when the session already has this state, so the setting is written on a real
    // change alone.
    if (following == FPaste->Following())
        return;
    WriteFollowSetting(FSettings, following);
    FPaste->SetFollowing(following);
}

void TMainForm::SetAllMedia(bool allMedia)
{
    // Works as SetFollowing does: mark first, then the setting and the session if the state
    // differs.
    Action(::cmdAllMedia)->setChecked(allMedia);
    if (allMedia == FPaste->AllMedia())
        return;
    WriteAllMediaSetting(FSettings, allMedia);
    FPaste->SetAllMedia(allMedia);
}

void TMainForm::CFormatsDblClick()
{
    // Differs from cmdDisplayExecute just in the assert line it passes, which tells the two ways
    // of displaying a row apart.
    FCore.DisplaySelected(CFormats->HasSelectedRow(), CFormats->SelectedData(), kDisplayRowAssertLine);
}

void TMainForm::CFormatsStartDrag() { FEntryDrag.Run(*CFormats, FCore.DragEntries(CFormats->SelectedEntries())); }

// Qt names the source widget for drags begun in this program and gives null for others, so a drag
// out of the list is recognised here. The three drag and drop events below refuse it.
bool TMainForm::OwnDrag(const QDropEvent& event) const { return event.source() == CFormats; }

void TMainForm::cmdDisplayExecute()
{
    FCore.DisplaySelected(CFormats->HasSelectedRow(), CFormats->SelectedData(), kDisplayActionAssertLine);
}

void TMainForm::cmdPasteExecute() { FPaste->Paste(TSelection::Clipboard, TPasteOrigin::Action); }

// Reads the clipboard like cmdPasteExecute, but tells the session that a key typed in the list
// asked for it.
void TMainForm::CInfoKeyPress() { FPaste->Paste(TSelection::Clipboard, TPasteOrigin::ListKey); }

void TMainForm::cmdAboutExecute()
{
    QString text = FromUtf8(AboutText(ProductName(), FileVersion(), LegalCopyright()));
    text.replace("\r\n", "\n"); // Qt breaks lines at LF alone
    QMessageBox about(QMessageBox::Information, FromUtf8(AboutCaption(ProductName())), text, QMessageBox::Ok, this);
    about.setDefaultButton(QMessageBox::Ok);
    about.exec();
}

void TMainForm::cmdHelpExecute() { FHelp->ShowContents(*this); }

void TMainForm::cmdDecodedViewExecute()
{
    // FMenuRows is filled just while the list's menu is open. Started from a button or a shortcut,
    // this passes an empty set of rows.
    FCore.DisplayMenuRow(FMenuRows);
    FDecodedView->ShowBeside(*this);
}

void TMainForm::cmdSaveExecute()
{
    TQtSaveDialogs dialogs(this);
    // As with the decoded view, the rows are those the list's menu was opened on.
    FCore.SaveRows(FMenuRows, dialogs, SystemFileIo());
}

void TMainForm::CFormatsContextMenu(QPoint point)
{
    // The rows are noted before the menu opens and cleared after it closes. exec runs the chosen
    // action before it returns, so the handlers find them in FMenuRows.
    FMenuRows = CFormats->RowsAt(point);
    QMenu menu(this);
    menu.addActions(CFormats->actions());
    // The point is relative to the viewport, not to the list with its frame and header, so the
    // viewport has to translate it.
    menu.exec(CFormats->viewport()->mapToGlobal(point));
    FMenuRows.clear();
}

void TMainForm::cmdSaveAllExecute()
{
    TQtSaveDialogs dialogs(this);
    ShowNote(FCore.SaveAll(dialogs, SystemFileIo()));
}

void TMainForm::cmdOfferSavedExecute()
{
    TQtSaveDialogs dialogs(this);
    // FSavedOffer is the same member that cmdServeShown hands to the core, so the two commands
    // work on one offer.
    ShowNote(OfferSavedFolder(dialogs, SystemFileIo(), FSavedOffer));
}

void TMainForm::ShowHexViewNote(const std::string& note) { hexView->setToolTip(FromUtf8(note)); }

void TMainForm::ShowNote(const std::string& note)
{
    // An empty note leaves the tooltip alone; any other is combined with the present text, so the
    // owner's name is not simply overwritten.
    if (!note.empty())
        CFormats->setToolTip(FromUtf8(TooltipWithNote(CFormats->toolTip().toStdString(), note)));
}

void TMainForm::ShowSnapshot(const TSnapshot& snapshot)
{
    FCore.ShowSnapshot(snapshot);
    // Replaces the tooltip of the last paste, whose owner does not describe the rows now listed.
    CFormats->setToolTip(FromUtf8(SnapshotTooltip(snapshot)));
}

void TMainForm::ShowSnapshotEntry(const TSnapshot& snapshot, const TEntryComparison& entry)
{
    // The entry is identified by name and occurrence, not by its row in the comparison, as the two
    // lists need not line up.
    FCore.ShowSnapshotEntry(snapshot, entry.Name, entry.Occurrence);
    CFormats->setToolTip(FromUtf8(SnapshotTooltip(snapshot)));
    // The first differing byte, shown and marked.
    if (entry.FirstDifference) {
        // The test above is for presence, so a difference at offset 0 is shown too. One byte is
        // selected, however many differ.
        hexView->Viewer().ShowOffset(*entry.FirstDifference);
        hexView->Viewer().Select(static_cast<std::int64_t>(*entry.FirstDifference), 1);
    }
}

void TMainForm::cmdExitExecute()
{
    // The side windows are closed one by one, and the form itself last.
    FHelp->close();
    FDecodedView->close();
    FHistoryWindow->close();
    FRequestsWindow->close();
    close();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Refusing the list's own drag keeps its entries from being dropped back and replacing the
    // rows they came from.
    if (OwnDrag(*event)) {
        event->ignore();
        return;
    }
    // Always a copy, so a source that offered a move is not told to remove its data.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event)
{
    // Qt asks again as the pointer moves, so the answer given on entering is repeated here.
    if (OwnDrag(*event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    if (OwnDrag(*event)) {
        event->ignore();
        return;
    }
    // A drop wins over an older paste, whose result would replace its rows.
    FPaste->Cancel();
    // Errors are caught here because this handler is called by Qt directly, not through
    // RunGuarded.
    try {
        if (std::shared_ptr<ISelectionSource> source = FDesktop.DropSource(*event)) {
            // Read as a paste is, its rows listed as they come and Esc
            // cancelling, while the window answers; done before this returns,
            // as the source may let its data go once told the drop is over.
            QEventLoop loop;
            // The callback may run before DropNow returns, and a quit sent to a loop that is not
            // running is lost. The flag then prevents an endless wait. It is shared, and the loop
            // held by a QPointer, so a late callback touches no dead local.
            auto ended = std::make_shared<bool>(false);
            FPaste->DropNow(std::move(source), [ended, loop = QPointer<QEventLoop>(&loop)](HRESULT) {
                *ended = true;
                if (loop)
                    loop->quit();
            });
            if (!*ended)
                loop.exec();
        } else {
            // Without a selection source the data object is handed to the core in one step; the
            // reference held here keeps it for the length of that call.
            TComRef<IDataObject> dropped = FDesktop.Drop(*event);
            FCore.Drop(dropped.Get());
        }
        // The owner named there was the last paste's, not the drag source's.
        CFormats->setToolTip({});
    } catch (const std::exception& error) {
        // Shown once the drop is over, so the source is not kept waiting.
        QString message = error.what();
        // The slot carries its own copy of the text, as the exception is gone when the timer
        // fires.
        QTimer::singleShot(0, this, [this, message] { ShowErrorMessage(this, message.toStdString()); });
    }
    // Reached after an error as well, so the source still learns that the drop ended as a copy.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The label shows plain text, so markup characters appear as they are.
void TMainForm::SetInfoText(const std::string& text) { lblInfo->setText(FromUtf8(text)); }

