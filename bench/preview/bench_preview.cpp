// Times the preview of a job over a generated tree, three ways, beside `find DIR -type f`:
//   planJob          the planner alone on this thread, every folder dropped once planned
//   planner+model    PreviewPlanner (worker thread, batches into the model), no view
//   planner+view     the same with the dialog's table view (job order) painted offscreen between batches
//   ...sorted        the view sorted by size while the rows arrive
//   filter on, off   then "only clashes and failures" turned on and off again over the viewed rows
// Usage: bench_preview generate DIR SOURCES FILES | bench_preview compare DIR [ROUNDS]
// The job has one source folder per folder directly below DIR; a flat merge with numbered
// copies, so every name after the first folder's clashes.

#include "engine/jobplanner.h"
#include "engine/plan.h"
#include "main/preview/previewmodel.h"
#include "main/preview/previewplanner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmere;

namespace {

constexpr int FilesPerSubfolder = 1000;

// SOURCES source folders holding FILES files between them, a thousand a subfolder.
int generate(const QString &root, int sources, int files)
{
    const int perSource = files / sources;
    int made = 0;
    for (int s = 0; s < sources; ++s) {
        for (int i = 0; i < perSource; ++i) {
            const QString folder = root + QStringLiteral("/source_%1/sub_%2").arg(s).arg(i / FilesPerSubfolder);
            if (i % FilesPerSubfolder == 0 && !QDir().mkpath(folder)) {
                std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
                return 1;
            }
            const QByteArray path =
                QFile::encodeName(folder + QStringLiteral("/file_%1.txt").arg(i % FilesPerSubfolder));
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, "x", 1) != 1) {
                std::fprintf(stderr, "cannot create %s\n", path.constData());
                return 1;
            }
            ::close(fd);
            ++made;
        }
    }
    std::printf("%d files in %d source folders below %s\n", made, sources, qPrintable(root));
    return 0;
}

MergeJob jobFor(const QString &root)
{
    QStringList lines{QStringLiteral("OutputFolder:") + root + QStringLiteral("/../preview-target-never-made")};
    for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        lines << root + QLatin1Char('/') + name;
    return jobFromLines(lines);
}

struct Result {
    qint64 ms = 0;
    qint64 rows = 0;
    qint64 longestStallMs = -1; // the longest the event loop went without a turn, -1: not measured
};

Result timeFind(const QString &root)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    return {timer.elapsed(), 0, -1};
}

Result timePlanJob(const QString &root)
{
    const MergeJob job = jobFor(root);
    qint64 rows = 0;
    QElapsedTimer timer;
    timer.start();
    engine::planJob(
        readOptionWords({QStringLiteral("createnumberedcopy")}), job, std::stop_token(),
        [](const engine::TargetPlan &) {},
        [&rows](engine::FolderPlan &&folder) { rows += qint64(folder.files.size()) + 1; });
    const qint64 ms = timer.elapsed();
    return {ms, rows, ms};
}

enum class View { None, JobOrder, SortedBySize, Filtered };

Result timePlanner(const QString &root, View shown)
{
    PreviewModel model;
    QTableView view;
    const bool withView = shown != View::None;
    if (withView) {
        view.verticalHeader()->hide();
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
        view.setModel(&model);
        view.horizontalHeader()->setSortIndicator(shown == View::SortedBySize ? int(PreviewModel::SizeColumn) : -1,
                                                  Qt::DescendingOrder);
        view.setSortingEnabled(true);
        view.resize(900, 560);
        view.show();
    }
    PreviewPlanner planner(model);
    QEventLoop loop;
    QObject::connect(&planner, &PreviewPlanner::finished, &loop, &QEventLoop::quit);
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    ticker.start(1);
    planner.start(readOptionWords({QStringLiteral("createnumberedcopy")}), jobFor(root));
    loop.exec();
    // A sorted view of many rows takes them in their order once its sort's thread is done.
    if (model.isSorting()) {
        QObject::connect(&model, &PreviewModel::sortingChanged, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (withView)
        view.scrollToBottom();
    QCoreApplication::processEvents();
    if (shown == View::Filtered) {
        // The filter's whole cost falls on the window's thread: its time is the stall.
        qint64 slowest = 0;
        for (const bool on : {true, false}) {
            QElapsedTimer toggle;
            toggle.start();
            model.setOnlyClashesAndFailures(on);
            QCoreApplication::processEvents();
            slowest = std::max(slowest, toggle.elapsed());
        }
        return {slowest, model.rowCount(), slowest};
    }
    return {timer.elapsed(), model.rowCount(), longestStall};
}

Result best(int rounds, const std::function<Result()> &run)
{
    Result fastest = run();
    for (int i = 1; i < rounds; ++i) {
        const Result r = run();
        if (r.ms < fastest.ms)
            fastest = r;
    }
    return fastest;
}

int compare(const QString &root, int rounds)
{
    timeFind(root); // warms the dentry and inode caches for every contender alike
    const Result find = best(rounds, [&] { return timeFind(root); });
    const Result plan = best(rounds, [&] { return timePlanJob(root); });
    const Result planner = best(rounds, [&] { return timePlanner(root, View::None); });
    const Result viewed = best(rounds, [&] { return timePlanner(root, View::JobOrder); });
    const Result sorted = best(rounds, [&] { return timePlanner(root, View::SortedBySize); });
    const Result filtered = best(rounds, [&] { return timePlanner(root, View::Filtered); });
    const auto ratio = [&find](const Result &r) { return double(r.ms) / double(std::max<qint64>(find.ms, 1)); };
    const auto row = [&ratio](const char *name, const Result &r) {
        std::printf("%-24s %8lld %8lld %8.2f %12s\n", name, static_cast<long long>(r.rows),
                    static_cast<long long>(r.ms), ratio(r),
                    r.longestStallMs < 0 ? "-" : qPrintable(QString::number(r.longestStallMs)));
    };
    std::printf("%-24s %8s %8s %8s %12s\n", "contender", "rows", "ms", "x find", "stall ms");
    row("find -type f", find);
    row("planJob", plan);
    row("planner + model", planner);
    row("planner + view", viewed);
    row("planner + sorted view", sorted);
    row("filter on, off (slower)", filtered);
    std::printf("(best of %d rounds each; rows: files and one per source folder)\n", rounds);
    return 0;
}

// One contender alone, so that the process's peak memory (/usr/bin/time) is that contender's: the
// rows of the one before it, freed, stay in the heap of a process that measures them all.
int single(const QString &root, const QString &name)
{
    const std::pair<const char *, std::function<Result()>> contenders[] = {
        {"plan", [&] { return timePlanJob(root); }},
        {"model", [&] { return timePlanner(root, View::None); }},
        {"view", [&] { return timePlanner(root, View::JobOrder); }},
        {"sorted", [&] { return timePlanner(root, View::SortedBySize); }},
        {"filtered", [&] { return timePlanner(root, View::Filtered); }},
    };
    for (const auto &[word, run] : contenders) {
        if (name != QLatin1String(word))
            continue;
        timeFind(root);
        const Result r = run();
        std::printf("%-10s rows %lld  ms %lld  stall ms %lld\n", word, static_cast<long long>(r.rows),
                    static_cast<long long>(r.ms), static_cast<long long>(r.longestStallMs));
        return 0;
    }
    std::fprintf(stderr, "contenders: plan model view sorted filtered\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QStringLiteral("generate"))
        return generate(QDir(args.at(2)).absolutePath(), std::max(args.at(3).toInt(), 1), args.at(4).toInt());
    if ((args.size() == 3 || args.size() == 4) && args.at(1) == QStringLiteral("compare"))
        return compare(QDir(args.at(2)).absolutePath(), args.size() == 4 ? args.at(3).toInt() : 3);
    if (args.size() == 4 && args.at(1) == QStringLiteral("one"))
        return single(QDir(args.at(2)).absolutePath(), args.at(3));
    std::fprintf(stderr,
                 "usage: bench_preview generate DIR SOURCES FILES | compare DIR [ROUNDS] | one DIR CONTENDER\n");
    return 2;
}
