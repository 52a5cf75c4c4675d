// The decoded view of the real main window: HTML pasted from xclip,
// displayed, F3; the view beside the main window reads it, follows the
// display, and shows an image's pixels decoded off the window's thread.
#include "FormatListRows.h"
#include "MainFormFixture.h"
#include "QtTestSupport.h"
#include "X11TestOwner.h"
#include "bc/BcIniFile.h"
#include "bc/BcHexViewer.h"
#include "qt/ui/BcHexViewerWidget.h"
#include "qt/ui/DecodedView.h"
#include "qt/ui/MainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The value on the view's "Name: value" line, or a note that there is none.
QString FieldOf(const QString& text, const QString& name)
{
    // The first line starting with the name and its colon wins, and the text after the colon is
    // trimmed: for "Image" the line "Image: PNG" gives "PNG". A missing line gives a readable note
    // instead of an empty string, so a failed comparison says which field was absent.
    for (const QString& line : text.split('\n'))
        if (line.startsWith(name + ":"))
            return line.mid(name.size() + 1).trimmed();
    return "<no " + name + " line>";
}

class QtDecodedView : public TMainFormFixture {
protected:
    QtDecodedView() : TMainFormFixture({40, 40}) {}

    // Pastes what xclip offers as `type` and displays that row.
    void PasteAndDisplay(const QString& type, const QByteArray& bytes)
    {
        XclipOffer(type, bytes);
        PasteAndDisplayRow(type);
    }

    // Pastes what owns the clipboard now and displays the row named `type`.
    void PasteAndDisplayRow(const QString& type)
    {
        QTest::keyClick(FForm->CFormats, Qt::Key_V, Qt::ControlModifier);
        WaitForPaste(*FForm);
        for (int row = 0; row < ListRowCount(*FForm->CFormats); ++row)
            if (ListRowText(*FForm->CFormats, row) == type)
                SelectListRow(*FForm->CFormats, row);
        ASSERT_TRUE(FForm->CFormats->currentIndex().isValid()) << "no row named " << type.toStdString();
        ASSERT_EQ(FForm->CFormats->currentIndex().siblingAtColumn(0).data().toString(), type);
        FForm->cmdDisplay->trigger();
    }

    // The view is looked up by object name on each call, and the result is null while the form has
    // no such child.
    TDecodedView* View() const { return FForm->findChild<TDecodedView*>("DecodedView"); }

    bool ViewShows(const QString& text) const
    {
        // The null check comes first in each poll, since the view may not exist yet when waiting
        // starts.
        return WaitUntil([&] { return View() && View()->Text->toPlainText().contains(text); });
    }
};

TEST_F(QtDecodedView, F3OpensItBesideTheMainWindowOnThePastedHtml)
{
    // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
    // the "e" of "Grüße" is one. The bytes C3 BC and C3 9F are ü and ß in UTF-8.
    PasteAndDisplay("text/html", "<html><body><b>Gr\xC3\xBC\xC3\x9F" "e</b> &amp; more</body></html>");
    QTest::keyClick(FForm->CFormats, Qt::Key_F3);

    ASSERT_TRUE(ViewShows("<b>Grüße</b> &amp; more"));
    TDecodedView* view = View();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "Decoded View - text/html");
    QString text = view->Text->toPlainText();
    EXPECT_TRUE(text.startsWith("Text\n\n")) << text.toStdString();
    EXPECT_EQ(FieldOf(text, "Encoding"), "UTF-8");
    EXPECT_FALSE(text.contains("Warnings")) << text.toStdString();
    EXPECT_FALSE(view->frameGeometry().intersects(FForm->frameGeometry()));

    // The screenshot is taken while both windows are still up: execute waits for the import
    // program to finish before the test tears them down.
    if (qEnvironmentVariableIsSet("QARVEL_SCREENSHOT"))
        QProcess::execute("import", {"-window", "root", qEnvironmentVariable("QARVEL_SCREENSHOT")});
}

TEST_F(QtDecodedView, ItsToolbarButtonAfterFollowOpensItThatFollowsTheDisplayAndDrawsAnImage)
{
    PasteAndDisplay("UTF8_STRING", "first");
    // The button right of Follow's (History's came after it).
    QList<QToolButton*> buttons = FForm->tbMain->findChildren<QToolButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    // findChildren does not promise the order on screen, so the buttons are sorted by x. The
    // search below starts at 1 because it looks at the left neighbour of each button.
    std::sort(buttons.begin(), buttons.end(), [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    QToolButton* decoded = nullptr;
    for (qsizetype at = 1; at < buttons.size(); ++at)
        if (buttons[at - 1]->defaultAction()->toolTip() == "Follow Clipboard")
            decoded = buttons[at];
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->defaultAction()->toolTip(), "Decoded View");
    QTest::mouseClick(decoded, Qt::LeftButton);
    ASSERT_TRUE(ViewShows("first"));

    // RGB32 carries no alpha, so the PNG holds three channels of 8 bits, which is the 24 bits per
    // pixel expected below.
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The view is already open here, so displaying the row has to be enough to change it, with no
    // second F3.
    PasteAndDisplay("image/png", png);

    ASSERT_TRUE(ViewShows("PNG image"));
    EXPECT_EQ(FieldOf(View()->Text->toPlainText(), "Image"), "PNG, 300 \u00D7 200, 24 bits per pixel");
    // The text can be there before the picture, which is decoded on another thread, so the pixmap
    // needs a wait of its own. PNG is lossless, so the colour can then be compared exactly.
    ASSERT_TRUE(WaitUntil([&] { return !View()->Picture->pixmap().isNull(); }));
    EXPECT_EQ(View()->Picture->pixmap().size(), QSize(300, 200));
    EXPECT_EQ(View()->Picture->pixmap().toImage().pixelColor(10, 10), QColor(Qt::darkCyan));
}

TEST_F(QtDecodedView, ClosingOnlyHidesItAndAHiddenViewCatchesUpWhenShown)
{
    PasteAndDisplay("UTF8_STRING", "one");
    QTest::keyClick(FForm->CFormats, Qt::Key_F3);
    ASSERT_TRUE(ViewShows("one"));
    View()->close();
    EXPECT_FALSE(View()->isVisible());

    // This row is displayed while the view is hidden. The view last showed "one", so finding "two"
    // after F3 proves that it caught up.
    PasteAndDisplay("UTF8_STRING", "two");
    // With no window manager, the main window takes the keyboard back only when asked.
    FForm->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return FForm->isActiveWindow(); }));
    QTest::keyClick(FForm->CFormats, Qt::Key_F3);
    EXPECT_TRUE(ViewShows("two"));
}

// A line that points into the bytes moves the main window's hex view to
// them when double-clicked or given Enter; long lines wrap when asked.
TEST_F(QtDecodedView, ALineThatPointsIntoTheBytesMovesTheHexViewAndLongLinesWrapOnRequest)
{
    // A UTF-16 text of 300 characters whose NUL lies 16 lines of the hex view in.
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += QByteArray("a\0", 2);
    XclipOffer("text/plain;charset=utf-16le", text + QByteArray("\0\0", 2));
    QTest::keyClick(FForm->CFormats, Qt::Key_V, Qt::ControlModifier);
    WaitForPaste(*FForm);
    SelectListRow(*FForm->CFormats, 0);
    for (int row = 0; row < ListRowCount(*FForm->CFormats); ++row)
        if (ListRowText(*FForm->CFormats, row) == "text/plain;charset=utf-16le")
            SelectListRow(*FForm->CFormats, row);
    FForm->cmdDisplay->trigger();
    QTest::keyClick(FForm->CFormats, Qt::Key_F3);
    ASSERT_TRUE(ViewShows("Terminator:"));
    TDecodedView* view = View();
    const QString shown = view->Text->toPlainText();
    EXPECT_EQ(FieldOf(shown, "Terminator"), "NUL at byte 600 (byte 0x00000258)");

    TBcHexViewer& hex = FForm->hexView->Viewer();
    ASSERT_GT(hex.Layout().BytesPerLine, 0);
    const int expectedLine = 600 / hex.Layout().BytesPerLine;
    ASSERT_NE(hex.CurrentLine(), expectedLine);
    QTextBlock line = view->Text->document()->begin();
    while (line.isValid() && !line.text().startsWith("Terminator:"))
        line = line.next();
    ASSERT_TRUE(line.isValid());
    QTextCursor cursor(line);
    view->Text->setTextCursor(cursor);
    QPoint inLine = view->Text->cursorRect(cursor).center();
    QTest::mouseDClick(view->Text->viewport(), Qt::LeftButton, Qt::NoModifier, inLine);
    EXPECT_TRUE(WaitUntil([&] { return hex.CurrentLine() == expectedLine; })) << hex.CurrentLine();

    hex.SetCurrentLine(0);
    QTest::keyClick(view->Text, Qt::Key_Return);
    EXPECT_EQ(hex.CurrentLine(), expectedLine);

    EXPECT_EQ(view->Text->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_FALSE(view->WrapLines->isChecked());
    view->WrapLines->click();
    EXPECT_EQ(view->Text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    view->WrapLines->click();
    EXPECT_EQ(view->Text->lineWrapMode(), QPlainTextEdit::NoWrap);
}

// TEXT is answered in whatever type the owner names; the view reads it by
// that type, which the paste recorded from the real reply.
TEST_F(QtDecodedView, TextIsReadByTheTypeOfTheOwnersReply)
{
    const struct {
        const char* Target;
        const char* Type;
        QByteArray Bytes;
        const char* ChosenBy;
        const char* Shown;
    } cases[] = {
        {"TEXT", "UTF8_STRING", "Gr\xC3\xBC\xC3\x9F" "e", "the reply's type UTF8_STRING", "Grüße"},
        {"TEXT", "STRING", "caf\xE9", "the reply's type STRING", "café"},
        {"COMPOUND_TEXT", "COMPOUND_TEXT", "\x1B-L\xBF\xE0\xD8\xD2\xD5\xE2", "the format name", "Привет"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target + std::string(" as ") + c.Type);
        TX11TestOwner owner({{c.Target, TOwnerAnswer::Bytes, c.Bytes, c.Type}});
        ASSERT_TRUE(owner.Owns());
        PasteAndDisplayRow(c.Target);
        if (!View() || !View()->isVisible())
            QTest::keyClick(FForm->CFormats, Qt::Key_F3);
        ASSERT_TRUE(ViewShows(c.Shown)) << View()->Text->toPlainText().toStdString();
        const QString text = View()->Text->toPlainText();
        EXPECT_EQ(FieldOf(text, "Reply type"), c.Type);
        EXPECT_EQ(FieldOf(text, "Chosen by"), c.ChosenBy);
    }
}

// xclip answers TEXT with its bytes as they are and the type TEXT, which
// names no encoding.
TEST_F(QtDecodedView, TextFromXclipIsShownAsTheUtf8ItHolds)
{
    PasteAndDisplay("TEXT", "Gr\xC3\xBC\xC3\x9F" "e");
    QTest::keyClick(FForm->CFormats, Qt::Key_F3);
    ASSERT_TRUE(ViewShows("Grüße")) << View()->Text->toPlainText().toStdString();
    const QString text = View()->Text->toPlainText();
    EXPECT_EQ(FieldOf(text, "Encoding"), "UTF-8");
    EXPECT_EQ(FieldOf(text, "Reply type"), "TEXT");
}

} // namespace
