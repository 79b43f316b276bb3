// The merge run on real folders: policies and merge types, the target checks, cancel, failed
// files, the trash, and folders that must not be touched.
#include "enginefixture.h"

#include "common/optionwords.h"
#include "platform/filecopy.h"
#include "platform/filesystem.h"
#include "engine/executor.h"
#include "engine/folderplanner.h"
#include "engine/logtext.h"
#include "engine/mergerun.h"
#include "engine/runtally.h"
#include "support/otheruser.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>
#include <vector>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillmere;
using namespace quillmere::engine;
using enginetest::makeJob;
using enginetest::readFile;
using enginetest::RecordingObserver;
using enginetest::snapshot;
using enginetest::writeFile;

using Tree = QMap<QString, QByteArray>;

namespace {

// The trash of every test is in this home, set once for the process.
QTemporaryDir *homeFolder()
{
    static QTemporaryDir home;
    return &home;
}

QString trashFolder()
{
    return homeFolder()->filePath("data/Trash");
}

// The whole table runs once with files copied one by one and once on eight threads (ctest
// registers both): every result must be the same.
int copyThreads()
{
    static const int threads = qEnvironmentVariableIntValue("QUILLMERE_TEST_COPY_THREADS");
    return threads;
}

RunOutcome run(const QStringList &words, const QString &target, const QStringList &sources,
               RecordingObserver &observer, std::stop_token cancel = {})
{
    return runMerge(readOptionWords(words), makeJob(target, sources), observer, cancel, platform::systemTrash(),
                    nullptr, copyThreads());
}

// Copies one file in a child process that runs as nobody: the copy then belongs to nobody.
int copyAsNobody(const QByteArray &source, const QByteArray &target)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t group = testsupport::NobodyId;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
            ::setresuid(testsupport::NobodyId, testsupport::NobodyId, testsupport::NobodyId) != 0)
            ::_exit(125);
        ::_exit(platform::copyFileExact(source, target, platform::ExistingTarget::Keep));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs a test in a working folder where a relative line would find something.
class WorkingFolder final
{
public:
    explicit WorkingFolder(const QString &folder) : m_previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    Q_DISABLE_COPY_MOVE(WorkingFolder)

private:
    QString m_previous;
};

QString copied(const QString &source)
{
    return "lime|Copied - " + source;
}

QString moved(const QString &source)
{
    return "lime|Moved - " + source;
}

} // namespace

class EngineRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void policiesAndMergeTypes_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<Tree>("expected");

        QTest::newRow("flat, overwrite") << QStringList{} << Tree{{"a.txt", "two"}, {"b.txt", "b2"}};
        QTest::newRow("flat, numbered copy")
            << QStringList{"createnumberedcopy"}
            << Tree{{"a.txt", "old"},    {"a (2).txt", "one"}, {"a (3).txt", "one-sub"},
                    {"a (4).txt", "two"}, {"b.txt", "b"},       {"b (2).txt", "b2"}};
        QTest::newRow("flat, preserve original") << QStringList{"preserveoriginalfile"}
                                                 << Tree{{"a.txt", "old"}, {"b.txt", "b"}};
        QTest::newRow("flat, preserve original wins over numbered copy")
            << QStringList{"createnumberedcopy", "preserveoriginalfile"} << Tree{{"a.txt", "old"}, {"b.txt", "b"}};
        QTest::newRow("flat, preserve original, move") << QStringList{"preserveoriginalfile", "move"}
                                                       << Tree{{"a.txt", "old"}, {"b.txt", "b"}};
        QTest::newRow("flat, numbered copy, move")
            << QStringList{"createnumberedcopy", "move"}
            << Tree{{"a.txt", "old"},    {"a (2).txt", "one"}, {"a (3).txt", "one-sub"},
                    {"a (4).txt", "two"}, {"b.txt", "b"},       {"b (2).txt", "b2"}};
        const Tree tree{{"a.txt", "two"}, {"sub/", ""}, {"sub/a.txt", "one-sub"}, {"sub/b.txt", "b2"},
                        {"sub/empty/", ""}};
        QTest::newRow("tree") << QStringList{"preservefolderstructure"} << tree;
        QTest::newRow("tree ignores the policy") << QStringList{"preserve", "createnumberedcopy"} << tree;
        QTest::newRow("tree, move") << QStringList{"preservefolderstructure", "move"} << tree;
    }

    void policiesAndMergeTypes()
    {
        QFETCH(QStringList, words);
        QFETCH(Tree, expected);
        QTemporaryDir dir;
        const QString one = dir.filePath("one"), two = dir.filePath("two"), target = dir.filePath("target");
        QVERIFY(writeFile(one + "/a.txt", "one"));
        QVERIFY(writeFile(one + "/sub/a.txt", "one-sub"));
        QVERIFY(writeFile(one + "/sub/b.txt", "b"));
        QVERIFY(QDir().mkpath(one + "/sub/empty"));
        QVERIFY(writeFile(two + "/a.txt", "two"));
        QVERIFY(writeFile(two + "/sub/b.txt", "b2"));
        if (!words.contains("preserve") && !words.contains("preservefolderstructure"))
            QVERIFY(writeFile(target + "/a.txt", "old"));

        RecordingObserver observer;
        QCOMPARE(run(words, target, {one, two}, observer), RunOutcome::Finished);
        const bool move = words.contains("move");
        QCOMPARE(observer.captions, QStringList{move ? "Moving..." : "Copying..."});
        QCOMPARE(observer.lines, (QStringList{move ? moved(one) : copied(one), move ? moved(two) : copied(two)}));
        QCOMPARE(observer.maximum, 3);
        QCOMPARE(observer.steps, 3);
        QCOMPARE(snapshot(target), expected);
        QCOMPARE(QFileInfo::exists(one), !move);
        QCOMPARE(QFileInfo::exists(two), !move);
    }

    // Skip identical files over the three policies, both merge types and both methods. The target
    // already holds same.txt with the same bytes, diff.txt with others, and num.txt beside a numbered
    // copy holding num.txt's new bytes; the source also meets its own twin.txt twice in a flat merge.
    void skipIdenticalFiles_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<Tree>("expected");
        QTest::addColumn<QStringList>("actions"); // per source file, in plan order: "name:action[@target]"

        const Tree before{{"same.txt", "same"}, {"diff.txt", "old"}, {"num.txt", "x"}, {"num (2).txt", "n"}};
        Tree numbered = before;
        numbered.insert("diff (2).txt", "new");
        numbered.insert("twin.txt", "t");
        const QStringList numberedActions{"diff.txt:numbered@diff (2).txt", "num.txt:identical@num (2).txt",
                                          "same.txt:identical@same.txt", "twin.txt:identical@twin.txt",
                                          "twin.txt:copy@twin.txt"};
        Tree kept = before;
        kept.insert("twin.txt", "t");
        const QStringList keptActions{"diff.txt:keep@diff.txt", "num.txt:keep@num.txt", "same.txt:identical@same.txt",
                                      "twin.txt:identical@twin.txt", "twin.txt:copy@twin.txt"};
        Tree overwritten = kept;
        overwritten.insert("diff.txt", "new");
        overwritten.insert("num.txt", "n");
        const QStringList overwriteActions{"diff.txt:overwrite@diff.txt", "num.txt:overwrite@num.txt",
                                           "same.txt:identical@same.txt", "twin.txt:identical@twin.txt",
                                           "twin.txt:copy@twin.txt"};
        Tree tree = overwritten;
        tree.insert("sub/", "");
        tree.insert("sub/twin.txt", "t");
        const QStringList treeActions{"diff.txt:overwrite@diff.txt", "num.txt:overwrite@num.txt",
                                      "same.txt:identical@same.txt", "sub:copy@sub", "twin.txt:copy@sub/twin.txt",
                                      "twin.txt:copy@twin.txt"};
        for (const QString &method : {QString(), QStringLiteral("move")}) {
            const QString suffix = method.isEmpty() ? QStringLiteral(", copy") : QStringLiteral(", move");
            const QStringList base = method.isEmpty() ? QStringList{"skipidentical"}
                                                      : QStringList{"skipidentical", method};
            QTest::newRow(qPrintable("flat, numbered copy" + suffix))
                << base + QStringList{"createnumberedcopy"} << numbered << numberedActions;
            QTest::newRow(qPrintable("flat, preserve original" + suffix))
                << base + QStringList{"preserveoriginalfile"} << kept << keptActions;
            QTest::newRow(qPrintable("flat, overwrite" + suffix)) << base << overwritten << overwriteActions;
            for (const QString policy : {"createnumberedcopy", "preserveoriginalfile", ""}) {
                QStringList words = base + QStringList{"preserve"};
                if (!policy.isEmpty())
                    words << policy;
                QTest::newRow(qPrintable("tree, " + (policy.isEmpty() ? QStringLiteral("overwrite") : policy) + suffix))
                    << words << tree << treeActions;
            }
        }
    }

    void skipIdenticalFiles()
    {
        QFETCH(QStringList, words);
        QFETCH(Tree, expected);
        QFETCH(QStringList, actions);
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        for (const auto &[name, bytes] : {std::pair<const char *, const char *>{"same.txt", "same"},
                                          {"diff.txt", "new"},
                                          {"num.txt", "n"},
                                          {"twin.txt", "t"},
                                          {"sub/twin.txt", "t"}})
            QVERIFY(writeFile(source + "/" + name, bytes));
        for (const auto &[name, bytes] : {std::pair<const char *, const char *>{"same.txt", "same"},
                                          {"diff.txt", "old"},
                                          {"num.txt", "x"},
                                          {"num (2).txt", "n"}})
            QVERIFY(writeFile(target + "/" + name, bytes));

        RecordingObserver observer;
        QCOMPARE(run(words, target, {source}, observer), RunOutcome::Finished);
        const bool move = words.contains("move");
        QCOMPARE(observer.lines, QStringList{move ? moved(source) : copied(source)});
        QCOMPARE(snapshot(target), expected);
        // Nothing exists only in the trash: every identical file is in the target.
        QCOMPARE(QFileInfo::exists(source), !move);

        QCOMPARE(observer.plans.size(), std::size_t(1));
        QStringList seen;
        for (const PlannedFile &file : observer.plans[0].files) {
            static const QMap<FileAction, QString> names{{FileAction::Copy, "copy"},
                                                         {FileAction::CopyNumbered, "numbered"},
                                                         {FileAction::KeepOriginal, "keep"},
                                                         {FileAction::Overwrite, "overwrite"},
                                                         {FileAction::Identical, "identical"},
                                                         {FileAction::Fail, "fail"}};
            QCOMPARE(file.result, 0);
            QCOMPARE(file.compareError, 0);
            const QByteArray name = file.sourcePath.mid(file.sourcePath.lastIndexOf('/') + 1);
            const QByteArray where = file.published ? file.publishedPath() : file.targetPath;
            seen << QString::fromUtf8(name + ':') + names.value(file.action) + '@' + QString::fromUtf8(where);
        }
        // Rows of the same name come in listing order; the rows themselves are what counts.
        seen.sort();
        actions.sort();
        QCOMPARE(seen, actions);
    }

    // A clash that cannot be compared is decided by the policy, and the plan says why.
    void skipIdenticalWhereTheTargetCannotBeRead()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        QVERIFY(writeFile(source + "/a.txt", "same"));
        QVERIFY(writeFile(dir.filePath("elsewhere/a.txt"), "same"));
        QVERIFY(QDir().mkpath(target));
        int expectedError = EACCES;
        if (::geteuid() == 0) {
            // Root reads every file, but never follows another user's link.
            QVERIFY(QFile::link(dir.filePath("elsewhere/a.txt"), target + "/a.txt"));
            QCOMPARE(::lchown(QFile::encodeName(target + "/a.txt").constData(), testsupport::NobodyId,
                              testsupport::NobodyId),
                     0);
            expectedError = platform::LinkOfAnotherUser;
        } else {
            QVERIFY(writeFile(target + "/a.txt", "same"));
            QVERIFY(QFile::setPermissions(target + "/a.txt", QFileDevice::WriteOwner));
        }
        RecordingObserver observer;
        run({"skipidentical", "createnumberedcopy"}, target, {source}, observer);
        QCOMPARE(observer.lines, QStringList{copied(source)});
        QCOMPARE(observer.plans.size(), std::size_t(1));
        const PlannedFile &file = observer.plans[0].files.at(0);
        QCOMPARE(file.action, FileAction::CopyNumbered);
        QCOMPARE(file.compareError, expectedError);
        QCOMPARE(readFile(target + "/a (2).txt"), QByteArray("same"));
    }

    void moveGoesToTheTrash()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("quillmere-moved-source");
        QVERIFY(writeFile(source + "/f.txt", "f"));
        RecordingObserver observer;
        run({"move"}, dir.filePath("target"), {source}, observer);
        QCOMPARE(observer.lines, QStringList{moved(source)});
        QVERIFY(!QFileInfo::exists(source));
        QCOMPARE(readFile(trashFolder() + "/files/quillmere-moved-source/f.txt"), QByteArray("f"));
        QVERIFY(readFile(trashFolder() + "/info/quillmere-moved-source.trashinfo").contains("Path="));
        QCOMPARE(readFile(dir.filePath("target/f.txt")), QByteArray("f"));
    }

    void targetChecks_data()
    {
        QTest::addColumn<QString>("target"); // "@" stands for the temporary folder
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("steps");

        QTest::newRow("not defined") << "" << QStringList{"red|Target folder is not defined!"} << -1 << 0;
        QTest::newRow("created with its parents") << "@/new/deeper" << QStringList{} << 1 << 1;
        QTest::newRow("a file in the way") << "@/file.txt/sub"
                                           << QStringList{"red|Directory not found! - @/file.txt/sub"} << 1 << 0;
        QTest::newRow("NUL never cuts the path short")
            << QString::fromUtf8("@/made\0x", 8) << QStringList{QString::fromUtf8("red|Directory not found! - @/made\0x", 35)}
            << 1 << 0;
        // Relative lines are never resolved against the worker's working folder (the test's "@").
        QTest::newRow("relative") << "made" << QStringList{"red|Directory not found! - made"} << 1 << 0;
        QTest::newRow("relative with a dot") << "./made/x" << QStringList{"red|Directory not found! - ./made/x"}
                                             << 1 << 0;
        // The probe makes a file of its own: a "chk.tmp" already there is nobody's business.
        QTest::newRow("chk.tmp in the target") << "@/probed" << QStringList{} << 1 << 1;
    }

    void targetChecks()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, lines);
        QFETCH(int, maximum);
        QFETCH(int, steps);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("file.txt"), "x"));
        QVERIFY(writeFile(dir.filePath("probed/chk.tmp"), ""));
        target.replace("@", dir.path());
        lines.replaceInStrings("@", dir.path());
        const WorkingFolder inDir(dir.path());

        RecordingObserver observer;
        QCOMPARE(run({}, target, {}, observer), RunOutcome::Finished);
        QCOMPARE(observer.lines, lines);
        QCOMPARE(observer.maximum, maximum);
        QCOMPARE(observer.steps, steps);
        QVERIFY(!QFileInfo::exists(dir.filePath("made")));
        if (lines.isEmpty())
            QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(snapshot(dir.filePath("probed")), (Tree{{"chk.tmp", ""}}));
    }

    // Found by the fault sweep: a target that could not be opened left a report without a row,
    // as if the job had been empty. Every source folder is now finished as failed, with the reason.
    void refusedTargetFailsEveryFolder_data()
    {
        QTest::addColumn<QString>("target"); // "@" stands for the temporary folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("not defined") << "" << "Target folder is not defined!";
        QTest::newRow("a file in the way") << "@/file.txt/sub" << "Directory not found! - @/file.txt/sub";
    }

    void refusedTargetFailsEveryFolder()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("file.txt"), "x"));
        QVERIFY(writeFile(dir.filePath("a/one.txt"), "1"));
        QVERIFY(writeFile(dir.filePath("b/two.txt"), "2"));
        target.replace("@", dir.path());
        reason.replace("@", dir.path());

        RecordingObserver observer;
        QCOMPARE(run({}, target, {dir.filePath("a"), dir.filePath("b")}, observer), RunOutcome::Finished);
        QCOMPARE(observer.plans.size(), std::size_t(2));
        QCOMPARE(observer.plans[1].sourceFolder, dir.filePath("b"));
        for (const FolderPlan &plan : observer.plans) {
            QCOMPARE(plan.errorText, reason);
            QVERIFY(plan.files.empty());
        }
        QCOMPARE(observer.lines, QStringList{"red|" + reason});
    }

    void readOnlyTargetIsNotWritable()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        QVERIFY(writeFile(source + "/a.txt", "a"));
        QVERIFY(writeFile(dir.filePath("real/old.txt"), "old"));
        enginetest::MountGuard mounts;
        if (!mounts.bindReadOnly(dir.filePath("real"), target))
            QSKIP(qPrintable("a read-only bind mount is not possible here: " + mounts.error));
        RecordingObserver observer;
        run({"move"}, target, {source}, observer);
        QCOMPARE(observer.lines, QStringList{"red|Directory is not writable! - " + target});
        QCOMPARE(snapshot(target), (Tree{{"old.txt", "old"}}));
        QVERIFY(QFileInfo::exists(source + "/a.txt"));
    }

    // A killed run's named staging files are removed by the next run in the target, once their
    // writer is gone; a live writer's file and everything else stays.
    void stagingLeftovers()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        QVERIFY(writeFile(source + "/chk.tmp", "source probe"));
        const QString live = ".quillmere-" + QString::number(::getpid()) + "-k3x.part";
        const Tree kept{{live, "live"},
                        {".quillmere-99999999-k3x.tmp", "other"},
                        {".quillmere-99999999-K3X.part", "other"},
                        {".quillmere-99999999-.part", "other"},
                        {"quillmere-99999999-k3x.part", "other"},
                        {".quillmere-99999999-dir.part/", ""},
                        {"chk.tmp", "target probe"}};
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it.key().endsWith('/'))
                QVERIFY(QDir().mkpath(target + "/" + it.key()));
            else
                QVERIFY(writeFile(target + "/" + it.key(), it.value()));
        }
        QVERIFY(writeFile(target + "/.quillmere-99999999-k3x.part", "stale"));
        RecordingObserver observer;
        run({"createnumberedcopy"}, target, {source}, observer);
        QCOMPARE(observer.lines, QStringList{copied(source)});
        Tree expected = kept;
        expected.insert("chk (2).tmp", "source probe");
        QCOMPARE(snapshot(target), expected);

        // A tree copy cleans the folders it finds already there as well (a killed replacing copy
        // waits under such a name for its rename); a folder it makes has nothing to clean.
        QVERIFY(writeFile(source + "/sub/f.txt", "f"));
        QVERIFY(writeFile(target + "/sub/.quillmere-99999999-r7.part", "stale"));
        QVERIFY(writeFile(target + "/sub/" + live, "live"));
        run({"preservefolderstructure"}, target, {source}, observer);
        expected.insert("chk.tmp", "source probe");
        expected.insert("sub/", "");
        expected.insert("sub/f.txt", "f");
        expected.insert("sub/" + live, "live");
        QCOMPARE(snapshot(target), expected);
    }

    void sourceLines()
    {
        QTemporaryDir dir;
        const QString present = dir.filePath("present");
        QVERIFY(writeFile(present + "/p.txt", "p"));
        const QStringList sources{"", dir.filePath("missing"), present + "  ", "present", "./present", present};
        const WorkingFolder inDir(dir.path());
        RecordingObserver observer;
        run({}, dir.filePath("target"), sources, observer);
        QCOMPARE(observer.lines, (QStringList{"yellow|Directory not found! - ",
                                              "yellow|Directory not found! - " + dir.filePath("missing"),
                                              "yellow|Directory not found! - " + present + "  ",
                                              "yellow|Directory not found! - present",
                                              "yellow|Directory not found! - ./present", copied(present)}));
        QCOMPARE(observer.maximum, 7);
        QCOMPARE(observer.steps, 7);
    }

    void vanishedSourceIsNotFound()
    {
        QTemporaryDir dir;
        const TargetFolder target(QFile::encodeName(dir.path()));
        NameClaims claims;
        const FolderPlan plan =
            planSourceFolder(MergeOptions(), dir.filePath("gone"), QFile::encodeName(dir.filePath("gone")),
                             {.target = target, .claims = claims, .purpose = PlanPurpose::Run, .cancel = {}});
        QCOMPARE(plan.errorText, QStringLiteral("The specified path was not found"));
    }

    void cancelBetweenFolders()
    {
        QTemporaryDir dir;
        const QString one = dir.filePath("one"), two = dir.filePath("two");
        QVERIFY(writeFile(one + "/1.txt", "1"));
        QVERIFY(writeFile(two + "/2.txt", "2"));
        std::stop_source cancel;
        RecordingObserver observer;
        observer.onStep = [&cancel](int step) {
            if (step == 2) // after the first folder
                cancel.request_stop();
        };
        QCOMPARE(run({"move"}, dir.filePath("target"), {one, two}, observer, cancel.get_token()),
                 RunOutcome::Cancelled);
        QCOMPARE(observer.lines, QStringList{moved(one)});
        QCOMPARE(snapshot(dir.filePath("target")), (Tree{{"1.txt", "1"}}));
        QVERIFY(QFileInfo::exists(two + "/2.txt"));
    }

    // Files that cannot be copied make the folder's line yellow with their number and the first
    // reason, and a move keeps the folder.
    void failedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");

        QTest::newRow("fifo") << "fifo" << "Not a regular file";
        // The system's words come from the same function the log uses: they follow the locale.
        QTest::newRow("dangling link") << "dangling" << errorNumberText(ENOENT);
        QTest::newRow("read-only target file") << "readonly" << errorNumberText(EACCES);
        QTest::newRow("folder in the target") << "folder" << errorNumberText(EISDIR);
    }

    void errorNumberTextShowsTheNumber()
    {
        for (const int code : {ENOENT, EACCES, EISDIR, ENAMETOOLONG, ENOSPC}) {
            const QString text = errorNumberText(code);
            QVERIFY2(text.startsWith("Error No: " + QString::number(code) + ". "), qPrintable(text));
            QVERIFY(text.size() > QString("Error No: %1. ").arg(code).size());
            QVERIFY(!text.contains('\n'));
        }
    }

    void failedFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        QVERIFY(writeFile(source + "/good.txt", "good"));
        QVERIFY(QDir().mkpath(target));
        QString failing = source + "/x";
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(failing).constData(), 0600), 0);
        } else if (kind == "dangling") {
            QVERIFY(QFile::link(dir.filePath("nowhere"), failing));
        } else if (kind == "readonly") {
            QVERIFY(writeFile(failing, "new"));
            QVERIFY(writeFile(target + "/x", "old"));
            QCOMPARE(::chmod(QFile::encodeName(target + "/x").constData(), 0444), 0);
        } else {
            QVERIFY(writeFile(failing, "new"));
            QVERIFY(QDir().mkpath(target + "/x"));
        }
        RecordingObserver observer;
        run({"move"}, target, {source}, observer);
        QCOMPARE(observer.lines,
                 QStringList{"yellow|1 file(s) could not be copied: " + reason + " (" + failing + ") - " + source});
        QVERIFY(QFileInfo::exists(source + "/good.txt"));
        QCOMPARE(readFile(target + "/good.txt"), QByteArray("good"));
        if (kind == "readonly")
            QCOMPARE(readFile(target + "/x"), QByteArray("old"));
    }

    // "Preserve original file" keeps only a file: anything else at the name means the file did
    // not arrive, so the folder's line is yellow and a move keeps the source.
    void preserveOriginalKeepsOnlyFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: the original counts as kept

        QTest::newRow("file") << "file" << "";
        QTest::newRow("link to a file") << "link" << "";
        QTest::newRow("folder") << "folder" << errorNumberText(EISDIR);
        QTest::newRow("dangling link") << "dangling" << errorNumberText(EEXIST);
        QTest::newRow("fifo") << "fifo" << errorNumberText(EEXIST);
    }

    void preserveOriginalKeepsOnlyFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        QVERIFY(writeFile(source + "/good.txt", "good"));
        QVERIFY(writeFile(source + "/x", "new"));
        QVERIFY(writeFile(dir.filePath("elsewhere"), "old"));
        QVERIFY(QDir().mkpath(target));
        const QString taken = target + "/x";
        if (kind == "file")
            QVERIFY(writeFile(taken, "old"));
        else if (kind == "link")
            QVERIFY(QFile::link(dir.filePath("elsewhere"), taken));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(taken));
        else if (kind == "dangling")
            QVERIFY(QFile::link(dir.filePath("nowhere"), taken));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(taken).constData(), 0600), 0);
        RecordingObserver observer;
        run({"preserveoriginalfile", "move"}, target, {source}, observer);
        if (reason.isEmpty()) {
            QCOMPARE(observer.lines, QStringList{moved(source)});
            QCOMPARE(readFile(taken), QByteArray("old"));
        } else {
            QCOMPARE(observer.lines, QStringList{"yellow|1 file(s) could not be copied: " + reason + " (" + source
                                                 + "/x) - " + source});
            QCOMPARE(readFile(source + "/x"), QByteArray("new"));
        }
        QCOMPARE(readFile(target + "/good.txt"), QByteArray("good"));
    }

    // Set-user-ID, set-group-ID and sticky bits stay only on a copy with the source's owner and
    // group. Root keeps the owner (as cp -p does), so bits stay with the user who set them; another
    // user copying a root program gets a copy of their own without them.
    void specialModeBits_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("sourceOfNobody"); // else of the running user
        QTest::addColumn<bool>("copiedByNobody"); // else by the running user, through the engine
        QTest::addColumn<int>("expected");

        QTest::newRow("own setuid and setgid file") << 06755 << false << false << 06755;
        QTest::newRow("root keeps another user's setuid file as it is") << 04755 << true << false << 04755;
        QTest::newRow("setuid file copied by another user") << 04755 << false << true << 0755;
        QTest::newRow("setgid file copied by another user") << 02755 << false << true << 0755;
        QTest::newRow("sticky file copied by another user") << 01644 << false << true << 0644;
    }

    void specialModeBits()
    {
        QFETCH(int, mode);
        QFETCH(bool, sourceOfNobody);
        QFETCH(bool, copiedByNobody);
        QFETCH(int, expected);
        if ((sourceOfNobody || copiedByNobody) && ::geteuid() != 0)
            QSKIP("only root can hand files to another user");
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        QVERIFY(writeFile(source + "/tool", "#!/bin/sh\n"));
        QVERIFY(QDir().mkpath(target));
        const QByteArray file = QFile::encodeName(source + "/tool");
        const uint owner = sourceOfNobody ? testsupport::NobodyId : ::geteuid();
        QCOMPARE(::chown(file.constData(), owner, sourceOfNobody ? testsupport::NobodyId : ::getegid()), 0);
        QCOMPARE(::chmod(file.constData(), mode_t(mode)), 0);
        struct stat status {};
        QCOMPARE(::stat(file.constData(), &status), 0);
        if ((status.st_mode & 07777) != mode_t(mode))
            QSKIP("the file system does not keep these mode bits");
        if (copiedByNobody) {
            for (const QString &folder : {dir.path(), source})
                QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0777), 0);
            QCOMPARE(copyAsNobody(file, QFile::encodeName(target + "/tool")), 0);
        } else {
            RecordingObserver observer;
            run({"preserve"}, target, {source}, observer);
            QCOMPARE(observer.lines, QStringList{copied(source)});
        }
        QCOMPARE(::stat(QFile::encodeName(target + "/tool").constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), expected);
        QCOMPARE(uint(status.st_uid), copiedByNobody ? testsupport::NobodyId : owner);
    }

    // The numbered name a clashing file gets in a flat merge: any entry (file or folder) takes a
    // name, gaps are used, the extension starts at the last dot of the file name.
    void numberedCopyNames_data()
    {
        QTest::addColumn<QStringList>("existing"); // names in the target; "x/" is a folder
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");

        QTest::newRow("free name stays") << QStringList{} << "report.txt" << "report.txt";
        QTest::newRow("extension") << QStringList{"report.txt"} << "report.txt" << "report (2).txt";
        QTest::newRow("counts on") << QStringList{"report.txt", "report (2).txt", "report (3).txt"} << "report.txt"
                                   << "report (4).txt";
        QTest::newRow("gap is used") << QStringList{"report.txt", "report (3).txt"} << "report.txt"
                                     << "report (2).txt";
        QTest::newRow("last dot only") << QStringList{"archive.tar.gz"} << "archive.tar.gz" << "archive.tar (2).gz";
        // The target folder's own name has a dot: it is no extension of a name without one.
        QTest::newRow("no extension") << QStringList{"README"} << "README" << "README (2)";
        QTest::newRow("only an extension") << QStringList{".profile"} << ".profile" << " (2).profile";
        QTest::newRow("already numbered") << QStringList{"photo (2).jpg"} << "photo (2).jpg" << "photo (2) (2).jpg";
        QTest::newRow("a folder takes the name too") << QStringList{"a.txt", "a (2).txt/"} << "a.txt" << "a (3).txt";
    }

    void numberedCopyNames()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target.d");
        QVERIFY(QDir().mkpath(target));
        Tree before;
        for (const QString &entry : existing) {
            if (entry.endsWith('/')) {
                QVERIFY(QDir().mkpath(target + "/" + entry));
                before.insert(entry, QByteArray());
            } else {
                QVERIFY(writeFile(target + "/" + entry, "old"));
                before.insert(entry, "old");
            }
        }
        QVERIFY(writeFile(source + "/" + name, "new"));
        RecordingObserver observer;
        run({"createnumberedcopy"}, target, {source}, observer);
        QCOMPARE(observer.lines, QStringList{copied(source)});
        Tree after = before;
        after.insert(expected, "new");
        QCOMPARE(snapshot(target), after);
    }

    void nameTooLongForNumber()
    {
        QTemporaryDir dir;
        const QString name = QString(250, 'n') + ".txt";
        const QString one = dir.filePath("one"), two = dir.filePath("two");
        QVERIFY(writeFile(one + "/" + name, "1"));
        QVERIFY(writeFile(two + "/" + name, "2"));
        RecordingObserver observer;
        run({"createnumberedcopy", "move"}, dir.filePath("target"), {one, two}, observer);
        QCOMPARE(observer.lines,
                 (QStringList{moved(one), "yellow|1 file(s) could not be copied: " + errorNumberText(ENAMETOOLONG) + " ("
                                              + two + "/" + name + ") - " + two}));
        QVERIFY(QFileInfo::exists(two + "/" + name));
    }

    void overlappingFolders_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("target"); // below "@", the source folder
        QTest::addColumn<QString>("text");

        QTest::newRow("flat, target inside") << QStringList{"move"} << "@/inner/out"
                                             << "The target folder lies inside this folder";
        QTest::newRow("tree, target inside") << QStringList{"move", "preserve"} << "@/out"
                                             << "The target folder lies inside this folder";
        QTest::newRow("tree, same folder") << QStringList{"move", "preserve"} << "@/./"
                                           << "The source directory is the same as the destination directory";
        QTest::newRow("tree, move, source inside the target")
            << QStringList{"move", "preserve"} << "source-parent" << "This folder lies inside the target folder";
        QTest::newRow("flat, same folder through a link") << QStringList{"move", "createnumberedcopy"} << "link"
                                                          << "The source directory is the same as the destination directory";
    }

    void overlappingFolders()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, target);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString source = dir.filePath("source");
        QVERIFY(writeFile(source + "/a.txt", "a"));
        QVERIFY(QFile::link(source, dir.filePath("link")));
        if (target == "link")
            target = dir.filePath("link");
        else if (target == "source-parent")
            target = dir.path();
        else
            target.replace("@", source);
        const Tree before = snapshot(source);
        RecordingObserver observer;
        run(words, target, {source}, observer);
        QCOMPARE(observer.lines, QStringList{"yellow|" + text + " - " + source});
        QVERIFY(QFileInfo::exists(source));
        Tree after = snapshot(source);
        after.remove("inner/");
        after.remove("inner/out/");
        after.remove("out/");
        QCOMPARE(after, before);
    }

    // The target is held once checked: swapped for a link during the run (here after the first
    // folder), it cannot redirect the copies; they land in the folder that was checked.
    void targetHeldDuringTheRun_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<Tree>("expected");

        QTest::newRow("flat") << QStringList{"move"} << Tree{{"1.txt", "1"}, {"2.txt", "2"}, {"3.txt", "3"}};
        QTest::newRow("tree") << QStringList{"move", "preserve"}
                              << Tree{{"1.txt", "1"}, {"2.txt", "2"}, {"sub/", ""}, {"sub/3.txt", "3"}};
    }

    void targetHeldDuringTheRun()
    {
        QFETCH(QStringList, words);
        QFETCH(Tree, expected);
        QTemporaryDir dir;
        const QString one = dir.filePath("one"), two = dir.filePath("two"), target = dir.filePath("target");
        const QString checked = dir.filePath("checked"), elsewhere = dir.filePath("elsewhere");
        QVERIFY(writeFile(one + "/1.txt", "1"));
        QVERIFY(writeFile(two + "/2.txt", "2"));
        QVERIFY(writeFile(two + "/sub/3.txt", "3"));
        QVERIFY(QDir().mkpath(elsewhere));
        RecordingObserver observer;
        observer.onStep = [&](int step) {
            if (step == 2 && QDir().rename(target, checked))
                QFile::link(elsewhere, target);
        };
        run(words, target, {one, two}, observer);
        QVERIFY(QFileInfo(target).isSymLink());
        QCOMPARE(observer.lines, (QStringList{moved(one), moved(two)}));
        QCOMPARE(snapshot(elsewhere), Tree());
        QCOMPARE(snapshot(checked), expected);
    }

    // A link inside the target is followed only when the running user or root owns it: another
    // user's link could send the files anywhere.
    void linksInsideTheTarget_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::newRow("own link") << false;
        QTest::newRow("link of another user") << true;
    }

    void linksInsideTheTarget()
    {
        QFETCH(bool, foreign);
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        const QString elsewhere = dir.filePath("elsewhere");
        QVERIFY(writeFile(source + "/sub/a.txt", "a"));
        QVERIFY(writeFile(source + "/sub/deep/b.txt", "b"));
        QVERIFY(writeFile(source + "/top.txt", "t"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QFile::link(elsewhere, target + "/sub"));
        if (foreign
            && ::lchown(QFile::encodeName(target + "/sub").constData(), testsupport::NobodyId, testsupport::NobodyId)
                != 0)
            QSKIP("only root can give a link to another user");
        RecordingObserver observer;
        run({"move", "preserve"}, target, {source}, observer);
        QCOMPARE(readFile(target + "/top.txt"), QByteArray("t"));
        if (foreign) {
            const QString reason = "The target folder holds a link of another user";
            QCOMPARE(observer.lines, QStringList{"yellow|4 file(s) could not be copied: " + reason + " (" + source
                                                 + "/sub) - " + source});
            QCOMPARE(snapshot(elsewhere), Tree());
            QCOMPARE(readFile(source + "/sub/a.txt"), QByteArray("a"));
        } else {
            QCOMPARE(observer.lines, QStringList{moved(source)});
            QCOMPARE(snapshot(elsewhere), (Tree{{"a.txt", "a"}, {"deep/", ""}, {"deep/b.txt", "b"}}));
        }
    }

    // A source inside the target is listed before anything is copied, so a copy (or a flat move,
    // which never copies into the source) goes on as usual.
    void sourceInsideTargetMerged_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<Tree>("expected");

        QTest::newRow("tree, copy") << QStringList{"preserve"}
                                    << Tree{{"a.txt", "a"}, {"source/", ""}, {"source/a.txt", "a"}};
        QTest::newRow("flat, move") << QStringList{"move"} << Tree{{"a.txt", "a"}};
    }

    void sourceInsideTargetMerged()
    {
        QFETCH(QStringList, words);
        QFETCH(Tree, expected);
        QTemporaryDir dir;
        const QString target = dir.filePath("target"), source = target + "/source";
        QVERIFY(writeFile(source + "/a.txt", "a"));
        RecordingObserver observer;
        run(words, target, {source}, observer);
        QCOMPARE(observer.lines, QStringList{words.contains("move") ? moved(source) : copied(source)});
        QCOMPARE(snapshot(target), expected);
    }

    // Each folder is listed as it is once the folders before it are done, also where the run lists
    // the next folder while it copies one: here the first folder writes where the second is read
    // (into the target the second lies in, into the target the second links to, or into the trash
    // the second holds, through a file it replaces), and its many files keep it busy long enough
    // for a listing made meanwhile to miss that.
    void laterFoldersSeeWhatEarlierOnesDid_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("second"); // the second source: "@" is the target, "~" the trash's parent
        QTest::addColumn<QString>("expected");

        QTest::newRow("second folder inside the target") << QStringList{"preserve"} << "@/sub" << "late.txt";
        QTest::newRow("second folder links into the target") << QStringList{"preserve"} << "link" << "in/late.txt";
        QTest::newRow("replaced file trashed into the second folder")
            << QStringList{"keepreplaced"} << "~" << "replaced-late.txt.trashinfo"; // flat: from Trash/info
    }

    void laterFoldersSeeWhatEarlierOnesDid()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString first = dir.filePath("first"), target = dir.filePath("target");
        // Copied in name order, after the many: "sub" sorts last.
        for (int file = 0; file < 400; ++file)
            QVERIFY(writeFile(first + QStringLiteral("/f%1.txt").arg(file, 3, 10, QLatin1Char('0')), "f"));
        QVERIFY(writeFile(first + "/sub/late.txt", "late"));
        QVERIFY(writeFile(target + "/sub/early.txt", "early"));
        QVERIFY(writeFile(first + "/replaced-late.txt", "new"));
        QVERIFY(writeFile(target + "/replaced-late.txt", "old"));
        if (second == "link") {
            second = dir.filePath("linking");
            QVERIFY(QDir().mkpath(second));
            QVERIFY(QFile::link(target + "/sub", second + "/in"));
        } else if (second == "~") {
            QVERIFY(QDir().mkpath(trashFolder() + "/info"));
            second = QFileInfo(trashFolder()).path();
        } else {
            second.replace("@", target);
        }
        RecordingObserver observer;
        run(words, target, {first, second}, observer);
        QCOMPARE(observer.lines, (QStringList{copied(first), copied(second)}));
        QVERIFY2(snapshot(target).contains(expected), qPrintable(expected));
    }

    // The same with a move, whose folder goes to the trash before the next one is planned: a folder
    // inside it is gone by then, a folder around it no longer holds it, and a folder holding the
    // trash holds the moved folder's entry.
    void laterFoldersSeeWhatAMoveDid_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("words");

        QTest::newRow("second folder inside the first") << "inside" << QStringList{"move"};
        QTest::newRow("first folder inside the second") << "around" << QStringList{"move", "createnumberedcopy"};
        QTest::newRow("second folder holds the trash") << "trash" << QStringList{"move", "preserve"};
    }

    void laterFoldersSeeWhatAMoveDid()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, words);
        QTemporaryDir dir;
        const QString target = dir.filePath("target");
        QString first = dir.filePath("first-" + layout), second = first + "/inner"; // a name of its own in the trash
        if (layout == "around")
            std::swap(first, second);
        else if (layout == "trash")
            second = QFileInfo(trashFolder()).path();
        for (int file = 0; file < 400; ++file)
            QVERIFY(writeFile(first + QStringLiteral("/f%1.txt").arg(file, 3, 10, QLatin1Char('0')), "f"));
        QVERIFY(writeFile(second + "/s.txt", "s"));
        QVERIFY(QDir().mkpath(trashFolder() + "/files"));
        QVERIFY(QDir().mkpath(trashFolder() + "/info"));
        RecordingObserver observer;
        run(words, target, {first, second}, observer);
        const Tree copies = snapshot(target);
        if (layout == "inside") {
            QCOMPARE(observer.lines, (QStringList{moved(first), "yellow|Directory not found! - " + second}));
        } else if (layout == "around") {
            QCOMPARE(observer.lines, (QStringList{moved(first), moved(second)}));
            QCOMPARE(copies.size(), 401); // no numbered second copy of the first folder's files
        } else {
            QCOMPARE(observer.lines.value(0), moved(first));
            QVERIFY(copies.contains("Trash/info/first-trash.trashinfo"));
        }
    }

    // Links are followed; a link back to a folder being visited is not entered again, and a link
    // to the target is passed over. So are the same reached without links, through bind mounts
    // (where this may mount), which the listing alone cannot tell from plain folders.
    void linksAndLoops()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        QVERIFY(writeFile(source + "/real/f.txt", "f"));
        QVERIFY(writeFile(dir.filePath("outside/e.txt"), "e"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QFile::link(source, source + "/real/loop"));
        QVERIFY(QFile::link(dir.filePath("outside"), source + "/ext"));
        QVERIFY(QFile::link(target, source + "/to-target"));
        enginetest::MountGuard mounts;
        if (!mounts.bindReadOnly(target, source + "/bound-target") ||
            !mounts.bindReadOnly(source, source + "/real/bound-loop")) {
            qInfo("bind mounts not made here (%s): links only", qPrintable(mounts.error));
            QDir(source).rmdir("bound-target");
            QDir(source).rmdir("real/bound-loop");
        }
        for (const QStringList &words : {QStringList{"createnumberedcopy"}, QStringList{"preserve"}}) {
            RecordingObserver observer;
            run(words, target, {source}, observer);
            QCOMPARE(observer.lines, QStringList{copied(source)});
        }
        QCOMPARE(snapshot(target), (Tree{{"e.txt", "e"}, {"f.txt", "f"}, {"ext/", ""}, {"ext/e.txt", "e"},
                                         {"real/", ""}, {"real/f.txt", "f"}}));
    }

    // A tree of a few thousand files has its statuses read partly behind the walk, on another
    // thread, and partly after it: every file is planned with what was read of it, once.
    void largeTreeStatusesRead()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        constexpr int Folders = 60, FilesEach = 80;
        for (int folder = 0; folder < Folders; ++folder) {
            for (int file = 0; file < FilesEach; ++file) {
                const QString name = QStringLiteral("d%1/f%2.txt").arg(folder).arg(file);
                QVERIFY(writeFile(source + '/' + name, name.toUtf8()));
            }
        }
        QVERIFY(QDir().mkpath(target));
        RecordingObserver observer;
        run({"preserve"}, target, {source}, observer);
        QCOMPARE(observer.lines, QStringList{copied(source)});
        QCOMPARE(observer.plans.size(), std::size_t(1));
        int files = 0;
        for (const PlannedFile &row : observer.plans.front().files) {
            if (row.isFolder)
                continue;
            ++files;
            QVERIFY2(row.sourceIdentity.valid && row.modifiedNs > 0 && row.changedNs > 0 && row.mode != 0 && row.result == 0, row.sourcePath.constData());
            QCOMPARE(row.size, qint64(row.sourcePath.size()));
        }
        QCOMPARE(files, Folders * FilesEach);
        QCOMPARE(snapshot(target), snapshot(source));
    }

    // A folder that would not fit is not started at all (nothing of it lands in the target and a
    // move keeps it); a later one that fits still goes.
    void notEnoughFreeSpace()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), small = dir.filePath("small"), target = dir.filePath("target");
        enginetest::MountGuard mounts;
        if (!mounts.mountTmpfs(target, "size=1m"))
            QSKIP(qPrintable("tmpfs cannot be mounted here: " + mounts.error));
        QVERIFY(writeFile(target + "/old.bin", QByteArray(100 * 1024, 'o')));
        QVERIFY(writeFile(source + "/a.bin", QByteArray(300 * 1024, 'a')));
        QVERIFY(writeFile(source + "/big.bin", QByteArray(2 * 1024 * 1024, 'n')));
        QVERIFY(writeFile(small + "/s.bin", QByteArray(200 * 1024, 's')));
        RecordingObserver observer;
        TallyingObserver tallying(observer);
        runMerge(readOptionWords({"move"}), makeJob(target, {source, small}), tallying, {}, platform::systemTrash(),
                 nullptr, copyThreads());
        QCOMPARE(observer.lines.size(), 2);
        QVERIFY2(observer.lines[0].startsWith("yellow|Not enough free space: needs ") &&
                     observer.lines[0].endsWith(" free - " + source),
                 qPrintable(observer.lines[0]));
        QCOMPARE(observer.lines[1], moved(small));
        // The refused folder's files are named, so the report and the tally can count them.
        QCOMPARE(observer.plans.size(), std::size_t(2));
        QStringList refused;
        for (const PlannedFile &file : observer.plans[0].refusedFiles)
            refused << QString::fromUtf8(file.targetPath);
        QCOMPARE(refused, (QStringList{"a.bin", "big.bin"}));
        QCOMPARE(tallying.tally().filesLeftOut, qint64(2));
        QCOMPARE(leftOutText(tallying.tally()), QStringLiteral("2 files left out"));
        QCOMPARE(tallyText(tallying.tally(), target),
                 QStringLiteral("1 file merged into target; 1 folder failed; 2 files left out"));
        QCOMPARE(snapshot(target), (Tree{{"old.bin", QByteArray(100 * 1024, 'o')},
                                         {"s.bin", QByteArray(200 * 1024, 's')}}));
        QVERIFY(QFileInfo::exists(source + "/big.bin"));
    }

    void trashFailureLeavesFolder()
    {
        QTemporaryDir dir;
        // A folder on a read-only volume: it can be copied but not renamed into any trash.
        const QString real = dir.filePath("real"), source = dir.filePath("readonly/source");
        QVERIFY(writeFile(real + "/source/f.txt", "f"));
        enginetest::MountGuard mounts;
        if (!mounts.bindReadOnly(real, dir.filePath("readonly")))
            QSKIP(qPrintable("a read-only bind mount is not possible here: " + mounts.error));
        RecordingObserver observer;
        run({"move"}, dir.filePath("target"), {source}, observer);
        QCOMPARE(observer.lines.size(), 1);
        QVERIFY2(observer.lines[0].startsWith("yellow|Copied, but could not be moved to the trash: "),
                 qPrintable(observer.lines[0]));
        QVERIFY(observer.lines[0].endsWith(" - " + source));
        QCOMPARE(readFile(source + "/f.txt"), QByteArray("f"));
        QCOMPARE(readFile(dir.filePath("target/f.txt")), QByteArray("f"));
    }

    // On fewer than six cores, copies are handed to the disk from the first look that finds the
    // system's unwritten pages at half the flusher's threshold, and left to the kernel again once a
    // look finds them below; where the kernel tells nothing, from the 131,072nd copy on. A look
    // every 2,048 copies. From six cores on they are never handed over: the threads take turns.
    void writeOutFollowsTheUnwrittenPages_data()
    {
        QTest::addColumn<int>("cores");
        QTest::addColumn<QList<qint64>>("dirty"); // per look; -1: the counts cannot be read
        QTest::addColumn<QString>("started");     // per look: what its 2,048 copies get (s: started)

        QTest::newRow("far below") << 2 << QList<qint64>{0, 100, 499} << "...";
        QTest::newRow("reaching half, then falling") << 2 << QList<qint64>{10, 499, 500, 900, 499, 500} << "..ss.s";
        QTest::newRow("above at the first copy") << 2 << QList<qint64>{800, 800} << "ss";
        QList<qint64> unknown(66, -1);
        QTest::newRow("counts unknown: the fixed mark") << 2 << unknown << QString(64, '.') + "ss";
        unknown[64] = 0;
        QTest::newRow("counts unknown, then told") << 2 << unknown << QString(65, '.') + "s";
        QTest::newRow("five cores write out") << 5 << QList<qint64>{10, 500, 900} << ".ss";
        QTest::newRow("six cores take turns instead") << 6 << QList<qint64>{10, 500, 900} << "...";
    }

    void writeOutFollowsTheUnwrittenPages()
    {
        QFETCH(int, cores);
        QFETCH(QList<qint64>, dirty);
        QFETCH(QString, started);
        qsizetype looks = 0;
        CopyWriteOut writeOut(
            [&]() -> std::optional<platform::DirtyPages> {
                const qint64 pages = dirty.value(looks++, -1);
                if (pages < 0)
                    return std::nullopt;
                return platform::DirtyPages{pages, 1000};
            },
            cores);
        QString got;
        for (qsizetype look = 0; look < dirty.size(); ++look) {
            const platform::WriteOut first = writeOut.next();
            for (qint64 copy = 1; copy < CopyWriteOut::LookEvery; ++copy)
                QCOMPARE(writeOut.next(), first);
            got += first == platform::WriteOut::Started ? 's' : '.';
        }
        QCOMPARE(looks, dirty.size());
        QCOMPARE(got, started);
    }

    // With the unwritten pages high on fifteen cores, ten threads copy at once and the others wait
    // for a turn; when the pages fall, the waiting ones go on at once.
    void turnsWhileThePagesAreHigh()
    {
        qint64 dirty = 900;
        CopyWriteOut writeOut([&] { return std::optional<platform::DirtyPages>({dirty, 1000}); }, 15);
        QCOMPARE(writeOut.turns(), 10);
        QCOMPARE(writeOut.next(), platform::WriteOut::Deferred);

        constexpr int Threads = 15;
        std::atomic<int> arrived{0};
        std::atomic<int> inside{0};
        std::atomic<int> mostInside{0};
        std::atomic<bool> release{false};
        {
            std::vector<std::jthread> threads;
            for (int thread = 0; thread < Threads; ++thread) {
                threads.emplace_back([&] {
                    arrived.fetch_add(1);
                    const CopyWriteOut::Turn turn(&writeOut);
                    const int now = inside.fetch_add(1) + 1;
                    for (int most = mostInside.load(); now > most && !mostInside.compare_exchange_weak(most, now);) {
                    }
                    while (!release.load())
                        std::this_thread::yield();
                    inside.fetch_sub(1);
                });
            }
            while (arrived.load() < Threads || inside.load() < 10)
                std::this_thread::yield();
            // The other five stay out however long they are given.
            for (int round = 0; round < 10000; ++round)
                std::this_thread::yield();
            QCOMPARE(inside.load(), 10);
            // The pages fall: the next look lets everybody in.
            dirty = 0;
            for (qint64 copy = 1; copy <= CopyWriteOut::LookEvery; ++copy)
                writeOut.next();
            while (inside.load() < Threads)
                std::this_thread::yield();
            release = true;
        }
        QCOMPARE(mostInside.load(), Threads);

        // High again: a thread that finds the turns free goes straight in.
        dirty = 900;
        for (qint64 copy = 1; copy <= CopyWriteOut::LookEvery; ++copy)
            writeOut.next();
        const CopyWriteOut::Turn turn(&writeOut);
        QCOMPARE(writeOut.next(), platform::WriteOut::Deferred);
    }
};

int main(int argc, char **argv)
{
    // Before anything reads them: the trash lands in a temporary home.
    qputenv("HOME", QFile::encodeName(homeFolder()->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(homeFolder()->filePath("data")));
    QCoreApplication app(argc, argv);
    EngineRunTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_engine_run.moc"
