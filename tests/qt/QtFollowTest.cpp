// Follow in the real main window: xclip changes the clipboard three times
// and, with no key pressed, the rows are each time the new owner's targets
// with their bytes; the choice is kept in the settings file.
#include "QtTestSupport.h"
#include "MainFormInside.h"
#include "bc/BcIniFile.h"
#include "qt/ui/MainForm.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(QtFollow, EveryClipboardChangeIsInspectedWithoutAKey)
{
    EnsureApplication();
    QTemporaryDir folder;
    TMemIniFile settings(QDir(folder.path()).filePath("settings.ini").toStdString());
    TMainForm form(settings);
    ShowAt(form, 100, 100);
    QAction* follow = nullptr;
    for (QAction* action : form.actions())
        if (action->text() == "&Follow Clipboard")
            follow = action;
    ASSERT_NE(follow, nullptr) << "Follow is an action of the window";
    ASSERT_FALSE(follow->isChecked()) << "off by default";
    follow->trigger();
    EXPECT_EQ(settings.ReadInteger("Follow", "Enabled", 0), 1);

    for (int change = 1; change <= 3; ++change) {
        const QString type = QString("application/x-qarvel-follow-%1").arg(change);
        XclipOffer(type, QByteArray("change number ") + QByteArray::number(change));
        const auto& entries = Inside(form).Core().Inspection().DropFormats();
        ASSERT_TRUE(WaitUntil([&] {
            for (const auto& entry : entries)
                if (entry->FormatName() == type.toStdString())
                    return true;
            return false;
        })) << "change " << change << " was not inspected";
        ExpectSameAsXclip(entries);
    }

    follow->trigger();
    EXPECT_EQ(settings.ReadInteger("Follow", "Enabled", 1), 0);
}

} // namespace
