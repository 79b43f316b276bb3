// Times adding every folder of a tree to the folder list, three ways, beside `find DIR -type d`:
//   blocking   addSubfolders (all levels) on this thread, no view
//   adder      SubfolderAdder (worker thread, batches into the model), no view
//   adder+view SubfolderAdder with a QTreeView on the model, painted offscreen between batches
// Usage: bench_folderscan generate DIR COUNT | bench_folderscan compare DIR [ROUNDS]

#include "main/folderlist/folderlistmodel.h"
#include "main/folderlist/subfolderadd.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QProcess>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <sys/stat.h>

using namespace quillmere;

namespace {

// Breadth-first, ten subfolders a folder, until COUNT folders exist below DIR.
int generate(const QString &root, int count)
{
    QStringList level{root};
    int made = 0;
    while (made < count) {
        QStringList next;
        for (const QString &parent : level) {
            for (int i = 0; i < 10 && made < count; ++i, ++made) {
                const QString path = parent + QStringLiteral("/Folder_%1").arg(made);
                if (::mkdir(QFile::encodeName(path).constData(), 0755) != 0) {
                    std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
                    return 1;
                }
                next.append(path);
            }
        }
        level = std::move(next);
    }
    std::printf("%d folders below %s\n", made, qPrintable(root));
    return 0;
}

struct Result {
    qint64 ms = 0;
    int rows = 0;
    qint64 longestStallMs = -1; // the longest the event loop went without a turn, -1: not measured
};

Result timeFind(const QString &root)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("d")});
    find.waitForFinished(-1);
    return {timer.elapsed(), 0, -1};
}

Result timeBlocking(const QString &root)
{
    FolderListModel model;
    QStringList scanned;
    QElapsedTimer timer;
    timer.start();
    addSubfolders(model, root, ScanDepth::AllLevels, scanned);
    const qint64 ms = timer.elapsed();
    return {ms, model.count(), ms}; // nothing else runs meanwhile
}

Result timeAdder(const QString &root, bool withView)
{
    FolderListModel model;
    QTreeView view;
    if (withView) {
        view.setRootIsDecorated(false);
        view.setUniformRowHeights(true);
        view.header()->setStretchLastSection(true);
        view.setModel(&model);
        view.resize(800, 600);
        view.show();
    }
    SubfolderAdder adder(model);
    QEventLoop loop;
    QObject::connect(&adder, &SubfolderAdder::finished, &loop, &QEventLoop::quit);
    // A ticking timer shows how long the window would go without handling input.
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    ticker.start(1);
    adder.add(root, SubfolderAdder::Depth::AllLevels);
    loop.exec();
    if (withView)
        view.scrollToBottom(); // the user sees the last rows once the add ended
    QCoreApplication::processEvents();
    return {timer.elapsed(), model.count(), longestStall};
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
    const Result blocking = best(rounds, [&] { return timeBlocking(root); });
    const Result adder = best(rounds, [&] { return timeAdder(root, false); });
    const Result viewed = best(rounds, [&] { return timeAdder(root, true); });
    const auto ratio = [&find](const Result &r) { return double(r.ms) / double(std::max<qint64>(find.ms, 1)); };
    const auto row = [&ratio](const char *name, const Result &r) {
        std::printf("%-24s %8d %8lld %8.2f %12s\n", name, r.rows, static_cast<long long>(r.ms), ratio(r),
                    r.longestStallMs < 0 ? "-" : qPrintable(QString::number(r.longestStallMs)));
    };
    std::printf("%-24s %8s %8s %8s %12s\n", "contender", "rows", "ms", "x find", "stall ms");
    row("find -type d", find);
    row("blocking scan + addEntry", blocking);
    row("SubfolderAdder", adder);
    row("SubfolderAdder + view", viewed);
    std::printf("(best of %d rounds each)\n", rounds);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QStringLiteral("generate"))
        return generate(QDir(args.at(2)).absolutePath(), args.at(3).toInt());
    if ((args.size() == 3 || args.size() == 4) && args.at(1) == QStringLiteral("compare"))
        return compare(QDir(args.at(2)).absolutePath(), args.size() == 4 ? args.at(3).toInt() : 3);
    std::fprintf(stderr, "usage: bench_folderscan generate DIR COUNT | compare DIR [ROUNDS]\n");
    return 2;
}
