/*
 * Builds the main window in code and passes what the user does on to FLogic. A paste or a drop
 * becomes an IDataObject through FDesktop and reaches FLogic by LoadDataObject; a double click or
 * the display action hands it the selected row. FLogic is given the list and the form itself, and
 * SetInfoText and ShowBytes fill the label and the hex view. Handlers connected to actions and
 * list signals run through Guarded, while dropEvent catches its errors itself. The constructor's
 * steps build on one another, so their order matters.
 */
#include "MainForm.h"

#include "ActionImages.h"
#include "BcFormPositionQt.h"
#include "BcHexViewerWidget.h"
#include "ErrorMessages.h"
#include "HelpWindow.h"
#include "ProductInfo.h"
#include "inspect/ActionTexts.h"

#include <QAction>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sizes of the Windows form, in pixels.
constexpr int kDesignLeft = 331;
constexpr int kDesignTop = 365;
constexpr int kClientWidth = 457;
constexpr int kClientHeight = 432;
constexpr int kToolbarHeight = 22;
constexpr int kButtonWidth = 23;
constexpr int kSeparatorWidth = 8;
constexpr int kImageSize = 16;
constexpr int kListHeight = 201;
constexpr int kSplitterWidth = 3;
constexpr int kPanelHeight = 25;
constexpr int kLabelLeft = 8;
constexpr int kLabelTop = 6;
constexpr int kLabelWidth = 437;
constexpr int kLabelHeight = 14;
constexpr int kFontPixels = 11;

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

QAction* NewAction(const TActionText& text, QObject* parent)
{
    auto* action = new QAction(ActionImage(text.Picture), text.Caption, parent);
    action->setToolTip(FromUtf8(TooltipOfHint(text.Hint)));
    return action;
}

QToolButton* ToolButton(QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    // The button takes its picture, tooltip and enabled state from the action, so disabling
    // cmdHelp greys its button too.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFixedSize(kButtonWidth, kToolbarHeight);
    button->setIconSize(QSize(kImageSize, kImageSize));
    // A click leaves the keyboard focus where it was, in the list or the hex view.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* ToolSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(kSeparatorWidth, kToolbarHeight);
    return line;
}

} // namespace

TMainForm::TMainForm(TCustomIniFile& settings, QWidget* parent)
    : QWidget(parent), CFormats(new TFormatList(this)), FSettings(settings), FLogic(*CFormats, *this)
{
    // Minimize but no maximize button, as the Windows form has it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle("Qarvel $V");
    QFont font("Arial");
    font.setPixelSize(kFontPixels);
    setFont(font);
    // The designed place; a saved placement replaces it.
    move(kDesignLeft, kDesignTop);
    resize(kClientWidth, kClientHeight);

    // The toolbar's buttons need the actions, and the client area's layout takes in tbMain, so
    // these three run in this order.
    CreateActions();
    CreateToolbar();
    CreateClientArea();

    // Comes after the default move and resize, which would otherwise overwrite the restored
    // placement.
    CreatePosition();

    FormCreate();
}

TMainForm::~TMainForm()
{
    // FormDestroy, then CPosition saves the placement while the window
    // still exists.
    clear();
    CPosition.reset();
}

// A handler as a slot whose errors go to the default error handling.
std::function<void()> TMainForm::Guarded(void (TMainForm::*handler)())
{
    // Qt does not support exceptions thrown out of a slot, so the wrapping is done here, once for
    // all the connected handlers.
    return [this, handler] { RunGuarded(this, [this, handler] { (this->*handler)(); }); };
}

void TMainForm::CreateActions()
{
    cmdHelp = NewAction(kHelpContentsText, this);
    cmdHelp->setEnabled(false);
    cmdExit = NewAction(kExitText, this);
    cmdAbout = NewAction(kAboutText, this);
    cmdPaste = NewAction(kPasteText, this);
    cmdPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    cmdPaste->setShortcutContext(Qt::WindowShortcut);
    addAction(cmdPaste); // the shortcut works wherever the focus is in the window
    cmdDisplay = NewAction(kDisplayText, this);

    connect(cmdHelp, &QAction::triggered, this, Guarded(&TMainForm::cmdHelpExecute));
    connect(cmdExit, &QAction::triggered, this, Guarded(&TMainForm::cmdExitExecute));
    connect(cmdAbout, &QAction::triggered, this, Guarded(&TMainForm::cmdAboutExecute));
    connect(cmdPaste, &QAction::triggered, this, Guarded(&TMainForm::cmdPasteExecute));
    connect(cmdDisplay, &QAction::triggered, this, Guarded(&TMainForm::cmdDisplayExecute));
}

void TMainForm::CreateToolbar()
{
    tbMain = new QWidget(this);
    tbMain->setFixedHeight(kToolbarHeight);
    auto* buttons = new QHBoxLayout(tbMain);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // Five buttons of 23 pixels and two separators of 8 take 131 of the designed 457 pixels; the
    // stretch at the end keeps them together at the left.
    buttons->addWidget(ToolButton(cmdPaste, tbMain));
    buttons->addWidget(ToolButton(cmdDisplay, tbMain));
    buttons->addWidget(ToolSeparator(tbMain));
    buttons->addWidget(ToolButton(cmdHelp, tbMain));
    buttons->addWidget(ToolButton(cmdAbout, tbMain));
    buttons->addWidget(ToolSeparator(tbMain));
    buttons->addWidget(ToolButton(cmdExit, tbMain));
    buttons->addStretch();
}

void TMainForm::CreateClientArea()
{
    connect(CFormats, &TFormatList::DoubleClicked, this, Guarded(&TMainForm::CFormatsDblClick));
    // The typed paste character has a handler of its own because, unlike cmdPasteExecute, it
    // passes a null clipboard on to LoadDataObject.
    connect(CFormats, &TFormatList::PasteCharacterTyped, this, Guarded(&TMainForm::CInfoKeyPress));

    auto* below = new QWidget(this);
    Panel1 = new QWidget(below);
    Panel1->setFixedHeight(kPanelHeight);
    lblInfo = new QLabel(Panel1);
    // A fixed size whatever the text and the window's width: longer text is cut.
    lblInfo->setGeometry(kLabelLeft, kLabelTop, kLabelWidth, kLabelHeight);
    lblInfo->setTextFormat(Qt::PlainText);
    hexView = new TBcHexViewerWidget(below);
    auto* belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    belowLayout->setSpacing(0);
    belowLayout->addWidget(Panel1);
    belowLayout->addWidget(hexView, 1);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setHandleWidth(kSplitterWidth);
    // Keeps the user from dragging the list or the part below it down to nothing.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(CFormats);
    Splitter1->addWidget(below);
    // The list keeps its height as the window grows; the hex view takes the rest.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // At the designed size the list gets 201 pixels and the part below 432 - 22 - 201 - 3 = 206,
    // of which Panel1 takes 25 and the hex view the other 181.
    Splitter1->setSizes({kListHeight, kClientHeight - kToolbarHeight - kListHeight - kSplitterWidth});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tbMain);
    column->addWidget(Splitter1, 1);

    setTabOrder(CFormats, hexView);
    CFormats->setFocus();
    // Without this Qt sends the window no drag or drop events.
    setAcceptDrops(true);
}

// CPosition, the last component: it restores the placement at once, before
// the first show.
void TMainForm::CreatePosition()
{
    CPosition = std::make_unique<TBcFormPositionQt>(*this);
    TBcFormPosition& position = CPosition->Position();
    // The section and the ini callback must be in place before Loaded, which restores the
    // placement from them.
    position.SetSection("MainWindow");
    position.SetOnGetIniFile([this](TBcFormPosition&, TCustomIniFile*& ini) { CPositionGetIniFile(ini); });
    position.Loaded();
}

// Lends the form's settings object. CPosition still saves in the form's destructor, so the
// settings must outlive the form.
void TMainForm::CPositionGetIniFile(TCustomIniFile*& ini) { ini = &FSettings; }

void TMainForm::FormCreate()
{
    FHelp = new THelpWindow(HelpFolder(), this);
    // Reworks the title the constructor has set, so it must run after setWindowTitle there.
    setWindowTitle(FromUtf8(CaptionWithVersion(windowTitle().toStdString(), FileVersion())));
    // The help action enables itself once the window is idle.
    QTimer::singleShot(0, this, [this] { cmdHelp->setEnabled(true); });
}

void TMainForm::clear() { FLogic.clear(); }

void TMainForm::LoadDataObject(IDataObject* dataObj) { FLogic.LoadDataObject(dataObj); }

void TMainForm::CFormatsDblClick()
{
    // The last argument is what differs from cmdDisplayExecute. Whether a row is selected goes
    // along as a flag, so the case of no selection is left to FLogic.
    FLogic.DisplaySelected(CFormats->HasSelectedRow(), CFormats->SelectedData(), kDisplayRowAssertLine);
}

void TMainForm::cmdDisplayExecute()
{
    FLogic.DisplaySelected(CFormats->HasSelectedRow(), CFormats->SelectedData(), kDisplayActionAssertLine);
}

void TMainForm::cmdPasteExecute()
{
    // An unreadable clipboard changes nothing.
    TComRef<IDataObject> clipboard = FDesktop.Clipboard();
    if (clipboard)
        LoadDataObject(clipboard.Get());
}

void TMainForm::CInfoKeyPress()
{
    // Whatever the clipboard gave: an unreadable one empties the list.
    TComRef<IDataObject> clipboard = FDesktop.Clipboard();
    LoadDataObject(clipboard.Get());
}

void TMainForm::cmdAboutExecute()
{
    QString text = FromUtf8(AboutText(ProductName(), FileVersion(), LegalCopyright()));
    text.replace("\r\n", "\n"); // Qt breaks lines at LF alone
    QMessageBox about(QMessageBox::Information, FromUtf8(AboutCaption(ProductName())), text, QMessageBox::Ok, this);
    about.setDefaultButton(QMessageBox::Ok);
    about.exec();
}

void TMainForm::cmdHelpExecute() { FHelp->ShowContents(); }

void TMainForm::cmdExitExecute()
{
    // The help window goes first, so that it does not stay open after the main window has closed.
    FHelp->close();
    close();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // No type is checked here, so a drag of any kind is accepted. Copy tells the source to keep
    // its data, where a move could have it delete them.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    try {
        // The data must be fetched before this handler returns. On X11 a drop from another program
        // runs a nested event loop meanwhile, so paints and timers can reach the form during this
        // call, but user input cannot.
        TComRef<IDataObject> dropped = FDesktop.Drop(*event);
        LoadDataObject(dropped.Get());
    } catch (const std::exception& error) {
        // Shown once the drop is over, so the source is not kept waiting.
        QString message = error.what();
        QTimer::singleShot(0, this, [this, message] { ShowErrorMessage(this, message.toStdString()); });
    }
    // Reached after a failed read as well: the source still gets its answer, and the error message
    // follows from the event loop.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TMainForm::SetInfoText(const std::string& text) { lblInfo->setText(FromUtf8(text)); }

void TMainForm::ShowBytes(const void* address, std::int64_t size)
{
    hexView->Viewer().SetAddress(address);
    hexView->Viewer().SetDataSize(size);
}
