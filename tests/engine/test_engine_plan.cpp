// The plan a preview shows is the one the run carries out, row by row, and the run's progress
// counters add up to it.
#include "enginefixture.h"

#include "common/optionwords.h"
#include "engine/executor.h"
#include "engine/folderplanner.h"
#include "engine/jobplanner.h"
#include "engine/mergerun.h"
#include "engine/plan.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace quillmere;
using namespace quillmere::engine;
using enginetest::makeJob;
using enginetest::RecordingObserver;
using enginetest::snapshot;
using enginetest::writeFile;

namespace {

// Gives each action its own word, so that a mismatch between preview and run shows up in the text
// of the compared rows. The switch has no default, and a value outside the six cases falls through
// to the empty string.
const char *actionName(FileAction action)
{
    switch (action) {
    case FileAction::Copy:
        return "copy";
    case FileAction::CopyNumbered:
        return "numbered";
    case FileAction::KeepOriginal:
        return "keep";
    case FileAction::Overwrite:
        return "overwrite";
    case FileAction::Identical:
        return "identical";
    case FileAction::Fail:
        return "fail";
    }
    return "";
}

// One line per row: what the preview promises and the run must keep.
QStringList rowsOf(const std::vector<FolderPlan> &plans)
{
    // Rows keep the order of the folders and of the files in each, so comparing two lists checks
    // order as well as content.
    QStringList rows;
    for (const FolderPlan &plan : plans) {
        // The folder's own row comes first, even when it has no files. A source that cannot be
        // read is therefore still compared, through its error text.
        rows << "folder " + plan.sourceFolder + " " + plan.errorText + (plan.wouldTrash ? " trash" : "");
        for (const PlannedFile &file : plan.files) {
            // With numbered copies, a source's locked.txt gives "<source>/locked.txt -> locked
            // (2).txt numbered 0 3": target name, action, planned error, then the size of "new".
            // The file's result is left out, because the run test checks it separately against the
            // planned error.
            rows << QString::fromUtf8(file.sourcePath + " -> " + file.targetPath + " " + actionName(file.action) + " " +
                                      QByteArray::number(file.error) + " " + QByteArray::number(file.size) +
                                      (file.isFolder ? " folder" : ""));
        }
    }
    return rows;
}

// Collects what planJob hands to its callbacks, in the order it arrives. The default stop token
// can never be stopped, so the plan always runs to its end. Callers that care about the target
// pass targetPlan; the others get only the folders.
std::vector<FolderPlan> preview(const QStringList &words, const MergeJob &job, TargetPlan *targetPlan = nullptr)
{
    std::vector<FolderPlan> plans;
    planJob(
        readOptionWords(words), job, std::stop_token(),
        [targetPlan](const TargetPlan &plan) {
            // The plan comes in as a reference to the callback's argument, so it is copied out for
            // use after planJob returns.
            if (targetPlan)
                *targetPlan = plan;
        },
        [&plans](FolderPlan &&plan) { plans.push_back(std::move(plan)); });
    return plans;
}

// Three sources meeting in a target that already holds some of their names, a read-only file and
// a folder where a file would go, and a FIFO no copy may open.
void makeCorpus(const QString &root)
{
    for (const char *source : {"one", "two", "three"}) {
        const QString folder = root + "/" + source;
        // The content is the source's own name, so the a.txt files differ between folders, while
        // b.txt, c.txt and locked.txt below are the same in all three.
        QVERIFY(writeFile(folder + "/a.txt", source));
        // In a flat merge this one collides with the a.txt of its own folder too, not just with
        // those of the other sources.
        QVERIFY(writeFile(folder + "/sub/a.txt", QByteArray(source) + "-sub"));
        QVERIFY(writeFile(folder + "/sub/deeper/b.txt", "b"));
        QVERIFY(writeFile(folder + "/locked.txt", "new"));
        QVERIFY(writeFile(folder + "/sub/c.txt", "c"));
    }
    // A folder without files: a tree merge can only show it as a folder row.
    QVERIFY(QDir().mkpath(root + "/three/empty"));
    // Opening a FIFO to read normally blocks until a writer turns up, so a run that tried to copy
    // it could hang here.
    QCOMPARE(::mkfifo(QFile::encodeName(root + "/two/pipe").constData(), 0600), 0);
    QVERIFY(writeFile(root + "/target/a.txt", "old"));
    // With a.txt and number 2 both taken, the first free numbered name is "a (3).txt".
    QVERIFY(writeFile(root + "/target/a (2).txt", "old 2"));
    QVERIFY(writeFile(root + "/target/locked.txt", "old"));
    QCOMPARE(::chmod(QFile::encodeName(root + "/target/locked.txt").constData(), 0444), 0);
    // A folder holds the name that sub/c.txt gets in a flat merge. In a tree merge the file goes
    // to sub/c.txt and does not meet it.
    QVERIFY(QDir().mkpath(root + "/target/c.txt"));
    // The counterpart for tree merges: this file is in the way only when the structure is kept,
    // since a flat merge puts b.txt at the top of the target.
    QVERIFY(writeFile(root + "/target/sub/deeper/b.txt", "old"));
}

} // namespace

// Each slot builds its files in temporary folders of its own, so the tests share no state and can
// run in any order or alone.
class EnginePlanTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previewIsWhatTheRunDoes_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("threads");
        // Every combination of words runs on one thread and on eight. The suffix keeps the row
        // names apart, so a failure tells which of the two broke.
        for (const int threads : {1, 8}) {
            const QByteArray suffix = threads == 1 ? ", one by one" : ", eight threads";
            QTest::newRow(QByteArray("flat, overwrite" + suffix).constData()) << QStringList{} << threads;
            QTest::newRow(QByteArray("flat, numbered copy" + suffix).constData()) << QStringList{"createnumberedcopy"} << threads;
            QTest::newRow(QByteArray("flat, preserve original" + suffix).constData()) << QStringList{"preserveoriginalfile"} << threads;
            QTest::newRow(QByteArray("flat, numbered copy, move" + suffix).constData()) << QStringList{"createnumberedcopy", "move"} << threads;
            QTest::newRow(QByteArray("tree" + suffix).constData()) << QStringList{"preservefolderstructure"} << threads;
            QTest::newRow(QByteArray("tree, move" + suffix).constData()) << QStringList{"preservefolderstructure", "move"} << threads;
            // The sources share b.txt and c.txt: identical to what an earlier folder puts there.
            QTest::newRow(QByteArray("flat, numbered copy, skip identical" + suffix).constData())
                << QStringList{"createnumberedcopy", "skipidentical"} << threads;
            QTest::newRow(QByteArray("flat, overwrite, skip identical, move" + suffix).constData())
                << QStringList{"skipidentical", "move"} << threads;
            QTest::newRow(QByteArray("tree, skip identical" + suffix).constData())
                << QStringList{"preservefolderstructure", "skipidentical"} << threads;
        }
    }

    // Every row the preview shows (name, action, reason, size, which folders go to the trash) is
    // what the run then does, and the preview writes nothing.
    void previewIsWhatTheRunDoes()
    {
        QFETCH(QStringList, words);
        QFETCH(int, threads);
        QTemporaryDir dir;
        makeCorpus(dir.path());
        // "missing" is never created. It stands between good sources to show that a folder with an
        // error gets its row and that the folder after it is still planned.
        const MergeJob job = makeJob(dir.filePath("target"), {dir.filePath("one"), dir.filePath("two"),
                                                             dir.filePath("missing"), dir.filePath("three")});
        // The preview has to come before the run: the run fills the target and, with "move", can
        // take the sources away, so a later preview would plan from a different state.
        const auto before = snapshot(dir.filePath("target"));
        const std::vector<FolderPlan> previewed = preview(words, job);
        QCOMPARE(snapshot(dir.filePath("target")), before);

        RecordingObserver observer;
        RunProgress progress;
        runMerge(readOptionWords(words), job, observer, {}, platform::systemTrash(), &progress, threads);
        QCOMPARE(rowsOf(observer.plans), rowsOf(previewed));
        for (const FolderPlan &plan : observer.plans) {
            for (const PlannedFile &file : plan.files) {
                const bool fails = file.action == FileAction::Fail;
                // A row planned to fail must end with exactly the error the preview gave, and any
                // other row with 0. An unforeseen failure would show here, even if the rows
                // themselves match.
                QCOMPARE(file.result, fails ? file.error : 0);
                // Only a file that was really copied has a published path. Kept and identical
                // files leave the target as it is, and folder rows publish no file.
                const bool written = !fails && file.action != FileAction::KeepOriginal &&
                                     file.action != FileAction::Identical && !file.isFolder;
                QCOMPARE(file.publishedPath(), written ? file.targetPath : QByteArray());
            }
        }
        // The counters end where the plans say.
        qint64 files = 0;
        qint64 bytes = 0;
        for (const FolderPlan &plan : observer.plans) {
            for (const PlannedFile &file : plan.files) {
                // Failed, kept and identical files count as done too, so the file counter reaches
                // its total. The byte counter below takes only the files that are copied.
                files += file.isFolder ? 0 : 1;
                const bool copies = !file.isFolder && file.action != FileAction::Fail &&
                                    file.action != FileAction::KeepOriginal && file.action != FileAction::Identical;
                bytes += copies ? file.size : 0;
            }
        }
        QCOMPARE(progress.runFilesDone.load(), files);
        QCOMPARE(progress.runBytesDone.load(), bytes);
        // The missing source counts as done like the other three, which makes four.
        QCOMPARE(progress.foldersDone.load(), 4);
        QCOMPARE(progress.foldersTotal.load(), 4);
        QVERIFY(progress.currentFile().isEmpty());
    }

    // The same names on one thread and on eight, on a corpus where hundreds of files share a name.
    void numberedNamesDoNotDependOnThreads()
    {
        QMap<QString, QByteArray> results[2];
        QStringList logs[2];
        // Pass 0 uses one thread and pass 1 eight, each with a new folder, so the second starts
        // from an empty target like the first.
        for (const int pass : {0, 1}) {
            QTemporaryDir dir;
            QStringList sources;
            for (int folder = 0; folder < 20; ++folder) {
                sources << dir.filePath(QString::number(folder));
                // The 30 writes land on 7 paths, n0 to n6, and later ones replace earlier ones: in
                // folder 3, n0/f.txt is written for files 0, 7, 14, 21 and 28 and ends as "328".
                // Seven files remain per folder, each with content found nowhere else, so two
                // swapped numbers would show in the snapshot.
                for (int file = 0; file < 30; ++file)
                    QVERIFY(writeFile(sources.last() + "/n" + QString::number(file % 7) + "/f.txt",
                                      QByteArray::number(folder * 100 + file)));
            }
            RecordingObserver observer;
            runMerge(readOptionWords({"createnumberedcopy"}), makeJob(dir.filePath("target"), sources), observer,
                     {}, platform::systemTrash(), nullptr, pass == 0 ? 1 : 8);
            results[pass] = snapshot(dir.filePath("target"));
            logs[pass] = observer.lines;
            // The temporary folder has a different path in each pass, which would make the logs
            // differ for no good reason.
            logs[pass].replaceInStrings(dir.path(), "@");
        }
        // All 140 files are called f.txt and merge flat, so a lower count would mean that one had
        // replaced another.
        QCOMPARE(results[0].size(), 20 * 7);
        QCOMPARE(results[1], results[0]);
        QCOMPARE(logs[1], logs[0]);
    }

    // Files failing while eight threads copy (the target runs out of inodes, which no plan sees
    // coming): each is counted once, every other file arrives whole, and the move keeps the source.
    void faultsWhileCopyingInParallel()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        // Declared after dir and so destroyed before it, while the folder it mounted on still
        // exists.
        enginetest::MountGuard mounts;
        // Twelve inodes cannot hold 40 files, while 4 MiB is ample for their 4000 bytes. So it is
        // the inodes that run out, not the space.
        if (!mounts.mountTmpfs(target, "size=4m,nr_inodes=12"))
            QSKIP(qPrintable("tmpfs cannot be mounted here: " + mounts.error));
        const int files = 40;
        for (int file = 0; file < files; ++file)
            QVERIFY(writeFile(source + "/f" + QString::number(file) + ".txt", QByteArray(100, char('a' + file % 26))));
        RecordingObserver observer;
        runMerge(readOptionWords({"move"}), makeJob(target, {source}), observer, {}, platform::systemTrash(), nullptr,
                 8);
        const auto arrived = snapshot(target);
        QVERIFY(!arrived.isEmpty());
        for (auto file = arrived.cbegin(); file != arrived.cend(); ++file)
            QCOMPARE(file.value(), enginetest::readFile(source + "/" + file.key()));
        // How many files get through is not fixed, so the expected failures are worked out from
        // what arrived: if 9 are there, 31 must be reported.
        const int failed = files - int(arrived.size());
        QVERIFY(failed > 0);
        QCOMPARE(observer.lines.size(), 1);
        QVERIFY2(observer.lines[0].startsWith("yellow|" + QString::number(failed) + " file(s) could not be copied: "),
                 qPrintable(observer.lines[0]));
        QCOMPARE(observer.plans.size(), std::size_t(1));
        // The count in the log line must also agree with the rows, where each failed file carries
        // its own non-zero result.
        int failedRows = 0;
        for (const PlannedFile &file : observer.plans[0].files)
            failedRows += file.result != 0 ? 1 : 0;
        QCOMPARE(failedRows, failed);
        QCOMPARE(QDir(source).entryList(QDir::Files).size(), files);
    }

    // A subfolder the plan could not read stands for files that never arrive: a flat merge counts
    // it as a failure (root reads every folder, so the plan's row is made here as a listing of an
    // unreadable folder makes it).
    void unreadableSubfolderFailsTheFolder()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("source/a.txt"), "a"));
        for (const bool tree : {false, true}) {
            MergeOptions options;
            options.preserveStructure = tree;
            QVERIFY(QDir().mkpath(dir.filePath(tree ? "tree" : "flat")));
            // The target is opened anew for each mode, and the claims start empty, so the flat
            // round leaves no names behind for the tree round.
            const TargetFolder held(QFile::encodeName(dir.filePath(tree ? "tree" : "flat")));
            NameClaims claims;
            WorkerPool pool(2);
            const PlanningContext planning{.target = held,
                                           .claims = claims,
                                           .purpose = PlanPurpose::Run,
                                           .cancel = {},
                                           .pool = &pool,
                                           .requestedThreads = 2};
            FolderPlan plan =
                planSourceFolder(options, dir.filePath("source"), QFile::encodeName(dir.filePath("source")), planning);
            PlannedFile unreadable;
            unreadable.sourcePath = QFile::encodeName(dir.filePath("source/locked"));
            unreadable.targetPath = "locked";
            unreadable.isFolder = true;
            unreadable.action = FileAction::Fail;
            unreadable.error = EACCES;
            // Added after planning, which would not produce it here, and before executePlan, which
            // writes each row's result into this same plan. Being last, it is the row that back()
            // reads below.
            plan.files.push_back(unreadable);
            // Execution gets the target and the numbered names that planning used; with others,
            // the plan's names would not fit what it writes to.
            const ExecutionContext execution{.target = held, .numberedNames = claims.numbered, .pool = &pool, .cancel = {}};
            const FileFailures failures = executePlan(options, plan, execution, ArrivalCheck::Skip).failures;
            QCOMPARE(failures.count, 1);
            QCOMPARE(failures.firstError, EACCES);
            QCOMPARE(plan.files.back().result, EACCES);
            // The readable file is still copied: one failed row does not stop the rest of the
            // folder.
            QCOMPARE(plan.files.front().result, 0);
        }
    }

    // A folder refused for want of space gives back the names and numbers it claimed, so the next
    // folder plans as if it had never been there.
    void refusedFolderLeavesNoClaims()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("target/a.txt"), "old"));
        for (const char *name : {"one", "two", "three"})
            QVERIFY(writeFile(dir.filePath(QString::fromLatin1(name) + "/a.txt"), name));
        const TargetFolder target(QFile::encodeName(dir.filePath("target")));
        NameClaims claims;
        // One context serves all the calls below, so names claimed for one folder are seen by the
        // next. As a preview it writes nothing, and "a (2).txt" stays taken through the claims
        // alone.
        const PlanningContext context{.target = target, .claims = claims, .purpose = PlanPurpose::Preview};
        const MergeOptions options = readOptionWords({"createnumberedcopy"});
        // Plans a single source and returns the target name of its only file. An empty file list
        // is read as a refusal, which holds because each source has a file.
        const auto planned = [&](const char *name, qint64 freeBytes) {
            const FolderPlan plan = planJobLine(options, dir.filePath(QString::fromLatin1(name)), context, freeBytes);
            return plan.files.empty() ? QByteArray("refused") : plan.files.front().targetPath;
        };
        QCOMPARE(planned("one", -1), QByteArray("a (2).txt"));
        // Zero free bytes cannot hold the three bytes of "two", whereas -1 in the other calls
        // refuses nothing.
        QCOMPARE(planned("two", 0), QByteArray("refused"));
        QVERIFY(!claims.files.contains("a (3).txt"));
        // Had the refused folder kept its number, this would be "a (4).txt".
        QCOMPARE(planned("three", -1), QByteArray("a (3).txt"));
    }

    // Taken from the progress counters while the run goes: totals first, bytes only ever grow.
    void progressCountsUp()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("one/big.bin"), QByteArray(3 * 1024 * 1024, 'b')));
        QVERIFY(writeFile(dir.filePath("one/small.txt"), "s"));
        QVERIFY(writeFile(dir.filePath("two/x.txt"), "xx"));
        RunProgress progress;
        RecordingObserver observer;
        QList<qint64> bytesAtSteps;
        observer.onStep = [&](int step) {
            // At step 1 no folder has been finished yet. At each later step the folder counters
            // still show the one just done, so done and total must be equal.
            if (step > 1) {
                QCOMPARE(progress.folderFilesDone.load(), progress.folderFilesTotal.load());
                QCOMPARE(progress.folderBytesDone.load(), progress.folderBytesTotal.load());
            }
            bytesAtSteps << progress.runBytesDone.load();
        };
        runMerge(MergeOptions(), makeJob(dir.filePath("target"), {dir.filePath("one"), dir.filePath("two")}),
                 observer, {}, platform::systemTrash(), &progress);
        // Three steps for two folders, the last one after the work: first 0, then 3145728 + 1
        // bytes for folder one, then 2 more for x.txt.
        QCOMPARE(bytesAtSteps, (QList<qint64>{0, 3 * 1024 * 1024 + 1, 3 * 1024 * 1024 + 3}));
    }

    // A target the run would find unwritable: the preview shows the run's red line and plans
    // nothing, without trying to write there.
    void previewOfReadOnlyTarget()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("one/a.txt"), "a"));
        QVERIFY(QDir().mkpath(dir.filePath("shown")));
        QVERIFY(QDir().mkpath(dir.filePath("target")));
        enginetest::MountGuard mounts;
        // A read-only mount refuses writes even from root, whom permission bits would not stop.
        if (!mounts.bindReadOnly(dir.filePath("shown"), dir.filePath("target")))
            QSKIP(qPrintable("cannot mount: " + mounts.error));
        TargetPlan target;
        const auto plans = preview({}, makeJob(dir.filePath("target"), {dir.filePath("one")}), &target);
        QVERIFY(target.exists);
        QCOMPARE(target.errorText, "Directory is not writable! - " + dir.filePath("target"));
        QVERIFY(plans.empty());
    }

    // Cancel ends the preview: no further folder arrives, nor one whose listing was cut short.
    void previewCancels()
    {
        QTemporaryDir dir;
        QStringList sources;
        for (const char *name : {"one", "two", "three"}) {
            sources << dir.filePath(name);
            QVERIFY(writeFile(sources.last() + "/sub/a.txt", "a"));
        }
        std::stop_source cancel;
        int folders = 0;
        planJob(MergeOptions(), makeJob(dir.filePath("target"), sources), cancel.get_token(),
                [](const TargetPlan &) {},
                [&](FolderPlan &&) {
                    // The stop is requested from inside the callback, once the first folder has
                    // been delivered. That one counts, and the two after it must not arrive.
                    ++folders;
                    cancel.request_stop();
                });
        QCOMPARE(folders, 1);
        folders = 0;
        // The same token again, now stopped from the start: not even the first folder may come
        // through.
        planJob(MergeOptions(), makeJob(dir.filePath("target"), sources), cancel.get_token(),
                [](const TargetPlan &) {},
                [&](FolderPlan &&) { ++folders; });
        QCOMPARE(folders, 0);
    }

    // A preview of a target that is not there yet: it will be created, and nothing is made now.
    void previewOfMissingTarget()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("one/a.txt"), "a"));
        TargetPlan target;
        const auto plans = preview({}, makeJob(dir.filePath("new/target"), {dir.filePath("one")}), &target);
        QVERIFY(!target.exists);
        QVERIFY(target.errorText.isEmpty());
        // There is no target to measure yet, but the preview must still give a usable figure, or
        // it could not tell whether the files fit.
        QVERIFY(target.freeBytes > 0);
        // Checks the parent "new" rather than the target, so that a half-made path would be
        // noticed as well.
        QVERIFY(!QFileInfo::exists(dir.filePath("new")));
        QCOMPARE(plans.size(), std::size_t(1));
        QCOMPARE(plans[0].files.size(), std::size_t(1));
        QCOMPARE(plans[0].files[0].action, FileAction::Copy);
    }
};

// Supplies a main() with a QCoreApplication, so the tests need no display. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(EnginePlanTest)
#include "test_engine_plan.moc"
