// A row dragged out of the real program's list (a process of its own) onto
// a main window: a real XDND exchange between two Qarvel windows, driven by
// xdotool. The dropped row must be the dragged one, named and with bytes
// exactly as the clipboard owner gave them (a name past the 255 characters
// the list shows, whole), where Qt's own drag would have renamed, added or
// converted types.
#include "FormatListRows.h"
#include "qt/ui/MainForm.h"
#include "MainFormInside.h"
#include "QtTestProcess.h"
#include "QtTestSupport.h"
#include "X11TestOwner.h"
#include "bc/BcIniFile.h"
#include "core/OfficeTargetName.h"

#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct TDragOutCase {
    const char* Label;
    std::vector<std::pair<std::string, QByteArray>> Owned;
    std::string Dragged;
};

QByteArray BigBinary()
{
    QByteArray bytes(3 << 20, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7) ^ (i >> 11));
    return bytes;
}

// The program's window, by its process, moved to a place of the test's:
// its place on the screen.
QRect ProgramWindow(const QProcess& program, QPoint place)
{
    QString window = QString::fromUtf8(RunTool("xdotool", {"search", "--all", "--sync", "--onlyvisible", "--pid",
                                                           QString::number(program.processId()), "--name",
                                                           "^Qarvel "}))
                         .split('\n')
                         .first();
    RunTool("xdotool", {"windowmove", "--sync", window, QString::number(place.x()), QString::number(place.y())});
    return WindowGeometry(window);
}

void Click(QPoint at)
{
    RunTool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

class QtDragOut : public ::testing::TestWithParam<TDragOutCase> {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(FFolder.isValid());
    }

    void TearDown() override
    {
        FProgram.kill();
        FProgram.waitForFinished();
    }

    // The real program, left of the test's window.
    QRect StartProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", FFolder.filePath("config"));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        FProgram.setProcessEnvironment(environment);
        FProgram.setStandardOutputFile(QProcess::nullDevice());
        FProgram.setStandardErrorFile(QProcess::nullDevice());
        FProgram.start(QARVEL_PROGRAM);
        return ProgramWindow(FProgram, {20, 40});
    }

    QTemporaryDir FFolder;
    TMemIniFile FSettings{QDir(FFolder.path()).filePath("settings.ini").toStdString()};
    QProcess FProgram;
};

TEST_P(QtDragOut, TheDroppedRowIsTheDraggedOneWithItsBytes)
{
    const TDragOutCase& param = GetParam();
    std::vector<TOwnerTarget> targets;
    for (const auto& [name, bytes] : param.Owned)
        targets.emplace_back(name, TOwnerAnswer::Bytes, bytes);
    TX11TestOwner owner(targets);
    ASSERT_TRUE(owner.Owns());
    QByteArray expected;
    for (const auto& [name, bytes] : param.Owned)
        if (name == param.Dragged)
            expected = bytes;

    // This window lists the same clipboard first, to learn where the
    // program's identical window shows the row and the Paste button.
    TMainForm form(FSettings);
    ShowAt(form, 700, 300);
    form.cmdPaste->trigger();
    WaitForPaste(form);
    int row = -1;
    for (int i = 0; i < ListRowCount(*form.CFormats); ++i)
        if (ListRowText(*form.CFormats, i).toStdString() == param.Dragged.substr(0, 255))
            row = i;
    ASSERT_NE(row, -1);
    // A long name's row reaches past the list; its visible part is pressed.
    QRect rowRect = ListRowRect(*form.CFormats, row).intersected(form.CFormats->viewport()->rect());
    QPoint rowAt = form.CFormats->viewport()->mapTo(&form, rowRect.center());
    QPoint pasteAt;
    for (auto* button : form.tbMain->findChildren<QToolButton*>())
        if (button->defaultAction() == form.cmdPaste)
            pasteAt = button->mapTo(&form, button->rect().center());
    form.clear();

    QRect program = StartProgram();
    ASSERT_TRUE(program.isValid());
    Click(program.topLeft() + pasteAt);
    // The program's paste runs on its own; until its rows are there, a
    // press on the row has nothing to drag, and the gesture is made again.
    for (int attempt = 0; attempt < 5 && ListRowCount(*form.CFormats) == 0; ++attempt) {
        QProcess mouse;
        mouse.start("xdotool", DragGesture(program.topLeft() + rowAt, form.geometry().center()));
        // This window must answer the drag while the gesture goes on.
        ASSERT_TRUE(WaitUntil([&] { return mouse.state() == QProcess::NotRunning; }, std::chrono::seconds(30)));
        WaitUntil([&] { return ListRowCount(*form.CFormats) > 0; }, std::chrono::seconds(5));
    }

    const auto& entries = Inside(form).Core().Inspection().DropFormats();
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry->ExactName());
    ASSERT_EQ(names, std::vector<std::string>{param.Dragged});
    QByteArray bytes = QtEntryBytes(*entries[0]);
    EXPECT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(bytes == expected);
}

// Qt's drag alone would list UTF8_STRING, STRING and TEXT beside
// text/plain and answer all of them with text/plain's bytes; add
// text/x-moz-url and text/plain to text/uri-list; and could not serve
// UTF8_STRING without a text/plain.
INSTANTIATE_TEST_SUITE_P(
    Table, QtDragOut,
    ::testing::Values(
        TDragOutCase{"PlainText", {{"UTF8_STRING", "utf8 \xC3\xA9"}, {"text/plain", "plain \xC3\xA9"}}, "text/plain"},
        TDragOutCase{"Utf8String", {{"UTF8_STRING", "utf8 \xC3\xA9"}, {"text/plain", "plain \xC3\xA9"}}, "UTF8_STRING"},
        TDragOutCase{"UriList", {{"text/uri-list", "file:///tmp/a\r\n"}}, "text/uri-list"},
        TDragOutCase{"LargeBinaryByIncr", {{"application/x-qarvel-big", BigBinary()}}, "application/x-qarvel-big"},
        TDragOutCase{"OfficeDescriptor", {{"text/plain", "A1:H42"}, {kOfficeDescriptorTarget, "<descriptor/>"}},
                     kOfficeDescriptorTarget}),
    [](const ::testing::TestParamInfo<TDragOutCase>& info) { return std::string(info.param.Label); });

} // namespace
