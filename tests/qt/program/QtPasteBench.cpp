// Benchmark, not a test: the real main window pastes a clipboard that
// another process owns. Prints the time from Ctrl+V to the last row shown,
// the growth of the peak resident memory, and the bytes offered.
//   qarvel_paste_bench EXPECTED_ROWS
#include "qt/MainForm.h"
#include "bc/BcIniFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <chrono>
#include <cstdio>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    int expectedRows = argc > 1 ? std::atoi(argv[1]) : 1;
    TMemIniFile settings(QDir::temp().filePath("qarvel-bench-settings.ini").toStdString());
    TMainForm form(settings);
    form.move(0, 0);
    form.show();
    form.activateWindow(); // no window manager does it on Xvfb
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    QApplication::processEvents();

    long baseKiB = StatusKiB("VmRSS");
    auto start = std::chrono::steady_clock::now();
    QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
    // Shown: the rows are in the list and the list has painted them.
    form.CFormats->repaint();
    QApplication::processEvents();
    auto elapsed = std::chrono::steady_clock::now() - start;

    long long offered = 0;
    for (const auto& info : form.Core().Inspection().DropFormats())
        offered += info->Size();
    int rows = form.CFormats->topLevelItemCount();
    std::printf("rows %d\n", rows);
    std::printf("paste_ms %.1f\n", std::chrono::duration<double, std::milli>(elapsed).count());
    std::printf("bytes_offered %lld\n", offered);
    std::printf("peak_growth_bytes %lld\n", (StatusKiB("VmHWM") - baseKiB) * 1024LL);
    return rows == expectedRows ? 0 : 1;
}
