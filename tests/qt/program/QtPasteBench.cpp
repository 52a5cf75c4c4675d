// Benchmark, not a test: the real main window pastes a clipboard.
//   qarvel_paste_bench EXPECTED_ROWS   another process owns the clipboard:
//                                      prints the time from Ctrl+V to the
//                                      last row shown, the growth of the peak
//                                      resident memory and the bytes offered;
//                                      then the growth of a second paste of
//                                      the same, without the first paste's
//                                      one-time costs (buffers painted first,
//                                      code first run)
//   qarvel_paste_bench silent N        an owner of the tests' own answers 10
//                                      targets and stays silent for N more:
//                                      prints the time to the rows
//   qarvel_paste_bench many N          an owner of the tests' own offers N
//                                      targets of 64 bytes: prints the time
//                                      to the rows and its cost per target
//   qarvel_paste_bench reader N        the same owner read by the X11 reader
//                                      alone, without the window
// Each prints the longest time the window's thread did not answer during
// the paste (a timer on it should tick every 10 ms). The rows are listed
// before their bytes come: the paste ends when the read does. With
// QT_QPA_PLATFORM=wayland under sway, EXPECTED_ROWS reads the clipboard
// through data-control as the program does there (scripts/bench-wayland.sh).
#include "FormatListRows.h"
#include "X11TestOwner.h"
#include "MainFormInside.h"
#include "bc/BcIniFile.h"
#include "qt/ui/MainForm.h"
#include "qt/x11/X11SelectionSource.h"
#include "window/PasteSession.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

using TClock = std::chrono::steady_clock;

// A field of /proc/self/status in KiB, e.g. "VmHWM".
long StatusKiB(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    QByteArray prefix = QByteArray(field) + ":";
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return -1;
}

double Milliseconds(TClock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Ctrl+V, then Qt's events until the list holds rows rows and has painted
// them. Returns the time that took and the longest gap between two ticks of
// a 10 ms timer on the window's thread meanwhile.
std::pair<TClock::duration, TClock::duration> Paste(TMainForm& form, int rows)
{
    TClock::duration longest{};
    auto lastTick = TClock::now();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        auto now = TClock::now();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    ticks.start(10);

    auto start = TClock::now();
    lastTick = start;
    // A headless sway's seat has no keyboard, so Qt has no keymap to match
    // a shortcut by: there the paste is the action's.
    if (QApplication::platformName() == QLatin1String("wayland"))
        form.cmdPaste->trigger();
    else
        QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
    if (!QTest::qWaitFor([&] {
            return ListRowCount(*form.CFormats) >= rows && !Inside(form).PasteSession().Busy();
        }, 600000))
        std::fprintf(stderr, "the rows did not come\n");
    form.CFormats->repaint();
    auto elapsed = TClock::now() - start;
    longest = std::max(longest, TClock::now() - lastTick);
    return {elapsed, longest};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    std::optional<TX11TestOwner> owner;
    int expectedRows = args.value(0).toInt();
    if (args.value(0) == "silent") {
        std::vector<TOwnerTarget> targets;
        for (int i = 0; i < 10; ++i)
            targets.emplace_back("application/x-qarvel-answered-" + std::to_string(i), TOwnerAnswer::Bytes,
                                 QByteArray(100 * (i + 1), 'a'));
        int silent = args.value(1).toInt();
        for (int i = 0; i < silent; ++i)
            targets.emplace_back("application/x-qarvel-silent-" + std::to_string(i), TOwnerAnswer::Silent, "");
        owner.emplace(targets);
        expectedRows = 1 + static_cast<int>(targets.size());
    } else if (args.value(0) == "many" || args.value(0) == "reader") {
        std::vector<TOwnerTarget> targets;
        for (int i = 0; i < args.value(1).toInt(); ++i)
            targets.emplace_back("application/x-qarvel-many-" + std::to_string(i), TOwnerAnswer::Bytes,
                                 QByteArray(64, static_cast<char>('a' + i % 26)));
        owner.emplace(targets);
        expectedRows = 1 + static_cast<int>(targets.size());
    }

    if (args.value(0) == "reader") {
        auto start = TClock::now();
        TTransferControl control;
        TComRef<IDataObject> read = TX11SelectionSource().Read(TSelection::Clipboard, control).Data;
        auto elapsed = TClock::now() - start;
        std::printf("reader_ms %.1f\n", Milliseconds(elapsed));
        std::printf("reader_per_target_ms %.3f\n", Milliseconds(elapsed) / args.value(1).toInt());
        return read ? 0 : 1;
    }

    TMemIniFile settings(QDir::temp().filePath("qarvel-bench-settings.ini").toStdString());
    // The history keeps the first paste's bytes whatever their size, so that
    // a second paste's growth is its own.
    settings.WriteInteger("History", "BudgetMiB", 1 << 20);
    TMainForm form(settings);
    form.move(0, 0);
    form.show();
    form.activateWindow(); // no window manager does it on Xvfb
    // A Wayland client cannot take the focus: the compositor gives it as the
    // window maps, and Ctrl+V goes nowhere before.
    bool active = QApplication::platformName() == QLatin1String("wayland")
                      ? QTest::qWaitFor([&] { return form.isActiveWindow(); }, 30000)
                      : QTest::qWaitForWindowActive(&form);
    if (!active) {
        std::fprintf(stderr, "the window did not get the focus\n");
        return 1;
    }
    QApplication::processEvents();

    // The peak so far (start-up, the test data) is not the paste's: "5" in
    // clear_refs sets the peak back to what is resident now.
    auto resident = [] {
        QFile clearRefs("/proc/self/clear_refs");
        if (clearRefs.open(QIODevice::WriteOnly))
            clearRefs.write("5");
        clearRefs.close();
        return StatusKiB("VmRSS");
    };
    long baseKiB = resident();
    auto [elapsed, longest] = Paste(form, expectedRows);

    long long offered = 0;
    for (const auto& info : Inside(form).Core().Inspection().DropFormats())
        offered += info->Size();
    int rows = ListRowCount(*form.CFormats);
    std::printf("rows %d\n", rows);
    std::printf("paste_ms %.1f\n", Milliseconds(elapsed));
    std::printf("longest_unanswered_ms %.1f\n", Milliseconds(longest));
    if (args.value(0) == "many")
        std::printf("per_target_ms %.3f\n", Milliseconds(elapsed) / (rows - 1));
    if (!owner) {
        std::printf("bytes_offered %lld\n", offered);
        std::printf("peak_growth_bytes %lld\n", (StatusKiB("VmHWM") - baseKiB) * 1024LL);
        // The history holds the first paste's bytes: the second's are its own.
        if (!QTest::qWaitFor([&] { return !Inside(form).PasteSession().Keeping(); }, 600000))
            std::fprintf(stderr, "the history was still hashing the first paste\n");
        baseKiB = resident();
        Paste(form, expectedRows);
        std::printf("peak_growth_again_bytes %lld\n", (StatusKiB("VmHWM") - baseKiB) * 1024LL);
    }
    return rows == expectedRows ? 0 : 1;
}
