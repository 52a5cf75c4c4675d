// Benchmark, not a test: the real main window follows an owner of the
// tests' own that changes a 20-entry clipboard CHANGES times (default
// 1,000), with the History window open and a budget of BUDGET_MIB (default
// 1). Each change waits for its snapshot to be listed before the next.
// Prints, per change, the time from the new owner to the rows in the main
// list (the paste) and to the snapshot in the History window (median, 95th
// percentile, longest), the history's largest footprint against its
// budget, and the snapshots kept at the end.
//   qarvel_history_bench [CHANGES [BUDGET_MIB [ENTRY_BYTES]]]
#include "X11TestOwner.h"
#include "MainFormInside.h"
#include "bc/BcIniFile.h"
#include "qt/ui/HistoryWindow.h"
#include "qt/ui/MainForm.h"
#include "window/PasteSession.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

void PrintSpread(const char* name, std::vector<double> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    std::printf("%s_median_ms %.2f\n", name, values[values.size() / 2]);
    std::printf("%s_p95_ms %.2f\n", name, values[values.size() * 95 / 100]);
    std::printf("%s_max_ms %.2f\n", name, values.back());
}

QAction* ActionNamed(TMainForm& form, const QString& text)
{
    for (QAction* action : form.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    const int changes = args.size() > 0 ? args[0].toInt() : 1000;
    const int budgetMiB = args.size() > 1 ? args[1].toInt() : 1;
    const int entryBytes = args.size() > 2 ? args[2].toInt() : 4096;

    const QString settingsFile = QDir::temp().filePath("qarvel-history-bench-settings.ini");
    QFile::remove(settingsFile);
    TMemIniFile settings(settingsFile.toStdString());
    settings.WriteInteger("History", "BudgetMiB", budgetMiB);
    TMainForm form(settings);
    form.move(0, 0);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    ActionNamed(form, "&History")->trigger();
    ActionNamed(form, "&Follow Clipboard")->trigger();
    if (!QTest::qWaitFor([&] { return !Inside(form).PasteSession().Busy(); }, 60000))
        return 1;

    // When the list got its last row, and when the History window listed.
    TClock::time_point rowsAt, listedAt;
    QObject::connect(form.CFormats->model(), &QAbstractItemModel::rowsInserted, [&] { rowsAt = TClock::now(); });
    // Refresh lists the history anew: rows inserted means the change is listed.
    QObject::connect(Inside(form).HistoryWindow().Snapshots->model(), &QAbstractItemModel::rowsInserted,
                     [&] { listedAt = TClock::now(); });

    const THistory& history = Inside(form).Core().History();
    std::vector<double> toRows, toListed;
    double worstRatio = 0;
    std::unique_ptr<TX11TestOwner> owner;
    for (int change = 0; change < changes; ++change) {
        std::vector<TOwnerTarget> targets;
        for (int entry = 0; entry < 20; ++entry) {
            QByteArray bytes(entryBytes, static_cast<char>('a' + entry));
            bytes.replace(0, 8, QByteArray::number(change).rightJustified(8, '0'));
            targets.emplace_back("application/x-qarvel-history-bench-" + std::to_string(entry), TOwnerAnswer::Bytes,
                                 bytes);
        }
        const TSnapshot* before = history.Snapshots().empty() ? nullptr : history.Snapshots().front().get();
        const auto start = TClock::now();
        auto next = std::make_unique<TX11TestOwner>(targets);
        if (!next->Owns())
            return 1;
        owner = std::move(next);
        if (!QTest::qWaitFor(
                [&] {
                    return !history.Snapshots().empty() && history.Snapshots().front().get() != before &&
                           listedAt >= start && !Inside(form).PasteSession().Busy();
                },
                60000)) {
            std::fprintf(stderr, "change %d was not listed\n", change);
            return 1;
        }
        toRows.push_back(Milliseconds(rowsAt - start));
        toListed.push_back(Milliseconds(listedAt - start));
        worstRatio = std::max(worstRatio, static_cast<double>(history.Footprint()) / static_cast<double>(history.Budget()));
    }
    std::printf("changes %d\n", changes);
    std::printf("entries %d of %d bytes\n", 20, entryBytes);
    std::printf("budget_bytes %llu\n", static_cast<unsigned long long>(history.Budget()));
    std::printf("footprint_to_budget_max %.3f\n", worstRatio);
    std::printf("snapshots_kept %zu\n", history.Snapshots().size());
    std::printf("history_window_rows %d\n", Inside(form).HistoryWindow().Snapshots->topLevelItemCount());
    PrintSpread("change_to_rows", toRows);
    PrintSpread("change_to_listed", toListed);
    std::vector<double> overhead;
    for (std::size_t at = 0; at < toRows.size(); ++at)
        overhead.push_back(toListed[at] - toRows[at]);
    PrintSpread("listed_after_rows", overhead);
    return 0;
}
