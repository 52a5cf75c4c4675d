// The Linux format list with 100,000 rows (or the count given): the time to
// list them as the inspection does, one AppendRow each, until the first rows
// are painted; to scroll to the last row; to replace every row, as the
// waiting rows are refreshed each second; to clear. Prints figures; never
// fails on time.
#include "qt/ui/FormatList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TFormatRow BenchRow(int index)
{
    TFormatRow row;
    row.Name = "application/x-qarvel-bench-" + std::to_string(index);
    row.Tymed = "HGLOBAL";
    row.Aspect = "CONTENT";
    row.Size = std::to_string(index % 4096);
    return row;
}

double Milliseconds(QElapsedTimer& clock)
{
    double ms = clock.nsecsElapsed() / 1e6;
    clock.restart();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    TFormatList list;
    list.resize(457, 201);
    list.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    for (int row = 0; row < rows; ++row)
        list.AppendRow(BenchRow(row));
    double appended = Milliseconds(clock);
    QApplication::processEvents();
    list.repaint();
    double shown = Milliseconds(clock);
    list.scrollToBottom();
    list.repaint();
    double scrolled = Milliseconds(clock);
    for (int row = 0; row < rows; ++row)
        list.ReplaceRow(static_cast<std::size_t>(row), BenchRow(row));
    QApplication::processEvents();
    list.repaint();
    double replaced = Milliseconds(clock);
    list.ClearRows();
    QApplication::processEvents();
    list.repaint();
    double cleared = Milliseconds(clock);

    std::printf("%d rows: appended %.1f ms, first rows painted after %.1f ms more, scrolled to the last row %.1f ms, "
                "every row replaced %.1f ms, cleared %.1f ms\n",
                rows, appended, shown, scrolled, replaced, cleared);
    std::fflush(stdout);
    return 0;
}
