// The main window's pastes on the worker thread: the window answering while
// an owner is silent, the primary selection by Shift+Insert and the middle
// button, requests that meet a paste under way, a cancelled paste, and a
// clipboard the program owns itself.
#include "MainFormFixture.h"
#include "MainFormInside.h"
#include "QtTestSupport.h"
#include "X11TestOwner.h"
#include "bc/BcIniFile.h"
#include "qt/ui/MainForm.h"
#include "qt/ui/QtPasteHost.h"
#include "qt/ui/TransferProgressWindow.h"
#include "window/PasteSession.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace std::chrono_literals;

class QtMainFormPaste : public TMainFormFixture {
protected:
    TTransferProgressWindow* VisibleProgress() const
    {
        TTransferProgressWindow* progress = Inside(*FForm).PasteHost().ProgressWindow();
        return progress && progress->isVisible() ? progress : nullptr;
    }

    QStringList RowNames() const
    {
        QStringList names;
        for (int row = 0; row < FForm->CFormats->topLevelItemCount(); ++row)
            names << FForm->CFormats->topLevelItem(row)->text(0);
        return names;
    }
};

// The window's thread keeps running its events while the read waits for
// the silent targets: a timer on it ticks many times before the paste ends.
TEST_F(QtMainFormPaste, TheWindowAnswersWhileTheOwnerIsSilent)
{
    Inside(*FForm).PasteSession().SetStallDeadline(3s);
    TX11TestOwner owner({{"text/plain", TOwnerAnswer::Bytes, "answered"},
                         {"silent-1", TOwnerAnswer::Silent, {}},
                         {"silent-2", TOwnerAnswer::Silent, {}}});
    ASSERT_TRUE(owner.Owns());
    int ticksWhileBusy = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { ticksWhileBusy += Inside(*FForm).PasteSession().Busy() ? 1 : 0; });
    ticks.start(10);

    FForm->cmdPaste->trigger();
    WaitForPaste(*FForm);
    EXPECT_EQ(RowNames(), QStringList({"TARGETS", "text/plain", "silent-1", "silent-2"}));
    // One deadline of 10 ms ticks; a blocked thread would see none at all.
    EXPECT_GT(ticksWhileBusy, 10);
}

TEST_F(QtMainFormPaste, ShiftInsertAndTheMiddleButtonListThePrimarySelection)
{
    XclipOffer("text/plain", "the clipboard");
    XclipOffer("application/x-qarvel-selected", QByteArray("sel\0ected", 9), 0, "primary");

    QTest::keyClick(FForm->CFormats, Qt::Key_Insert, Qt::ShiftModifier);
    WaitForPaste(*FForm);
    ExpectSameAsXclip(Inside(*FForm).Core().Inspection().DropFormats(), "primary");

    FForm->clear();
    QTest::mouseClick(FForm->CFormats->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(20, 60));
    WaitForPaste(*FForm);
    ExpectSameAsXclip(Inside(*FForm).Core().Inspection().DropFormats(), "primary");
}

// Shift+Insert while the clipboard's paste waits on its owner: the
// clipboard's read is dropped and the primary selection listed.
TEST_F(QtMainFormPaste, PasteSelectionDuringAPasteRunsAtOnce)
{
    XclipOffer("application/x-qarvel-selected", "selected", 0, "primary");
    TX11TestOwner owner({{"application/x-qarvel-stuck", TOwnerAnswer::IncrThenStop, QByteArray(10000, 's')}});
    ASSERT_TRUE(owner.Owns());
    FForm->cmdPaste->trigger();
    ASSERT_TRUE(Inside(*FForm).PasteSession().Busy());

    QTest::keyClick(FForm->CFormats, Qt::Key_Insert, Qt::ShiftModifier);
    WaitForPaste(*FForm);
    ExpectSameAsXclip(Inside(*FForm).Core().Inspection().DropFormats(), "primary");
}

// A paste lists its rows once the owner's targets are known, so a paste
// cancelled while an entry's bytes are still to come keeps the rows it
// listed, for Ctrl+V and for Enter in the list alike: the entry that never
// came says so.
TEST_F(QtMainFormPaste, ACancelledPasteKeepsItsRowsAndTheMissingEntrySaysSo)
{
    TX11TestOwner owner({{"application/x-qarvel-stuck", TOwnerAnswer::IncrThenStop, QByteArray(10000, 's')}});
    ASSERT_TRUE(owner.Owns());
    for (Qt::Key key : {Qt::Key_V, Qt::Key_Return}) {
        FForm->clear();
        FForm->CFormats->setFocus();
        QTest::keyClick(FForm->CFormats, key, key == Qt::Key_V ? Qt::ControlModifier : Qt::NoModifier);
        ASSERT_TRUE(WaitUntil([&] { return VisibleProgress(); }));
        auto* text = VisibleProgress()->findChild<QLabel*>();
        ASSERT_TRUE(text);
        EXPECT_TRUE(WaitUntil([&] {
            return text->text().startsWith("Reading application/x-qarvel-stuck from the clipboard");
        })) << text->text().toStdString();
        QTest::keyClick(FForm.get(), Qt::Key_Escape);
        EXPECT_FALSE(Inside(*FForm).PasteSession().Busy());
        EXPECT_FALSE(VisibleProgress());
        ASSERT_EQ(RowNames(), QStringList({"TARGETS", "application/x-qarvel-stuck"}));
        QTreeWidgetItem* stuck = FForm->CFormats->topLevelItem(1);
        EXPECT_TRUE(WaitUntil([&] {
            return stuck->toolTip(0).contains("the read was cancelled before its bytes came");
        })) << stuck->toolTip(0).toStdString();
    }
}

// After a paste the list's tooltip names the program that owned the
// clipboard: the tests' own owner runs in this process.
TEST_F(QtMainFormPaste, TheListNamesTheOwner)
{
    TX11TestOwner owner({{"text/plain", TOwnerAnswer::Bytes, "owned"}});
    ASSERT_TRUE(owner.Owns());
    FForm->cmdPaste->trigger();
    WaitForPaste(*FForm);
    EXPECT_EQ(FForm->CFormats->toolTip().toStdString(), "Clipboard owner: qarvel_qt_tests");
}

// Each row's tooltip gives the X reply's type and unit the Windows columns
// cannot; a refused row is greyed and says why, an empty one is not.
TEST_F(QtMainFormPaste, RowsTellTheirReplyTypeAndAFailedRowLooksFailed)
{
    TX11TestOwner owner({{"text/plain", TOwnerAnswer::Bytes, "owned", "UTF8_STRING"},
                         {"application/x-qarvel-words", TOwnerAnswer::Units32, QByteArray(8, 'w'), "ATOM"},
                         {"application/x-qarvel-empty", TOwnerAnswer::Bytes, ""},
                         {"application/x-qarvel-refused", TOwnerAnswer::Refuse, "no"}});
    ASSERT_TRUE(owner.Owns());
    FForm->cmdPaste->trigger();
    WaitForPaste(*FForm);
    std::map<QString, QTreeWidgetItem*> rows;
    for (int row = 0; row < FForm->CFormats->topLevelItemCount(); ++row)
        rows[FForm->CFormats->topLevelItem(row)->text(0)] = FForm->CFormats->topLevelItem(row);
    const struct {
        const char* Name;
        const char* TooltipStart;
        bool Greyed;
    } cases[] = {
        {"text/plain", "X reply: UTF8_STRING/8", false},
        {"application/x-qarvel-words", "X reply: ATOM/32", false},
        {"application/x-qarvel-empty", "X reply: application/x-qarvel-empty/8", false},
        {"application/x-qarvel-refused", "No bytes: ", true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rows.count(c.Name)) << c.Name;
        QTreeWidgetItem* item = rows[c.Name];
        EXPECT_TRUE(item->toolTip(0).startsWith(c.TooltipStart)) << c.Name << ": " << item->toolTip(0).toStdString();
        EXPECT_EQ(item->foreground(0) == FForm->CFormats->palette().brush(QPalette::Disabled, QPalette::Text), c.Greyed)
            << c.Name;
    }
}

// Text this program put on the clipboard, as Copy in the help window does:
// its thread answers while the paste waits on the worker's.
TEST_F(QtMainFormPaste, AClipboardTheProgramOwnsIsListedAtOnce)
{
    QApplication::clipboard()->setText("from the help window");
    ASSERT_TRUE(WaitUntil([] { return QApplication::clipboard()->ownsClipboard(); }));

    FForm->cmdPaste->trigger();
    WaitForPaste(*FForm);
    EXPECT_TRUE(RowNames().contains("UTF8_STRING"));
    EXPECT_TRUE(RowNames().contains("TARGETS"));
}

} // namespace
