// The main window's pastes on the worker thread: the primary selection by
// Shift+Insert and the middle button, a cancelled paste, and a clipboard
// the program owns itself.
#include "QtTestSupport.h"
#include "X11TestOwner.h"
#include "bc/BcIniFile.h"
#include "qt/MainForm.h"
#include "qt/SelectionPaste.h"
#include "qt/TransferProgressWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class QtMainFormPaste : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        FForm = std::make_unique<TMainForm>(FSettings);
        ShowAt(*FForm, 100, 100);
        ASSERT_TRUE(FForm->SelectionPaste());
    }

    QStringList RowNames() const
    {
        QStringList names;
        for (int row = 0; row < FForm->CFormats->topLevelItemCount(); ++row)
            names << FForm->CFormats->topLevelItem(row)->text(0);
        return names;
    }

    QTemporaryDir FFolder;
    TMemIniFile FSettings{QDir(FFolder.path()).filePath("settings.ini").toStdString()};
    std::unique_ptr<TMainForm> FForm;
};

TEST_F(QtMainFormPaste, ShiftInsertAndTheMiddleButtonListThePrimarySelection)
{
    XclipOffer("text/plain", "the clipboard");
    XclipOffer("application/x-qarvel-selected", QByteArray("sel\0ected", 9), 0, "primary");

    QTest::keyClick(FForm->CFormats, Qt::Key_Insert, Qt::ShiftModifier);
    WaitForPaste(*FForm);
    ExpectSameAsXclip(FForm->Core().Inspection().DropFormats(), "primary");

    FForm->clear();
    QTest::mouseClick(FForm->CFormats->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(20, 60));
    WaitForPaste(*FForm);
    ExpectSameAsXclip(FForm->Core().Inspection().DropFormats(), "primary");
}

// Like an unreadable clipboard for Paste: the list stays as it was, even
// for Enter in the list, which empties it for an unreadable one.
TEST_F(QtMainFormPaste, ACancelledPasteLeavesTheListAsItWas)
{
    XclipOffer("application/x-qarvel-before", "before");
    FForm->cmdPaste->trigger();
    WaitForPaste(*FForm);
    QStringList before = RowNames();
    ASSERT_FALSE(before.isEmpty());

    TX11TestOwner owner({{"application/x-qarvel-stuck", TOwnerAnswer::IncrThenStop, QByteArray(10000, 's')}});
    ASSERT_TRUE(owner.Owns());
    for (Qt::Key key : {Qt::Key_V, Qt::Key_Return}) {
        FForm->CFormats->setFocus();
        QTest::keyClick(FForm->CFormats, key, key == Qt::Key_V ? Qt::ControlModifier : Qt::NoModifier);
        ASSERT_TRUE(WaitUntil([&] {
            auto* progress = FForm->SelectionPaste()->ProgressWindow();
            return progress && progress->isVisible();
        }));
        QTest::keyClick(FForm.get(), Qt::Key_Escape);
        EXPECT_FALSE(FForm->SelectionPaste()->Running());
        EXPECT_EQ(RowNames(), before);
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

// Text this program put on the clipboard, as Copy in the help window does:
// its thread answers while the paste waits on the worker's.
TEST_F(QtMainFormPaste, AClipboardTheProgramOwnsIsListedAtOnce)
{
    constexpr auto kDeadline = 60s;
    FForm->SelectionPaste()->Runner().SetStallDeadline(kDeadline);
    QApplication::clipboard()->setText("from the help window");
    ASSERT_TRUE(WaitUntil([] { return QApplication::clipboard()->ownsClipboard(); }));

    auto start = std::chrono::steady_clock::now();
    FForm->cmdPaste->trigger();
    WaitForPaste(*FForm);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kDeadline / 2);
    EXPECT_TRUE(RowNames().contains("UTF8_STRING"));
    EXPECT_TRUE(RowNames().contains("TARGETS"));
}

} // namespace
