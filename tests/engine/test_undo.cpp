// Undo of a run, through its journal: real files in temporary folders, the real run, the real
// freedesktop trash in a temporary home.
#include "enginefixture.h"
#include "support/otheruser.h"

#include "common/translation.h"
#include "engine/chaindigest.h"
#include "engine/runjournal.h"
#include "engine/runreport.h"
#include "engine/undo.h"
#include "platform/ownfolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quillmere;
using namespace quillmere::engine;
using enginetest::makeJob;
using enginetest::readFile;
using enginetest::RecordingObserver;
using enginetest::writeFile;

namespace {

QTemporaryDir *homeFolder()
{
    static QTemporaryDir home;
    return &home;
}

// What a user would miss: every path below root with its kind and mode, and a file's bytes and
// modification time. A folder's own mtime is left out: adding and taking back entries moves it.
QMap<QString, QByteArray> snapshotOf(const QString &root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths{root};
    while (it.hasNext())
        paths << it.next();
    for (const QString &path : paths) {
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        QByteArray value = QByteArray::number(uint(status.st_mode), 8);
        if (S_ISREG(status.st_mode))
            value += ' ' + QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.' +
                     QByteArray::number(qint64(status.st_mtim.tv_nsec)) + ' ' + readFile(path);
        entries.insert(QDir(root).relativeFilePath(path), value);
    }
    return entries;
}

void setTimeAndMode(const QString &path, qint64 seconds, mode_t mode)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 123456789}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// A target with files of its own that the sources clash with, and two sources that clash with
// each other: every policy has something to number, keep or replace.
struct Fixture {
    QTemporaryDir dir;
    QString target = dir.filePath("target");
    QStringList sources{dir.filePath("src1"), dir.filePath("src2")};
    QString reports = dir.filePath("data/reports");

    Fixture()
    {
        writeFile(target + "/a.txt", "target a");
        writeFile(target + "/sub/b.txt", "target b");
        writeFile(sources[0] + "/a.txt", "first a");
        writeFile(sources[0] + "/c.txt", "first c");
        writeFile(sources[0] + "/sub/b.txt", "first b");
        writeFile(sources[0] + "/sub/new.txt", "first new");
        writeFile(sources[1] + "/a.txt", "second a");
        writeFile(sources[1] + "/c.txt", "second c");
        writeFile(sources[1] + "/d/e/f.txt", "second f");
        setTimeAndMode(target + "/a.txt", 1000000000, 0640);
        setTimeAndMode(sources[0] + "/c.txt", 1100000000, 0604);
        setTimeAndMode(sources[1] + "/d/e/f.txt", 1200000000, 0600);
    }

    QMap<QString, QByteArray> state() const
    {
        QMap<QString, QByteArray> all;
        for (const QString &folder : QStringList{target} + sources) {
            const QMap<QString, QByteArray> part = snapshotOf(folder);
            for (auto it = part.begin(); it != part.end(); ++it)
                all.insert(QFileInfo(folder).fileName() + '/' + it.key(), it.value());
        }
        return all;
    }

    // The run as the worker makes it: report and journal in the reports folder. Returns the journal.
    QString run(const QStringList &words)
    {
        RecordingObserver observer;
        const MergeOptions options = readOptionWords(words);
        const MergeJob job = makeJob(target, sources);
        RunReport report(reports, options, job, QDateTime::currentDateTime());
        if (!report.begin() || !report.journal())
            return {};
        const QString journal = report.journal()->path();
        const RunOutcome outcome = runMerge(options, job, observer, {}, platform::systemTrash(), nullptr, 0,
                                            CancelReach::BetweenFolders, report.journal());
        report.finish(outcome, QDateTime::currentDateTime());
        return journal;
    }
};

// Takes the first folder; the process dies when the second is to go.
class KillingTrash final : public platform::Trash
{
public:
    platform::TrashResult moveToTrash(const QByteArray &path) override
    {
        if (++m_calls == 2)
            ::kill(::getpid(), SIGKILL);
        return platform::moveToTrash(path);
    }

private:
    int m_calls = 0;
};

QStringList stepTexts(const UndoPlan &undo)
{
    QStringList texts;
    for (const UndoStep &step : undo.steps())
        texts << QFileInfo(QFile::decodeName(step.path)).fileName() + ": " + undoStepText(step);
    return texts;
}

} // namespace

class UndoTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("lost"); // the target's own files an overwrite destroys
        const QStringList replaced{"target/a.txt", "target/sub/b.txt"};
        for (const QString method : {"copy", "move"}) {
            for (const QString type : {"flat", "tree"}) {
                for (const QString policy : {"createnumberedcopy", "preserveoriginalfile", "overwrite"}) {
                    for (const bool keep : {true, false}) {
                        QStringList words{policy};
                        if (method == "move")
                            words << "move";
                        if (type == "tree")
                            words << "preservefolderstructure";
                        if (keep)
                            words << "keepreplaced";
                        // The tree copy always replaces; the flat merge only with Overwrite.
                        QStringList lost;
                        if (!keep && type == "tree")
                            lost = replaced;
                        else if (!keep && policy == "overwrite")
                            lost = QStringList{"target/a.txt"};
                        QTest::addRow("%s %s %s %s", qPrintable(method), qPrintable(type), qPrintable(policy),
                                      keep ? "keep" : "replace")
                            << words << lost;
                    }
                }
            }
        }
    }

    // Whatever the run did, its undo leaves target and sources as they were: paths, bytes, modes
    // and times. Only the files an overwrite destroyed without the trash are missing.
    void roundTrip()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, lost);
        Fixture fixture;
        QMap<QString, QByteArray> before = fixture.state();
        const QString journal = fixture.run(words);
        QVERIFY(!journal.isEmpty());
        QVERIFY(fixture.state() != before);

        QString errorText;
        const std::unique_ptr<UndoPlan> undo = UndoPlan::prepare(journal, &errorText);
        QVERIFY2(undo, qPrintable(errorText));
        undo->execute();
        QCOMPARE(undo->notTakenBack(), 0);
        QVERIFY(!undo->markFailed());
        for (const QString &path : lost)
            QVERIFY(before.remove(path) == 1);
        QCOMPARE(fixture.state(), before);
    }

    // A file changed after the run stays, and the file it had replaced comes back beside it.
    void editedFileIsKept()
    {
        Fixture fixture;
        const QString journal = fixture.run({"overwrite", "keepreplaced"});
        QVERIFY(writeFile(fixture.target + "/a.txt", "edited"));

        QString errorText;
        const std::unique_ptr<UndoPlan> undo = UndoPlan::prepare(journal, &errorText);
        QVERIFY2(undo, qPrintable(errorText));
        QVERIFY(stepTexts(*undo).contains("a.txt: " + translateText("Changed since the merge: kept")));
        QVERIFY(stepTexts(*undo).contains("a.txt: " + translateText("Restore from the trash as %1").arg("a (2).txt")));
        undo->execute();
        QCOMPARE(undo->notTakenBack(), 1);
        QCOMPARE(readFile(fixture.target + "/a.txt"), QByteArray("edited"));
        QCOMPARE(readFile(fixture.target + "/a (2).txt"), QByteArray("target a"));
        QVERIFY(!QFileInfo::exists(fixture.target + "/c.txt"));
    }

    // Whatever has gone from the trash is listed, and everything else is still taken back.
    void entryGoneFromTheTrash()
    {
        Fixture fixture;
        const QString journal = fixture.run({"move", "createnumberedcopy"});
        QVERIFY(QDir(homeFolder()->filePath("data/Trash/files/src1")).removeRecursively());

        QString errorText;
        const std::unique_ptr<UndoPlan> undo = UndoPlan::prepare(journal, &errorText);
        QVERIFY2(undo, qPrintable(errorText));
        QVERIFY(stepTexts(*undo).contains("src1: " + translateText("Not in the trash any more")));
        undo->execute();
        QCOMPARE(undo->notTakenBack(), 1);
        QCOMPARE(readFile(fixture.sources[1] + "/d/e/f.txt"), QByteArray("second f"));
        QCOMPARE(snapshotOf(fixture.target).keys(), QStringList({".", "a.txt", "sub", "sub/b.txt"}));
    }

    void refusedJournal_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("undone already") << "undo" << "This merge has already been undone: %1";
        QTest::newRow("a byte changed") << "byte" << "The merge journal is incomplete or was changed: %1";
        QTest::newRow("cut within a line") << "cut" << "The merge journal is incomplete or was changed: %1";
        QTest::newRow("a line dropped") << "drop" << "The merge journal is incomplete or was changed: %1";
        QTest::newRow("not a journal") << "foreign" << "This is not a merge journal: %1";
        QTest::newRow("another user's") << "owner" << "The merge journal belongs to another user: %1";
    }

    // A journal that cannot be trusted changes nothing, and says why.
    void refusedJournal()
    {
        QFETCH(QString, damage);
        QFETCH(QString, refusal);
        Fixture fixture;
        const QString journal = fixture.run({"move", "overwrite", "keepreplaced"});
        QFile file(journal);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        if (damage == "undo") {
            QString errorText;
            UndoPlan::prepare(journal, &errorText)->execute();
        } else if (damage == "byte") {
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
        } else if (damage == "cut") {
            bytes.chop(5);
        } else if (damage == "drop") {
            QList<QByteArray> lines = bytes.split('\n');
            lines.removeAt(2);
            bytes = lines.join('\n');
        } else if (damage == "foreign") {
            bytes = "Started:,2024-01-01\r\n";
        } else if (damage == "owner") {
            if (::geteuid() != 0)
                QSKIP("Giving the journal to another user needs root");
            QVERIFY(::chown(QFile::encodeName(journal).constData(), testsupport::NobodyId, testsupport::NobodyId) == 0);
        }
        if (damage != "undo" && damage != "owner") {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
        }
        const QMap<QString, QByteArray> before = fixture.state();
        QString errorText;
        QVERIFY(!UndoPlan::prepare(journal, &errorText));
        QCOMPARE(errorText, translateText(qPrintable(refusal)).arg(journal));
        QCOMPARE(fixture.state(), before);
    }

    // A run still writing its journal holds it: an undo meanwhile would race the copies.
    void runningRunIsRefused()
    {
        Fixture fixture;
        const MergeJob job = makeJob(fixture.target, fixture.sources);
        RunReport report(fixture.reports, readOptionWords({}), job, QDateTime::currentDateTime());
        QVERIFY(report.begin() && report.journal());
        QString errorText;
        QVERIFY(!UndoPlan::prepare(report.journal()->path(), &errorText));
        QCOMPARE(errorText, translateText("This merge is still running: %1").arg(report.journal()->path()));
    }

    // A run killed midway is taken back for what it did. The kill comes from inside the run, at
    // a point of its own choosing: the second source folder is copied and about to go to the
    // trash, the first one is in the trash already, the file the target had is replaced.
    void killedRunIsUndone()
    {
        Fixture fixture;
        const QMap<QString, QByteArray> before = fixture.state();
        const pid_t child = ::fork();
        if (child == 0) {
            KillingTrash trash;
            RecordingObserver observer;
            const MergeOptions options = readOptionWords({"move", "overwrite", "keepreplaced"});
            const MergeJob job = makeJob(fixture.target, fixture.sources);
            RunReport report(fixture.reports, options, job, QDateTime::currentDateTime());
            if (report.begin())
                runMerge(options, job, observer, {}, trash, nullptr, 1, CancelReach::BetweenFolders, report.journal());
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QVERIFY(fixture.state() != before);
        QVERIFY(QFileInfo::exists(fixture.sources[1])); // killed before its trash

        const QStringList journals = journalPaths(fixture.reports);
        QCOMPARE(journals.size(), 1);
        QString errorText;
        const std::unique_ptr<UndoPlan> undo = UndoPlan::prepare(journals[0], &errorText);
        QVERIFY2(undo, qPrintable(errorText));
        QVERIFY(!undo->journal().ended);
        undo->execute();
        QCOMPARE(undo->notTakenBack(), 0);
        QCOMPARE(fixture.state(), before);
        // The undo's mark follows the killed run's last line, and the journal reads as undone.
        const JournalContents undone = readJournal(journals[0], &errorText);
        QVERIFY2(errorText.isEmpty(), qPrintable(errorText));
        QVERIFY(undone.undone);
    }

    // Copy threads record at once: every record arrives whole, once, in a chain the undo accepts,
    // paths that need encoding as they were given.
    void journalOfManyThreads()
    {
        QTemporaryDir reports;
        int error = 0;
        const std::unique_ptr<platform::OwnFolder> folder =
            platform::OwnFolder::open(QFile::encodeName(reports.path()), &error);
        QVERIFY(folder);
        std::unique_ptr<RunJournal> journal =
            RunJournal::create(*folder, QStringLiteral("/target"), QDateTime::currentDateTime(), &error);
        QVERIFY(journal);
        constexpr int Threads = 8;
        constexpr int PerThread = 500;
        const auto pathOf = [](int thread, int file) {
            QByteArray path = "/target/" + QByteArray::number(thread);
            const QByteArrayView names[] = {"/f", "/a b", "/%c\xc3\xa9\n"};
            path += names[file % 3];
            path += QByteArray::number(file);
            return path;
        };
        {
            std::vector<std::jthread> threads;
            for (int thread = 0; thread < Threads; ++thread) {
                threads.emplace_back([&journal, &pathOf, thread] {
                    for (int file = 0; file < PerThread; ++file) {
                        const QByteArray path = pathOf(thread, file);
                        const platform::FileState state{{7, quint64(thread * PerThread + file), true}, file, -5, 9};
                        journal->filePublished(path, state);
                    }
                });
            }
        }
        QVERIFY(journal->finish(RunOutcome::Finished));
        const QString path = journal->path();
        journal.reset();

        QString errorText;
        const std::unique_ptr<JournalFile> read = JournalFile::open(path, &errorText);
        QVERIFY2(read, qPrintable(errorText));
        const JournalContents &contents = read->contents();
        QVERIFY(contents.ended);
        QCOMPARE(contents.records.size(), std::size_t(Threads * PerThread));
        std::vector<int> seen(Threads * PerThread, 0);
        for (const JournalRecord &record : contents.records) {
            const auto index = int(record.published.identity.inode);
            QVERIFY(index >= 0 && index < Threads * PerThread);
            ++seen[std::size_t(index)];
            QCOMPARE(record.path, pathOf(index / PerThread, index % PerThread));
            QCOMPARE(record.published.size, qint64(index % PerThread));
            QCOMPARE(record.published.modifiedNs, qint64(-5));
        }
        QVERIFY(std::all_of(seen.begin(), seen.end(), [](int count) { return count == 1; }));
    }

    // A line's digest is SHA-256's over every length, across each block's padding and length.
    void chainDigestIsSha256()
    {
        QCOMPARE(chainDigest("", ""), QByteArray("01ba4719c80b6fe911b091a7c05124b6"));
        const QByteArray previous = "0123456789abcdef0123456789abcdef";
        const auto expected = [](const QByteArray &first, const QByteArray &second) {
            return QCryptographicHash::hash(QByteArray(first + '\n' + second), QCryptographicHash::Sha256)
                .toHex()
                .left(32);
        };
        QByteArray body;
        for (int length = 0; length <= 300; ++length) {
            QCOMPARE(chainDigest(previous, body), expected(previous, body));
            QCOMPARE(chainDigest(body, previous), expected(body, previous));
            body += char(length * 131 + 7);
        }
    }

    // Report and journal share their name, and the newest run not yet undone is found.
    void journalBesideItsReport()
    {
        Fixture fixture;
        const QString first = fixture.run({});
        const QString second = fixture.run({});
        QCOMPARE(journalPaths(fixture.reports), QStringList({second, first}));
        const QStringList reports = reportPaths(fixture.reports);
        QCOMPARE(reports.size(), 2);
        QCOMPARE(journalPathFor(reports[0]), second);
        QCOMPARE(newestUndoableJournal(fixture.reports), second);
        QString errorText;
        UndoPlan::prepare(second, &errorText)->execute();
        QCOMPARE(newestUndoableJournal(fixture.reports), first);
        const JournalContents contents = readJournal(first, &errorText);
        QVERIFY(errorText.isEmpty());
        QCOMPARE(contents.targetFolder, fixture.target);
        QCOMPARE(contents.publishedFiles(), 7);
    }
};

int main(int argc, char **argv)
{
    qputenv("HOME", QFile::encodeName(homeFolder()->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(homeFolder()->filePath("data")));
    QCoreApplication app(argc, argv);
    UndoTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_undo.moc"
