/*
 * Gives the Qt tests their application, a clipboard owner outside the process and ways to wait for
 * and compare results. Clipboard checks run xclip as a separate program: one call offers bytes,
 * others read back targets or contents, and the window's entries are compared with those answers.
 * Most xclip calls block until the program ends, while the waiting helpers keep Qt's event loop
 * running. Failures are reported through gtest from inside the helpers, so a failed assertion
 * leaves the helper and not the test that called it.
 */
#include "QtTestSupport.h"
#include "MainFormInside.h"

#include "export/EntryExport.h"

#include "inspect/FormatInspection.h"
#include "qt/ui/MainForm.h"
#include "window/PasteSession.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// QApplication keeps references to argc and argv, so they are static. The object is never deleted
// and serves all later tests in the process.
void EnsureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "qarvel_qt_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

QByteArray RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        ADD_FAILURE() << program.toStdString() << " did not finish";
    return process.readAllStandardOutput();
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    return QTest::qWaitFor(done, static_cast<int>(limit.count()));
}

// With a limited number of requests the function returns without probing, because the probe is
// itself a request and would use one up.
void XclipOffer(const QString& type, const QByteArray& bytes, int requests, const QString& selection)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(bytes);
    // xclip reads the file by name from another process, so the bytes must have left our buffer
    // first.
    file.flush();
    // xclip forks a child that keeps the clipboard; nothing of it may hold
    // our pipes, or we would wait for it.
    QProcess xclip;
    xclip.setStandardOutputFile(QProcess::nullDevice());
    xclip.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments{"-i", "-selection", selection, "-t", type};
    if (requests > 0)
        arguments << "-loops" << QString::number(requests);
    xclip.start("xclip", arguments << file.fileName());
    ASSERT_TRUE(xclip.waitForFinished(10000));
    if (requests > 0)
        return;
    // xclip -i has been seen to give up early: wait until it answers.
    ASSERT_TRUE(WaitUntil([&] { return XclipTargets(selection).contains(type); }));
}

QByteArray XclipRead(const QString& target, const QString& selection)
{
    return RunTool("xclip", {"-o", "-selection", selection, "-t", target});
}

// Waits with the event loop running, so that this thread can answer xclip's request while xclip is
// still waiting for it.
QByteArray XclipReadServed(const QString& target, const QString& selection)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start("xclip", {"-o", "-selection", selection, "-t", target});
    if (!WaitUntil([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(30)))
        ADD_FAILURE() << "xclip did not finish";
    return process.readAllStandardOutput();
}

QStringList XclipTargets(const QString& selection)
{
    return QString::fromUtf8(XclipRead("TARGETS", selection)).split('\n', Qt::SkipEmptyParts);
}

// The rows are discarded, since only the entries matter. They are shared pointers and outlive the
// local inspection.
std::vector<std::shared_ptr<TDropFormatInfo>> Inspect(IDataObject* dataObject)
{
    struct : IFormatRows {
        void ClearRows() override {}
        void AppendRow(const TFormatRow&) override {}
    } rows;
    TFormatInspection inspection(rows);
    inspection.LoadDataObject(dataObject);
    return inspection.DropFormats();
}

// The callbacks capture this, so the record must stay in place for as long as the control may call
// them. Both take the lock, as they may run on another thread.
TListingRecord::TListingRecord(TTransferControl& control)
{
    control.Listed = [this](IDataObject* listed) {
        std::lock_guard lock(FMutex);
        ArrivedBeforeListed = !Arrived.empty();
        for (const auto& entry : Inspect(listed)) {
            ListedNames.push_back(entry->FormatName());
            ListedWaiting.push_back(entry->Waiting());
        }
    };
    control.Arrived = [this](std::size_t entry) {
        std::lock_guard lock(FMutex);
        Arrived.push_back(entry);
    };
}

// Copies by length, so NULs in the data are kept.
QByteArray QtEntryBytes(TDropFormatInfo& info)
{
    std::string_view bytes = EntryBytes(info);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void ExpectSameAsXclip(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries, const QString& selection)
{
    QStringList targets = XclipTargets(selection);
    // Ends here on a mismatch, which keeps the index into the targets within range below.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(targets.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QString target = targets[static_cast<qsizetype>(i)];
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(entries[i]->FormatName(), target.toStdString());
        EXPECT_TRUE(QtEntryBytes(*entries[i]) == XclipRead(target, selection));
    }
}

// Both conditions must be clear. After 60 seconds a failure is recorded and the test goes on.
void WaitForPaste(const TMainForm& form)
{
    EXPECT_TRUE(WaitUntil([&] { return !Inside(form).PasteSession().Busy() && !Inside(form).PasteSession().Keeping(); },
                          std::chrono::seconds(60)));
}

// Waits for exposure before activating, and for activation before returning, so that keys sent
// next find an active window.
void ShowAt(QWidget& window, int x, int y)
{
    window.move(x, y);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No window manager on Xvfb activates it for us.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TSavedEntry SavedEntry(const std::string& name, const std::string& bytes)
{
    TSavedEntry entry;
    entry.Name = name;
    entry.Media = "HGLOBAL";
    entry.Aspect = "CONTENT";
    entry.Size = bytes.size();
    entry.Bytes = bytes;
    return entry;
}
