// The History window over the real main window and real X owners: owners
// take turns on the clipboard while Follow is on (the tests' own, xclip,
// the tests' own again); each change is listed once, newest first, with its
// owner and rows; a chosen snapshot is listed again with its bytes while a
// later owner holds the clipboard; two are compared and a changed entry is
// shown at its first differing byte; a secret clipboard keeps no bytes, and
// its entry on show leaves the views once the next owner's rows are listed.
#include "FormatListRows.h"
#include "QtTestSupport.h"
#include "MainFormInside.h"
#include "X11TestOwner.h"
#include "bc/BcIniFile.h"
#include "decode/DecodedEntryText.h"
#include "qt/ui/BcHexViewerWidget.h"
#include "qt/ui/DecodedView.h"
#include "qt/ui/HistoryWindow.h"
#include "qt/ui/MainForm.h"
#include "window/PasteSession.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace {

// The first and third owners both offer this target, with different bytes, so that the comparison
// has an entry to call changed.
const std::string kSame = "text/x-qarvel-history-same";

// Two payloads differ at offset 70 alone. Payload('a') against Payload('b') therefore gives 70 as
// the first differing byte, which the comparison and the hex view are checked against.
QByteArray Payload(char changed)
{
    QByteArray bytes(100, 'p');
    bytes[70] = changed;
    return bytes;
}

class QtHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        FForm = std::make_unique<TMainForm>(FSettings);
        ShowAt(*FForm, 100, 100);
        // The settings file is new, so Follow starts switched off and one trigger switches it on.
        // Each test thus begins with clipboard changes being read without a key.
        for (QAction* action : FForm->actions()) {
            if (action->text() == "&Follow Clipboard")
                action->trigger();
            if (action->text() == "&History")
                FHistoryAction = action;
        }
        ASSERT_NE(FHistoryAction, nullptr) << "History is an action of the window";
        // Any paste under way has to end here, or its snapshot could arrive later and upset the
        // counts a test takes.
        WaitForPaste(*FForm);
    }

    // This is a reference to the history's own deque, so its size and contents move with each new
    // snapshot. The front is the newest.
    const std::deque<std::shared_ptr<TSnapshot>>& Snapshots() const
    {
        return Inside(*FForm).Core().History().Snapshots();
    }

    // Waits until the newest snapshot lists a row of that name.
    bool WaitForSnapshotWith(const std::string& name) const
    {
        // The history may still be empty when polling starts, and front() on an empty deque is
        // undefined.
        return WaitUntil([&] {
            if (Snapshots().empty())
                return false;
            for (const TSnapshotRow& row : Snapshots().front()->Rows)
                if (row.Name == name)
                    return true;
            return false;
        });
    }

    // What a password manager offers: the password, marked secret.
    static std::vector<TOwnerTarget> PasswordManager()
    {
        return {{"text/plain", TOwnerAnswer::Bytes, "hunter2"},
                {"x-kde-passwordManagerHint", TOwnerAnswer::Bytes, "secret"}};
    }

    std::vector<std::string> ListedNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : Inside(*FForm).Core().Inspection().DropFormats())
            names.push_back(entry->FormatName());
        return names;
    }

    // The order of these members matters. The settings path is built from the folder, so the
    // folder comes first, and destruction runs backwards: the form goes before the settings it was
    // given, and the folder last.
    QTemporaryDir FFolder;
    TMemIniFile FSettings{QDir(FFolder.path()).filePath("settings.ini").toStdString()};
    std::unique_ptr<TMainForm> FForm;
    QAction* FHistoryAction = nullptr;
};

TEST_F(QtHistory, EachOwnersChangeIsListedOnceAndShownAgainWithoutTheDesktop)
{
    // Its toolbar button follows Offer Saved's; the list's menu offers it too.
    QList<QToolButton*> buttons = FForm->tbMain->findChildren<QToolButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    std::sort(buttons.begin(), buttons.end(), [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    auto history = std::find_if(buttons.begin(), buttons.end(),
                                [&](QToolButton* button) { return button->defaultAction() == FHistoryAction; });
    ASSERT_NE(history, buttons.end());
    ASSERT_NE(history, buttons.begin());
    EXPECT_EQ((*std::prev(history))->defaultAction()->text(), "&Offer Saved...");
    EXPECT_TRUE(FForm->CFormats->actions().contains(FHistoryAction));
    QTest::mouseClick(*history, Qt::LeftButton);
    THistoryWindow& window = Inside(*FForm).HistoryWindow();
    ASSERT_TRUE(WaitUntil([&] { return window.isVisible(); }));
    const std::size_t before = Snapshots().size();

    auto first = std::make_unique<TX11TestOwner>(std::vector<TOwnerTarget>{
        {"text/x-qarvel-history-1", TOwnerAnswer::Bytes, "first"}, {kSame, TOwnerAnswer::Bytes, Payload('a')}});
    ASSERT_TRUE(first->Owns());
    ASSERT_TRUE(WaitForSnapshotWith("text/x-qarvel-history-1"));
    XclipOffer("text/x-qarvel-history-2", "second by xclip");
    ASSERT_TRUE(WaitForSnapshotWith("text/x-qarvel-history-2"));
    // xclip serves from a forked child; the owner is whatever the list said.
    const QString xclipOwner = FForm->CFormats->toolTip();
    first.reset();
    TX11TestOwner third({{"text/x-qarvel-history-3", TOwnerAnswer::Bytes, "third"},
                         {kSame, TOwnerAnswer::Bytes, Payload('b')}});
    ASSERT_TRUE(third.Owns());
    ASSERT_TRUE(WaitForSnapshotWith("text/x-qarvel-history-3"));
    WaitForPaste(*FForm);

    ASSERT_EQ(Snapshots().size(), before + 3) << "each change once";
    EXPECT_EQ(Snapshots()[0]->Owner, "Clipboard owner: qarvel_qt_tests");
    EXPECT_EQ(Snapshots()[1]->Owner, xclipOwner.toStdString());
    EXPECT_EQ(Snapshots()[2]->Owner, "Clipboard owner: qarvel_qt_tests");
    ASSERT_TRUE(WaitUntil([&] { return window.Snapshots->topLevelItemCount() == static_cast<int>(Snapshots().size()); }));
    // The Owner column names the program alone.
    EXPECT_EQ(window.Snapshots->topLevelItem(0)->text(1), "qarvel_qt_tests") << "newest first";
    EXPECT_EQ("Clipboard owner: " + window.Snapshots->topLevelItem(1)->text(1), xclipOwner);
    EXPECT_EQ(window.Snapshots->topLevelItem(0)->text(2).toULongLong(), Snapshots()[0]->Rows.size());
    EXPECT_EQ(window.Snapshots->topLevelItem(0)->text(3).toULongLong(), Snapshots()[0]->TotalSize());

    // xclip's snapshot again, while the tests' own owner holds the clipboard.
    window.Snapshots->setCurrentItem(window.Snapshots->topLevelItem(1));
    window.ShowButton->click();
    EXPECT_FALSE(Inside(*FForm).PasteSession().Busy()) << "nothing is read";
    std::vector<std::string> expected;
    for (const TSnapshotRow& row : Snapshots()[1]->Rows)
        expected.push_back(row.Name);
    EXPECT_EQ(ListedNames(), expected);
    EXPECT_EQ(FForm->CFormats->toolTip(), xclipOwner);
    bool found = false;
    for (const auto& entry : Inside(*FForm).Core().Inspection().DropFormats()) {
        if (entry->FormatName() == "text/x-qarvel-history-2") {
            found = true;
            EXPECT_EQ(QtEntryBytes(*entry), "second by xclip");
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(Snapshots().size(), before + 3) << "showing one keeps no new one";

    // The first and third side by side.
    window.Snapshots->clearSelection();
    window.Snapshots->topLevelItem(0)->setSelected(true);
    window.Snapshots->topLevelItem(2)->setSelected(true);
    ASSERT_TRUE(window.CompareButton->isEnabled());
    window.CompareButton->click();
    QTreeWidgetItem* same = nullptr;
    std::map<QString, QString> status;
    for (int row = 0; row < window.Comparison->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = window.Comparison->topLevelItem(row);
        status[item->text(0)] = item->text(1);
        if (item->text(0).toStdString() == kSame)
            same = item;
    }
    EXPECT_EQ(status["text/x-qarvel-history-1"], "removed");
    EXPECT_EQ(status["text/x-qarvel-history-3"], "added");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->text(1), "changed");
    EXPECT_EQ(same->text(4), "00000046") << "70, counted as the hex view counts";

    window.Comparison->setCurrentItem(same);
    emit window.Comparison->itemActivated(same, 0);
    ASSERT_NE(Inside(*FForm).Core().Displayed(), nullptr);
    EXPECT_EQ(Inside(*FForm).Core().Displayed()->FormatName(), kSame);
    const TBcHexViewer& hex = FForm->hexView->Viewer();
    ASSERT_GT(hex.Layout().BytesPerLine, 0);
    EXPECT_EQ(hex.CurrentLine(), 70 / hex.Layout().BytesPerLine) << "the line of the first differing byte";
    EXPECT_EQ(hex.SelectionStart(), 70) << "the byte itself is marked";
    EXPECT_EQ(hex.SelectionLength(), 1);
}

TEST_F(QtHistory, ASecretClipboardIsShownInFullButKeptWithoutBytes)
{
    TX11TestOwner secret(PasswordManager());
    ASSERT_TRUE(secret.Owns());
    ASSERT_TRUE(WaitForSnapshotWith("x-kde-passwordManagerHint"));
    WaitForPaste(*FForm);
    const TSnapshot& kept = *Snapshots().front();
    EXPECT_EQ(kept.State, TSnapshotBytes::Secret);
    for (const TSnapshotRow& row : kept.Rows) {
        EXPECT_TRUE(row.Bytes.empty()) << row.Name;
        EXPECT_EQ(row.Sha256, "") << row.Name;
        if (row.Name == "text/plain") {
            EXPECT_EQ(row.Size, 7u);
        }
    }
    bool shown = false;
    for (const auto& entry : Inside(*FForm).Core().Inspection().DropFormats()) {
        if (entry->FormatName() == "text/plain") {
            shown = true;
            EXPECT_EQ(QtEntryBytes(*entry), "hunter2") << "the clipboard itself is shown in full";
        }
    }
    EXPECT_TRUE(shown);
}

TEST_F(QtHistory, ASecretEntryOnShowLeavesTheViewsWhenTheNextOwnerIsListed)
{
    // Held until xclip takes the clipboard: its going would be a change too.
    TX11TestOwner secret(PasswordManager());
    ASSERT_TRUE(secret.Owns());
    ASSERT_TRUE(WaitForSnapshotWith("x-kde-passwordManagerHint"));
    WaitForPaste(*FForm);
    for (int row = 0; row < ListRowCount(*FForm->CFormats); ++row)
        if (ListRowText(*FForm->CFormats, row) == "text/plain")
            SelectListRow(*FForm->CFormats, row);
    FForm->cmdDisplay->trigger();
    // Its action, not F3: without a window manager the keyboard may be elsewhere.
    for (QAction* action : FForm->actions())
        if (action->toolTip() == "Decoded View")
            action->trigger();
    auto decoded = [this] {
        auto* view = FForm->findChild<TDecodedView*>("DecodedView");
        return view ? view->Text->toPlainText() : QString();
    };
    ASSERT_TRUE(WaitUntil([&] { return decoded().contains("hunter2"); }));
    const TBcHexViewer& hex = FForm->hexView->Viewer();
    EXPECT_EQ(hex.DataSize(), 7);
    const QString summary = FForm->lblInfo->text();

    XclipOffer("text/html", "<p>public</p>");
    ASSERT_TRUE(WaitForSnapshotWith("text/html"));
    WaitForPaste(*FForm);
    EXPECT_EQ(Inside(*FForm).Core().Displayed(), nullptr) << "Save and a drag have nothing";
    EXPECT_EQ(hex.Address(), nullptr);
    EXPECT_EQ(hex.DataSize(), 0);
    EXPECT_TRUE(WaitUntil([&] { return decoded() == QString::fromStdString(NothingDisplayedText()); }))
        << decoded().toStdString();
    EXPECT_EQ(FForm->lblInfo->text(), summary) << "the summary stays";
}

} // namespace
