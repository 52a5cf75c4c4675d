// The hex view's selection, copy forms, find and go-to in the Qt widget on
// Xvfb: bytes dragged over with the mouse, copied onto the real X clipboard
// (read back by xclip), found and gone to; and what assistive technology
// reads of the view.
#include "QtTestSupport.h"
#include "qt/ui/BcHexViewerWidget.h"
#include "qt/ui/HexViewCommands.h"

#include <QAccessible>
#include <QAction>
#include <QFontDatabase>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each test a shown view with its commands attached and no bytes yet; a test calls ShowBytes
// first, since the cell positions and selections depend on the data.
class HexViewCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        widget = std::make_unique<TBcHexViewerWidget>();
        widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        widget->resize(600, 300);
        // The commands take the widget by reference, so it must exist by now; here they are
        // attached before it is first shown.
        commands = new THexViewCommands(*widget);
        ShowAt(*widget, 0, 0);
    }

    void ShowBytes(const std::string& bytes)
    {
        block.assign(bytes.begin(), bytes.end());
        // Passes the vector's own storage. Assigning again may move it, so the address is set anew
        // each time, before the size.
        widget->Viewer().SetAddress(block.data());
        widget->Viewer().SetDataSize(static_cast<std::int64_t>(block.size()));
        QCoreApplication::processEvents();
    }

    // The middle of a byte's hex cell.
    QPoint HexCell(int offset) const
    {
        const TBcHexLayout& layout = widget->Viewer().Layout();
        const int line = offset / layout.BytesPerLine - widget->Viewer().TopLine();
        // Adding one character width to the cell's left edge lands between its two hex digits, and
        // half a row height lands in the middle of the line, well away from neighbouring cells.
        return {HexColumnLeft(layout, true) + offset % layout.BytesPerLine * HexTabStop(layout) + layout.ItemWidth,
                line * layout.ItemHeight + layout.ItemHeight / 2};
    }

    // Presses, moves and releases as a user would, so the selection comes from the widget's mouse
    // handling and not from a direct call. The end byte is part of the selection.
    void Drag(int from, int to)
    {
        QWidget* viewport = widget->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, HexCell(from));
        QTest::mouseMove(viewport, HexCell(to));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, HexCell(to));
    }

    std::unique_ptr<TBcHexViewerWidget> widget;
    THexViewCommands* commands = nullptr;
    std::vector<std::uint8_t> block;
};

TEST_F(HexViewCommandsTest, ADraggedSelectionIsCopiedInEachForm)
{
    ShowBytes(std::string("xxHi\0\xFFyy", 8));
    Drag(2, 5);
    // Stops the test here if the drag went wrong, since every expected text below is made from
    // bytes 48 69 00 FF.
    ASSERT_EQ(widget->Viewer().SelectionStart(), 2);
    ASSERT_EQ(widget->Viewer().SelectionLength(), 4);
    // One selection serves all four forms, so copying must leave it as it is. In Base64 the first
    // three bytes give "SGkA" and the lone FF gives "/w==".
    const struct {
        TBcHexCopyForm form;
        QByteArray text;
        QString told;
    } cases[] = {
        {TBcHexCopyForm::Hex, "48 69 00 FF", "Copied 4 bytes as hex."},
        {TBcHexCopyForm::Text, "Hi\xE2\x90\x80\xC3\xBF", "Copied 4 bytes as text."},
        {TBcHexCopyForm::Base64, "SGkA/w==", "Copied 4 bytes as Base64."},
        {TBcHexCopyForm::CArray, "const unsigned char bytes[4] = {\n    0x48, 0x69, 0x00, 0xFF\n};\n",
         "Copied 4 bytes as a C array."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(HexCopyCaption(c.form));
        commands->CopyAction(c.form)->trigger();
        // Compares what another program receives from the clipboard, so it covers the offered
        // target as well as the text.
        EXPECT_EQ(XclipReadServed("UTF8_STRING"), c.text);
        EXPECT_EQ(commands->LastMessage(), c.told);
    }
}

TEST_F(HexViewCommandsTest, CtrlCCopiesAsHexAndShiftDownExtendsTheSelection)
{
    std::string bytes(64, 'a');
    ShowBytes(bytes);
    const int perLine = widget->Viewer().Layout().BytesPerLine;
    // The click sets the end that stays put; Shift with Down then moves the other end by one line.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, HexCell(1));
    QTest::keyClick(widget.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(widget->Viewer().SelectionStart(), 1);
    EXPECT_EQ(widget->Viewer().SelectionLength(), perLine + 1);
    QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);
    // Starts with one byte and adds perLine more, the perLine + 1 selected bytes, with spaces
    // between them and none at the end.
    QByteArray expected = "61";
    for (int i = 0; i < perLine; ++i)
        expected += " 61";
    EXPECT_EQ(XclipReadServed("UTF8_STRING"), expected);
}

TEST_F(HexViewCommandsTest, CopyWithNothingSelectedSaysSo)
{
    ShowBytes("abc");
    commands->CopyAction(TBcHexCopyForm::Hex)->trigger();
    // With no selection the copy is answered by a message that tells the user how to make one.
    EXPECT_EQ(commands->LastMessage(), "Nothing selected: drag over the bytes, or hold Shift with the line keys.");
}

TEST_F(HexViewCommandsTest, FindAndGoToTable)
{
    ShowBytes(std::string("MZ\x90\0h\0i\0 hi MZ", 14));
    // One running story, not separate cases. After "previous wraps" the selection is at 12, so the
    // UTF-16 search passes the end and finds 68 00 69 00 at 4; the UTF-8 search goes on from there
    // to 9.
    const struct {
        const char* name;
        std::function<bool()> act;
        bool accepted;
        std::int64_t start;
        // Counts bytes, not characters: "hi" is 4 long as UTF-16 and 2 as UTF-8. Going to an
        // offset leaves a caret with length 0.
        std::int64_t length;
        QString told;
    } steps[] = {
        {"hex", [&] { return commands->Find("4D 5A", TBcHexFindKind::Hex); }, true, 0, 2, "Found at offset 0x0."},
        {"next", [&] { commands->FindAgain(true); return true; }, true, 12, 2, "Found at offset 0xC."},
        {"next wraps", [&] { commands->FindAgain(true); return true; }, true, 0, 2,
         "Found at offset 0x0, going on from the start."},
        {"previous wraps", [&] { commands->FindAgain(false); return true; }, true, 12, 2,
         "Found at offset 0xC, going on from the end."},
        {"UTF-16, a new query from the selection on", [&] { return commands->Find("hi", TBcHexFindKind::Utf16); },
         true, 4, 4, "Found at offset 0x4, going on from the start."},
        {"UTF-8", [&] { return commands->Find("hi", TBcHexFindKind::Utf8); }, true, 9, 2, "Found at offset 0x9."},
        {"not there", [&] { return commands->Find("zz", TBcHexFindKind::Utf8); }, true, 9, 2, "Not found."},
        {"not hex", [&] { return commands->Find("4D5", TBcHexFindKind::Hex); }, false, 9, 2,
         "Not hex bytes: \"4D5\"; write each byte as two hex digits, as in \"4D 5A\"."},
        {"go to", [&] { return commands->GoTo("0xC"); }, true, 12, 0, "Offset 0xC (12)"},
        {"go past the end", [&] { return commands->GoTo("14"); }, false, 12, 0,
         "Offset 14 is past the last byte (the entry holds 14 bytes)."},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // GoTo turns down 14 because the 14 bytes end at offset 13; the caret then stays at 12,
        // where the step before put it.
        EXPECT_EQ(step.act(), step.accepted);
        EXPECT_EQ(widget->Viewer().SelectionStart(), step.start);
        EXPECT_EQ(widget->Viewer().SelectionLength(), step.length);
        EXPECT_EQ(commands->LastMessage(), step.told);
    }
}

TEST_F(HexViewCommandsTest, AssistiveTechnologyReadsTheRowsInViewAndTheCaret)
{
    ShowBytes("Hello");
    // Puts the caret on the second byte, 65, so that the description and the cursor position below
    // have something other than the start to report.
    commands->GoTo("1");
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(widget.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(QAccessible::Name), "Bytes");
    EXPECT_EQ(view->role(), QAccessible::EditableText);
    EXPECT_TRUE(view->state().readOnly);
    EXPECT_EQ(view->text(QAccessible::Description), "Offset 0x1 (1)");
    QAccessibleTextInterface* text = view->textInterface();
    ASSERT_NE(text, nullptr);
    // A row reads as offset, hex bytes and characters with single spaces between them; the short
    // row is not padded out to a full line.
    EXPECT_EQ(text->text(0, text->characterCount()), "00000000: 48 65 6C 6C 6F Hello\n");
    // Reads two characters from the cursor on, which must be the hex digits of the caret's byte.
    EXPECT_EQ(text->text(text->cursorPosition(), text->cursorPosition() + 2), "65");
}

} // namespace
