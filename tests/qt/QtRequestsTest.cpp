// Serve Shown and the Requests window on X11: what was pasted is served by
// the window's process; xclip's requests (an offered target and one nobody
// offers) are listed live in the Requests window, newest last, with their
// details.
#include "MainFormFixture.h"
#include "MainFormInside.h"
#include "X11TestOwner.h"

#include "qt/ui/RequestsWindow.h"
#include "window/PasteSession.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QTreeWidget>

namespace {

class QtRequests : public TMainFormFixture {
protected:
    QAction* ActionNamed(const QString& text) const
    {
        for (QAction* action : FForm->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // The Requests window's rows, a row's columns joined by "|".
    QStringList Rows() const
    {
        QStringList rows;
        QTreeWidget* list = Inside(*FForm).RequestsWindow().Requests;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QStringList columns;
            for (int column = 1; column < list->columnCount(); ++column)
                columns << list->topLevelItem(row)->text(column);
            rows << columns.join('|');
        }
        return rows;
    }
};

TEST_F(QtRequests, ServeShownListsEachRequestOfAPastingProgram)
{
    QAction* serve = ActionNamed("Se&rve Shown");
    QAction* requests = ActionNamed("&Requests");
    ASSERT_NE(serve, nullptr);
    ASSERT_NE(requests, nullptr);
    EXPECT_TRUE(FForm->CFormats->actions().contains(serve));
    EXPECT_TRUE(FForm->CFormats->actions().contains(requests));

    {
        TX11TestOwner owner({{"text/x-qarvel-shown", TOwnerAnswer::Bytes, "shown bytes"}});
        ASSERT_TRUE(owner.Owns());
        FForm->cmdPaste->trigger();
        WaitForPaste(*FForm);
        ASSERT_EQ(Inside(*FForm).Core().Inspection().DropFormats().size(), 2u) << "TARGETS and the entry";
        serve->trigger();
        EXPECT_TRUE(WaitUntil([&] { return !owner.Owns(); })) << "the window's process took the clipboard";
    }
    requests->trigger();
    TRequestsWindow& window = Inside(*FForm).RequestsWindow();
    ASSERT_TRUE(WaitUntil([&] { return window.isVisible(); }));

    EXPECT_TRUE(XclipRead("text/x-qarvel-shown") == "shown bytes");
    EXPECT_TRUE(XclipRead("image/x-qarvel-missing").isEmpty());
    EXPECT_TRUE(WaitUntil([&] {
        return Rows().contains("xclip|text/x-qarvel-shown|sent 11 bytes in 0 ms|") &&
               Rows().contains("xclip|image/x-qarvel-missing|not offered|");
    })) << Rows().join('\n').toStdString();
    // Newest last, and followed: the chosen row's details are the refusal.
    EXPECT_TRUE(WaitUntil([&] { return window.Details->text().contains("Format: image/x-qarvel-missing"); }))
        << window.Details->text().toStdString();
    EXPECT_TRUE(window.Details->text().contains("Served: clipboard"));
}

} // namespace
