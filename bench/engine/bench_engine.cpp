// Benchmark driver for the merge engine.
//   bench_engine corpus small|big|numbered <folder>   builds a corpus
//   bench_engine corpus folders <count> <folder>        builds count folders of three small files
//   bench_engine corpus files <count> <folders> <folder> builds count small files spread over folders
//   bench_engine corpus clashes <folder>                builds <folder>/source and <folder>/target:
//                                                       10,000 same names, half of them the same bytes
//   bench_engine run <merge.txt> [option words...]      runs the job as the worker would
// run prints the number of folders that did not end in a green line, and exits non-zero if any.
#include "common/jobfile.h"
#include "common/optionwords.h"
#include "engine/jobplanner.h"
#include "engine/mergerun.h"
#include "engine/plan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace quillmere;
using namespace quillmere::engine;

namespace {

class CountingObserver final : public MergeObserver
{
public:
    void setCaption(const QString &) override {}
    void appendLogLine(const QString &text, LogColor color) override
    {
        if (color != LogColor::Lime) {
            ++problems;
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
    }
    void setProgressMaximum(int) override {}
    void progressStep() override {}
    int problems = 0;
};

bool writeFile(const QString &path, qint64 size, unsigned seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(qMin<qint64>(size, 1 << 20), Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + seed * 7) % 251);
    for (qint64 left = size; left > 0; left -= block.size())
        if (file.write(block.constData(), qMin<qint64>(left, block.size())) < 0)
            return false;
    return true;
}

// 20,000 files of 1-4 KiB in 1,000 folders, every name unique so a flat merge overwrites nothing.
bool smallCorpus(const QString &root)
{
    for (int folder = 0; folder < 1000; ++folder) {
        const QString dir = root + QStringLiteral("/d%1").arg(folder, 4, 10, QLatin1Char('0'));
        if (!QDir().mkpath(dir))
            return false;
        for (int file = 0; file < 20; ++file) {
            const QString name = QStringLiteral("/f%1_%2.txt").arg(folder).arg(file);
            if (!writeFile(dir + name, 1024 + (folder * 37 + file * 101) % 3072, unsigned(folder + file)))
                return false;
        }
    }
    return true;
}

bool bigCorpus(const QString &root)
{
    if (!QDir().mkpath(root))
        return false;
    for (int file = 0; file < 4; ++file)
        if (!writeFile(root + QStringLiteral("/big%1.bin").arg(file), qint64(256) << 20, unsigned(file)))
            return false;
    return true;
}

// 200 folders holding the same 50 names: a flat merge with numbered copies makes 200 of each.
bool numberedCorpus(const QString &root)
{
    for (int folder = 0; folder < 200; ++folder) {
        const QString dir = root + QStringLiteral("/n%1").arg(folder, 3, 10, QLatin1Char('0'));
        if (!QDir().mkpath(dir))
            return false;
        for (int file = 0; file < 50; ++file)
            if (!writeFile(dir + QStringLiteral("/name%1.dat").arg(file, 2, 10, QLatin1Char('0')), 2048,
                           unsigned(folder * 50 + file)))
                return false;
    }
    return true;
}

// `count` source folders of three files of 1-4 KiB each, every name unique: a job of many small
// folders, where what a run spends per folder (not per file or byte) shows.
bool manyFoldersCorpus(const QString &root, int count)
{
    for (int folder = 0; folder < count; ++folder) {
        const QString dir = root + QStringLiteral("/s%1").arg(folder, 5, 10, QLatin1Char('0'));
        if (!QDir().mkpath(dir))
            return false;
        for (int file = 0; file < 3; ++file) {
            const QString name = QStringLiteral("/m%1_%2.txt").arg(folder).arg(file);
            if (!writeFile(dir + name, 1024 + (folder * 53 + file * 211) % 3072, unsigned(folder * 3 + file)))
                return false;
        }
    }
    return true;
}

// `count` files of 1-4 KiB spread evenly over `folders` folders (the first ones take one more when
// the division leaves a rest), every name unique: the tree a run meets at a hundred thousand or a
// million files, where what it keeps per file (not per byte) shows.
bool filesCorpus(const QString &root, qint64 count, qint64 folders)
{
    qint64 made = 0;
    for (qint64 folder = 0; folder < folders; ++folder) {
        const QString dir = root + QStringLiteral("/g%1").arg(folder, 5, 10, QLatin1Char('0'));
        if (!QDir().mkpath(dir))
            return false;
        const qint64 inFolder = count / folders + (folder < count % folders ? 1 : 0);
        for (qint64 file = 0; file < inFolder; ++file, ++made) {
            const QString name = QStringLiteral("/f%1_%2.txt").arg(folder).arg(file);
            if (!writeFile(dir + name, 1024 + (made * 37 + file * 101) % 3072, unsigned(made)))
                return false;
        }
    }
    return true;
}

// 10,000 files of 1-4 KiB in 100 folders, and a target tree of the same names and sizes where
// every other file holds the same bytes and the rest differ: what a repeated backup meets.
bool clashesCorpus(const QString &root)
{
    for (int folder = 0; folder < 100; ++folder) {
        const QString relative = QStringLiteral("/c%1").arg(folder, 3, 10, QLatin1Char('0'));
        for (const char *side : {"/source", "/target"}) {
            if (!QDir().mkpath(root + QLatin1String(side) + relative))
                return false;
        }
        for (int file = 0; file < 100; ++file) {
            const QString name = relative + QStringLiteral("/p%1_%2.jpg").arg(folder).arg(file);
            const qint64 size = 1024 + (folder * 37 + file * 101) % 3072;
            const auto seed = unsigned(folder * 100 + file);
            if (!writeFile(root + QStringLiteral("/source") + name, size, seed) ||
                !writeFile(root + QStringLiteral("/target") + name, size, file % 2 == 0 ? seed : seed + 1))
                return false;
        }
    }
    return true;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: bench_engine corpus small|big|numbered <folder>\n"
                 "       bench_engine corpus folders <count> <folder>   (count folders of 3 small files)\n"
                 "       bench_engine corpus files <count> <folders> <folder>   (count small files in folders)\n"
                 "       bench_engine corpus clashes <folder>   (source/ and target/: 10,000 names, half identical)\n"
                 "       bench_engine run <merge.txt> [option words...]\n"
                 "       bench_engine plan <merge.txt> [option words...]   (a preview: plans, copies nothing)\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == u"corpus" && args[1] == u"folders") {
        bool ok = false;
        const int count = args[2].toInt(&ok);
        return ok && count > 0 && manyFoldersCorpus(args[3], count) ? 0 : 1;
    }
    if (args.size() == 5 && args[0] == u"corpus" && args[1] == u"files") {
        bool countOk = false, foldersOk = false;
        const qint64 count = args[2].toLongLong(&countOk);
        const qint64 folders = args[3].toLongLong(&foldersOk);
        return countOk && foldersOk && count >= 0 && folders > 0 && filesCorpus(args[4], count, folders) ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == u"corpus") {
        bool ok = false;
        if (args[1] == u"small")
            ok = smallCorpus(args[2]);
        else if (args[1] == u"big")
            ok = bigCorpus(args[2]);
        else if (args[1] == u"numbered")
            ok = numberedCorpus(args[2]);
        else if (args[1] == u"clashes")
            ok = clashesCorpus(args[2]);
        else
            return usage();
        return ok ? 0 : 1;
    }
    if (args.size() >= 2 && args[0] == u"run") {
        CountingObserver observer;
        // QUILLMERE_BENCH_THREADS: files copied at once; unset or 0 for the run's own choice.
        const int threads = qEnvironmentVariableIntValue("QUILLMERE_BENCH_THREADS");
        // QUILLMERE_BENCH_PROGRESS=1: the run keeps its live counters and another thread reads
        // them four times a second, as the worker window does.
        const bool withProgress = qEnvironmentVariableIntValue("QUILLMERE_BENCH_PROGRESS") == 1;
        RunProgress progress;
        std::atomic<bool> done(false);
        std::jthread sampler;
        if (withProgress) {
            sampler = std::jthread([&progress, &done] {
                qint64 seen = 0;
                while (!done.load()) {
                    seen += progress.runBytesDone.load() + qint64(progress.currentFile().size());
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                }
                return seen;
            });
        }
        runMerge(readOptionWords(args.mid(2)), readJobFile(args[1]), observer, {}, platform::systemTrash(),
                 withProgress ? &progress : nullptr, threads);
        done = true;
        return observer.problems == 0 ? 0 : 1;
    }
    if (args.size() >= 2 && args[0] == u"plan") {
        qint64 files = 0;
        QElapsedTimer timer;
        timer.start();
        planJob(
            readOptionWords(args.mid(2)), readJobFile(args[1]), {}, [](const TargetPlan &) {},
            [&files](FolderPlan &&plan) { files += qint64(plan.files.size()); });
        std::printf("planned %lld rows in %lld ms\n", files, timer.elapsed());
        return 0;
    }
    return usage();
}
