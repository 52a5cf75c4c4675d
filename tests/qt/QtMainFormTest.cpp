// The real main window on the xcb platform: its layout and texts, the paste
// paths over the real clipboard (xclip owns it), display, About and help.
#include "FormatListRows.h"
#include "MainFormFixture.h"
#include "MainFormInside.h"
#include "QtTestSupport.h"
#include "qt/ui/BcHexViewerWidget.h"
#include "qt/ui/HelpWindow.h"
#include "qt/ui/MainForm.h"
#include "bc/BcIniFile.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QHeaderView>
#include <QLabel>
#include <QHelpEvent>
#include <QToolTip>
#include <QTextBrowser>
#include <QPushButton>
#include <QListWidget>
#include <QMessageBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each paste helper ends by waiting for the paste session to go idle, so a test may count rows or
// read entries on the very next line.
class QtMainForm : public TMainFormFixture {
protected:
    // The key goes to the widget under test, because what a key does here depends on which widget
    // has the focus. A key that starts no paste does not hang the helper: the session is already
    // idle, so the wait ends at once and the row count stays as it was.
    void Paste(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        focus->setFocus();
        QTest::keyClick(focus, key, modifiers);
        WaitForPaste(*FForm);
    }

    // Triggers the action itself, for tests where neither the focus nor the shortcut matters.
    void PasteNow()
    {
        FForm->cmdPaste->trigger();
        WaitForPaste(*FForm);
    }

    int Rows() const { return ListRowCount(*FForm->CFormats); }

    void SelectRow(int row) { SelectListRow(*FForm->CFormats, row); }
};

TEST_F(QtMainForm, HasTheWindowsFormsLayoutAndTexts)
{
    TMainForm& form = *FForm;
    EXPECT_EQ(form.windowTitle().toStdString(), "Qarvel " QARVEL_VERSION);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The sizes in this test are exact pixels, so a change to the layout has to change these
    // numbers too.
    EXPECT_EQ(form.size(), QSize(457, 432));

    struct TButton {
        QAction* action;
        int left;
        const char* tooltip;
    };
    // Each left edge follows from the one before. Buttons are 23 wide, so Display starts at 0 + 23
    // = 23 and would end at 46; Help Contents starts at 54, which leaves a gap of 8. About follows
    // directly at 54 + 23 = 77, and Exit comes after a second gap of 8, at 100 + 8 = 108.
    for (const TButton& expected : {TButton{form.cmdPaste, 0, "Paste"}, TButton{form.cmdDisplay, 23, "Display"},
                                    TButton{form.cmdHelp, 54, "Help Contents"}, TButton{form.cmdAbout, 77, "About"},
                                    TButton{form.cmdExit, 108, "Exit"}}) {
        SCOPED_TRACE(expected.tooltip);
        QToolButton* button = nullptr;
        // The tool bar creates its buttons itself, so the one for an action is found through its
        // default action. With no match the pointer stays null and the assertion stops the test
        // before it is used.
        for (auto* candidate : form.tbMain->findChildren<QToolButton*>())
            if (candidate->defaultAction() == expected.action)
                button = candidate;
        ASSERT_TRUE(button);
        EXPECT_EQ(button->geometry(), QRect(expected.left, 0, 23, 22));
        EXPECT_EQ(expected.action->toolTip().toStdString(), expected.tooltip);
        EXPECT_FALSE(expected.action->icon().isNull());
    }

    // The list starts at 22, right under the buttons, which are 22 high from the top.
    EXPECT_EQ(form.CFormats->mapTo(&form, QPoint(0, 0)), QPoint(0, 22));
    EXPECT_EQ(form.CFormats->height(), 201);
    EXPECT_EQ(form.Panel1->height(), 25);
    EXPECT_EQ(form.lblInfo->geometry(), QRect(8, 6, 437, 14));
    EXPECT_EQ(form.hexView->height(), 181);
    // Comparing the whole list checks the number of columns and their order as well as the texts.
    QStringList headers;
    for (int column = 0; column < form.CFormats->model()->columnCount(); ++column)
        headers << form.CFormats->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Name", "TYMED", "Aspect", "Size"}));
    EXPECT_EQ(form.CFormats->header()->sectionSize(3), 60);
    // The list has the focus from the start, so the keyboard works before anything is clicked.
    EXPECT_EQ(QApplication::focusWidget(), form.CFormats);
}

// What a screen reader hears: Qt's AT-SPI bridge announces a Window as a
// frame, a ToolBar as a tool bar and a Separator as a separator.
TEST_F(QtMainForm, AssistiveTechnologyHearsAFrameWithItsCaptionAndAToolBar)
{
    // Qt owns the returned interface; the test must not delete it.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(FForm.get());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), FForm->windowTitle());

    QAccessibleInterface* toolbar = QAccessible::queryAccessibleInterface(FForm->tbMain);
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->role(), QAccessible::ToolBar);
    // The role check in the loop would also pass on a bar without separators, so they are counted
    // to prove that there is at least one.
    int separators = 0;
    for (int i = 0; i < toolbar->childCount(); ++i) {
        QAccessibleInterface* child = toolbar->child(i);
        ASSERT_TRUE(child);
        // A button that stays down (Follow) is a check box.
        EXPECT_TRUE(child->role() == QAccessible::Button || child->role() == QAccessible::CheckBox ||
                    child->role() == QAccessible::Separator)
            << "child " << i << " has role " << child->role();
        separators += child->role() == QAccessible::Separator ? 1 : 0;
    }
    EXPECT_GT(separators, 0);
}

TEST_F(QtMainForm, SummaryIsCutAtTheLabelsWidthWhateverTheWindowsWidth)
{
    // The window is made nearly twice as wide as its usual 457, and the text is far too long for
    // the label, so either could stretch a label that followed its window or its contents. Events
    // are processed before the width is read because layout changes may still be queued.
    FForm->resize(900, 432);
    FForm->lblInfo->setText(QString(300, 'W'));
    QApplication::processEvents();
    EXPECT_EQ(FForm->lblInfo->width(), 437);
}

TEST_F(QtMainForm, CtrlVPastesFromTheListOrTheHexView)
{
    for (QWidget* focus : {static_cast<QWidget*>(FForm->CFormats), static_cast<QWidget*>(FForm->hexView)}) {
        SCOPED_TRACE(focus->metaObject()->className());
        // Empties the list, so that the rows counted below come from this round's paste and not
        // from the one before.
        FForm->clear();
        // The length is given because of the NUL in the middle: 2 + 1 + 3 = 6 bytes. Without it
        // the text would end after "pa".
        XclipOffer("application/x-qarvel-paste", QByteArray("pa\0ste", 6));
        Paste(focus, Qt::Key_V, Qt::ControlModifier);
        ExpectSameAsXclip(Inside(*FForm).Core().Inspection().DropFormats());
        EXPECT_EQ(Rows(), XclipTargets().size());
    }
}

TEST_F(QtMainForm, EnterAndCtrlEnterPasteInTheListOnly)
{
    XclipOffer("text/html", "<p>enter</p>");
    Paste(FForm->hexView, Qt::Key_Return, Qt::NoModifier);
    // No rows means that Return in the hex view started no paste, though the clipboard had
    // something to offer.
    EXPECT_EQ(Rows(), 0);
    Paste(FForm->CFormats, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(Rows(), XclipTargets().size());
    // Without this, the rows of the Return paste would satisfy the next check even if Ctrl+Enter
    // did nothing. Key_Enter is the key on the numeric keypad, Key_Return the one on the main
    // block.
    FForm->clear();
    Paste(FForm->CFormats, Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_EQ(Rows(), XclipTargets().size());
}

// The list's inherited copy would put the row's name on the clipboard in
// place of the data being looked at.
TEST_F(QtMainForm, NoKeyInTheListTouchesTheClipboard)
{
    // 4 + 1 + 5 = 10 bytes, with a NUL inside, so a copy that went through text would show up as a
    // difference.
    QByteArray bytes("kept\0as is", 10);
    XclipOffer("application/x-qarvel-kept", bytes);
    Paste(FForm->CFormats, Qt::Key_V, Qt::ControlModifier);
    ASSERT_GT(Rows(), 0);
    // A copy needs a current row to take its text from; with none selected the test could pass for
    // the wrong reason.
    SelectRow(0);
    // Taken before the first key. If the window took over the clipboard, the list of targets would
    // no longer match this one.
    QStringList targets = XclipTargets();

    struct TKey {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The first two are the usual copy shortcuts, the last two the usual keys for opening a
    // context menu.
    for (TKey key : {TKey{Qt::Key_C, Qt::ControlModifier}, TKey{Qt::Key_Insert, Qt::ControlModifier},
                     TKey{Qt::Key_Menu, Qt::NoModifier}, TKey{Qt::Key_F10, Qt::ShiftModifier}}) {
        SCOPED_TRACE(QKeySequence(key.key | key.modifiers).toString().toStdString());
        QTest::keyClick(FForm->CFormats, key.key, key.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(XclipTargets(), targets);
        EXPECT_TRUE(XclipRead("application/x-qarvel-kept") == bytes);
    }
}

TEST_F(QtMainForm, DisplayShowsTheSummaryAndTheBytesInPlaceUntilAnotherRowIsShown)
{
    XclipOffer("application/x-qarvel-shown", "shown bytes");
    PasteNow();
    ASSERT_GT(Rows(), 0);
    FForm->cmdDisplay->trigger(); // no row selected: nothing
    EXPECT_TRUE(FForm->lblInfo->text().isEmpty());

    // The offered type is expected in the last row, which is why the row is compared with the last
    // entry of the inspection.
    SelectRow(Rows() - 1);
    FForm->cmdDisplay->trigger();
    // This reference is used only until the next paste, which replaces the entries in the list.
    // The checks after that paste use literal values instead.
    TDropFormatInfo& shown = *Inside(*FForm).Core().Inspection().DropFormats().back();
    EXPECT_EQ(FForm->lblInfo->text().toStdString(), shown.ToString());
    void* address = nullptr;
    std::int64_t size = 0;
    shown.GetContents(address, size);
    // The addresses are compared, not the contents: the viewer reads the entry's own memory. The
    // bytes must therefore live for as long as they are shown, which the second paste below puts
    // to the test. "shown bytes" is 5 + 1 + 5 = 11 long.
    EXPECT_EQ(FForm->hexView->Viewer().Address(), address);
    EXPECT_EQ(FForm->hexView->Viewer().DataSize(), 11);

    // A new paste changes the list alone; the bytes shown stay valid.
    XclipOffer("text/html", "<p>another</p>");
    PasteNow();
    EXPECT_EQ(FForm->lblInfo->text().toStdString(), "application/x-qarvel-shown, CONTENT, Size 11");
    // Reads through the viewer's address after the list has changed, so it depends on the
    // displayed entry still being kept alive.
    EXPECT_EQ(QByteArray(static_cast<const char*>(FForm->hexView->Viewer().Address()), 11), "shown bytes");
}

TEST_F(QtMainForm, DoubleClickDisplaysTheSelectedRow)
{
    XclipOffer("application/x-qarvel-click", "click");
    PasteNow();
    SelectRow(Rows() - 1);
    QWidget* body = FForm->CFormats->viewport();
    // The point is 5 pixels inside the bottom right corner, away from the row's name: the
    // selection decides what is displayed, not the text under the pointer.
    QTest::mouseDClick(body, Qt::LeftButton, {}, body->rect().bottomRight() - QPoint(5, 5));
    EXPECT_EQ(FForm->lblInfo->text().toStdString(), "application/x-qarvel-click, CONTENT, Size 5");
}

TEST_F(QtMainForm, AboutBoxNamesTheProductVersionAndCopyright)
{
    QString caption;
    QString text;
    // Queued before the action is triggered, because the modal box runs its own event loop and
    // trigger() returns only once the box is closed. The timer fires inside that loop, reads the
    // texts and closes the box. The assertion leaves only the lambda; the strings would then stay
    // empty and fail the checks below.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        caption = box->windowTitle();
        text = box->text();
        box->accept();
    });
    FForm->cmdAbout->trigger();
    EXPECT_EQ(caption.toStdString(), "About Qarvel");
    EXPECT_TRUE(text.startsWith("Qarvel\n" QARVEL_VERSION "\nCopyright")) << text.toStdString();
}

TEST_F(QtMainForm, HelpBecomesAvailableOnceIdleAndOpensTheHelpWindow)
{
    // The wait is needed because triggering a disabled action does nothing.
    EXPECT_TRUE(WaitUntil([&] { return FForm->cmdHelp->isEnabled(); }));
    FForm->cmdHelp->trigger();
    QWidget* help = nullptr;
    // The main window hands out no pointer to the help window here, so it is looked up among the
    // visible top-level windows by its title.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == "Qarvel Help")
            help = window;
    ASSERT_TRUE(help);
    // Exit has to take the help window along. It is hidden and not destroyed at this point, since
    // the next line still asks it.
    FForm->cmdExit->trigger();
    EXPECT_FALSE(help->isVisible());
    EXPECT_FALSE(FForm->isVisible());
}

} // namespace

namespace {

// The user right-clicks a row other than the one on show and picks an item
// of the menu; the timer answers the menu, then any dialog it opens.
TEST_F(QtMainForm, TheListsContextMenuActsOnTheRowItWasOpenedOn)
{
    XclipOffer("application/x-qarvel-clicked", "clicked bytes");
    PasteNow();
    // Row 0 is put on show and the last row is clicked; with a single row the two would be the
    // same and prove nothing.
    ASSERT_GT(Rows(), 1);
    const QString file = QDir(FFolder.path()).filePath("clicked.bin");
    QWidget* body = FForm->CFormats->viewport();
    const QPoint at = ListRowRect(*FForm->CFormats, Rows() - 1).center();
    // Used for comparing addresses. It stays valid because nothing is pasted again in this test.
    const TDropFormatInfo* clicked = Inside(*FForm).Core().Inspection().DropFormats().back().get();
    // Each case pairs a menu text, with its ampersand, with the condition that shows its effect on
    // the clicked row: the file exists, or the clicked entry is the one displayed.
    const struct {
        const char* caption;
        std::function<bool()> done;
    } cases[] = {
        {"&Save...", [&] { return QFile::exists(file); }},
        {"&Decoded View", [&] { return Inside(*FForm).Core().Displayed() == clicked; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        SelectRow(0);
        // Done anew in each round, so that the clicked entry can become the displayed one only
        // through the menu.
        FForm->cmdDisplay->trigger();  // another row on show
        QTest::mouseClick(body, Qt::RightButton, {}, at);
        bool picked = false;
        QTimer user;
        // Each tick looks at what is open at that moment, a menu first and otherwise a file
        // dialog. A repeating timer is used because either may run its own event loop while the
        // test waits further down.
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (action->text() == c.caption)
                        menu->setActiveAction(action);
                // Queued: the dialog it opens runs while this tick would.
                QTimer::singleShot(0, menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
                // Says only that a menu came up; whether the right item ran is for the case's own
                // condition to tell.
                picked = true;
            } else if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // The cast reaches QDialog's public accept(), since QFileDialog declares its own
                // as protected.
                dialog->selectFile(file);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        user.start(50);
        // The simulated click above delivers mouse events only, so the event that asks for the
        // menu is sent by hand, at the same point.
        QContextMenuEvent opened(QContextMenuEvent::Mouse, at, body->mapToGlobal(at));
        QApplication::sendEvent(body, &opened);
        ASSERT_TRUE(WaitUntil(c.done));
        EXPECT_TRUE(picked);
    }
    // The contents tell which row was saved: row 0 was on show, yet the file must hold the bytes
    // of the clicked one.
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "clicked bytes");
}

TEST_F(QtMainForm, AssistiveTechnologyHearsTheListTheHexViewAndTheSplitPaneByName)
{
    // These widgets show no caption of their own, so a screen reader depends on the accessible
    // names checked here.
    for (const auto& [widget, name] : {std::pair<QWidget*, QString>{FForm->CFormats, "Formats"},
                                       {FForm->hexView, "Bytes"},
                                       {FForm->Splitter1, "Formats and bytes"}}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->text(QAccessible::Name), name);
    }
}

} // namespace

namespace {

TEST_F(QtMainForm, ToolbarButtonsTellTheirShortcutsAndTheActionsKeepTheirTooltips)
{
    const struct {
        QAction* Action;
        const char* Button;
        const char* ActionTooltip;
    } cases[] = {{FForm->cmdPaste, "Paste (Ctrl+V)", "Paste"}, {FForm->cmdDisplay, "Display", "Display"}};
    for (const auto& c : cases) {
        QToolButton* button = nullptr;
        for (auto* candidate : FForm->tbMain->findChildren<QToolButton*>())
            if (candidate->defaultAction() == c.Action)
                button = candidate;
        ASSERT_TRUE(button) << c.Button;
        // Sent directly, so the test needs no hovering and no delay. The button has to answer with
        // its own text: "Paste (Ctrl+V)", while its action still says "Paste". Display shows the
        // same text in both places.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        EXPECT_EQ(QToolTip::text().toStdString(), c.Button);
        EXPECT_EQ(c.Action->toolTip().toStdString(), c.ActionTooltip);
        QToolTip::hideText();
    }
}

TEST_F(QtMainForm, TheHelpWindowListsItsContentsAndGoesBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file is closed when the lambda returns, so its contents are on disk before the help
    // window reads them. A failed assertion leaves only the lambda.
    auto write = [&](const char* name, const QByteArray& text) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The project file ties the rest together: it names the contents file, the page to open first
    // and the window title, all of which are checked below.
    write("Qarvel.hhp", "[OPTIONS]\r\nContents file=Contents.hhc\r\nDefault topic=first.html\r\nTitle=Test Help\r\n");
    write("Contents.hhc", "<UL>\r\n  <LI><OBJECT type=\"text/sitemap\">\r\n    <param name=\"Name\" value=\"First\">\r\n"
                          "    <param name=\"Local\" value=\"first.html\">\r\n  </OBJECT>\r\n"
                          "  <LI><OBJECT type=\"text/sitemap\">\r\n    <param name=\"Name\" value=\"Second\">\r\n"
                          "    <param name=\"Local\" value=\"second.html\">\r\n  </OBJECT>\r\n</UL>\r\n");
    write("first.html", "<html><body>first</body></html>");
    write("second.html", "<html><body>second</body></html>");

    // Declared after the folder and therefore destroyed before it, so the pages exist for as long
    // as the window does.
    THelpWindow help(folder.path().toStdString(), FForm.get());
    help.ShowContents(*FForm);
    EXPECT_EQ(help.windowTitle(), "Test Help");
    ASSERT_EQ(help.Contents->count(), 2);
    EXPECT_EQ(help.Contents->item(0)->text(), "First");
    EXPECT_EQ(help.Contents->item(1)->text(), "Second");
    // The first page has nothing before it, so there is nowhere to go back to yet.
    EXPECT_FALSE(help.BackButton->isEnabled());

    // The signal is emitted directly, which tests the reaction to a chosen item without depending
    // on where it is drawn.
    emit help.Contents->itemClicked(help.Contents->item(1));
    EXPECT_TRUE(help.Pages->toPlainText().contains("second"));
    ASSERT_TRUE(help.BackButton->isEnabled());
    help.BackButton->click();
    EXPECT_TRUE(help.Pages->toPlainText().contains("first"));
    // Frames are compared, borders included: the main window stays on top and would otherwise
    // cover part of the help.
    EXPECT_FALSE(help.frameGeometry().intersects(FForm->frameGeometry()));
}

} // namespace
