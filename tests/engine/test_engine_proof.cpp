// What the run proves before it publishes a file or trashes a source: a file changed in the middle
// of its copy (made to happen by the preloaded midcopy shim), links of another user in the source,
// the folders a tree copy makes, and a run under a small limit of open files.
#include "enginefixture.h"

#include "common/jobfile.h"
#include "common/optionwords.h"
#include "platform/folder.h"
#include "engine/logtext.h"
#include "engine/mergerun.h"
#include "support/otheruser.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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

QTemporaryDir *homeFolder()
{
    static QTemporaryDir home;
    return &home;
}

RunOutcome run(const QStringList &words, const QString &target, const QStringList &sources,
               RecordingObserver &observer, int threads = 0)
{
    return runMerge(readOptionWords(words), makeJob(target, sources), observer, {}, platform::systemTrash(),
                    nullptr, threads);
}

// The shim's orders for the next copy of a file named `trigger`; a new round fires once more.
void midCopy(const QString &trigger, const QString &action, const QString &path, const QString &from = {},
             const QString &owner = {})
{
    static int round = 0;
    qputenv("QUILLMERE_MIDCOPY_ROUND", QByteArray::number(++round));
    qputenv("QUILLMERE_MIDCOPY_TRIGGER", trigger.toUtf8());
    qputenv("QUILLMERE_MIDCOPY_ACTION", action.toUtf8());
    qputenv("QUILLMERE_MIDCOPY_PATH", QFile::encodeName(path));
    qputenv("QUILLMERE_MIDCOPY_FROM", QFile::encodeName(from));
    qputenv("QUILLMERE_MIDCOPY_OWNER", owner.toUtf8());
}

void noMidCopy()
{
    qunsetenv("QUILLMERE_MIDCOPY_TRIGGER");
}

bool shimLoaded()
{
    return qEnvironmentVariable("LD_PRELOAD").contains("midcopy");
}

QString changedLine(const QString &file, const QString &source)
{
    return "yellow|1 file(s) could not be copied: The file changed while it was copied (" + file + ") - " + source;
}

struct stat statusOf(const QString &path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Another user owns the files a test gives away: only root can, and only root's rights matter.
bool giveTo(const QString &path, unsigned user)
{
    return ::lchown(QFile::encodeName(path).constData(), user, user) == 0;
}

// `--run-job <target> <source> [words...]`: the run of one job, as the worker runs it, for a test
// that needs the run in a process of its own (under prlimit). Exits 0 when every line is green.
int runJobProcess(const QStringList &arguments)
{
    RecordingObserver observer;
    run(arguments.mid(2), arguments[0], {arguments[1]}, observer);
    for (const QString &line : observer.lines)
        std::fprintf(stderr, "%s\n", qPrintable(line));
    return observer.lines.size() == 1 && observer.lines[0].startsWith("lime|") ? 0 : 1;
}

} // namespace

class EngineProofTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { noMidCopy(); }

    // Each change fails the file: nothing under its name, no staging file left, and the move
    // keeps the folder. A change after a file's copy (before the trash) keeps the folder too.
    void sourceChanged_data()
    {
        QTest::addColumn<QString>("trigger"); // the copy during which the change happens
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("changed"); // the source file changed
        QTest::addColumn<bool>("arrives");    // it was copied before the change
        // big.bin's size in KiB: a small file is copied as the listing saw it, a large one looked at first.
        QTest::addColumn<int>("kib");
        QTest::newRow("truncated mid-copy") << "big.bin" << "truncate" << "big.bin" << false << 4096;
        QTest::newRow("grown mid-copy") << "big.bin" << "append" << "big.bin" << false << 4096;
        QTest::newRow("renamed over mid-copy") << "big.bin" << "rename" << "big.bin" << false << 4096;
        QTest::newRow("linked over mid-copy") << "big.bin" << "link" << "big.bin" << false << 4096;
        QTest::newRow("grown after its copy") << "big.bin" << "append" << "a.txt" << true << 4096;
        QTest::newRow("renamed over after its copy") << "big.bin" << "rename" << "a.txt" << true << 4096;
        QTest::newRow("small, truncated mid-copy") << "big.bin" << "truncate" << "big.bin" << false << 256;
        QTest::newRow("small, grown mid-copy") << "big.bin" << "append" << "big.bin" << false << 256;
        QTest::newRow("small, renamed over mid-copy") << "big.bin" << "rename" << "big.bin" << false << 256;
    }

    void sourceChanged()
    {
        if (!shimLoaded())
            QSKIP("needs the midcopy shim preloaded (run through ctest)");
        QFETCH(QString, trigger);
        QFETCH(QString, action);
        QFETCH(QString, changed);
        QFETCH(bool, arrives);
        QFETCH(int, kib);
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        const QByteArray big(kib << 10, 'b');
        QVERIFY(writeFile(source + "/a.txt", "a"));
        QVERIFY(writeFile(source + "/big.bin", big));
        QVERIFY(writeFile(dir.filePath("other.bin"), QByteArray(4 << 20, 'o')));
        midCopy(trigger, action, source + '/' + changed, dir.filePath("other.bin"));
        RecordingObserver observer;
        run({"move"}, target, {source}, observer, 1); // one thread: a.txt is copied before big.bin
        QCOMPARE(observer.lines, QStringList{changedLine(source + '/' + changed, source)});
        QVERIFY(QFileInfo(source).isDir());
        if (arrives)
            QCOMPARE(snapshot(target), (Tree{{"a.txt", "a"}, {"big.bin", big}}));
        else
            QCOMPARE(snapshot(target), (Tree{{"a.txt", "a"}}));
    }

    // Bytes altered in the copy after they were written, the source untouched: only reading the
    // copy back finds it. Verified, the file fails and nothing has its name; the move keeps the
    // folder. Without verification the altered copy is published, which is what verifying is for.
    void verifyFindsAlteredCopies_data()
    {
        QTest::addColumn<bool>("verify");
        QTest::addColumn<int>("threads");
        QTest::newRow("verified, one thread") << true << 1;
        QTest::newRow("verified, eight threads") << true << 8;
        QTest::newRow("not verified") << false << 1;
    }

    void verifyFindsAlteredCopies()
    {
        if (!shimLoaded())
            QSKIP("needs the midcopy shim preloaded (run through ctest)");
        QFETCH(bool, verify);
        QFETCH(int, threads);
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        const QByteArray big(1 << 20, 'b');
        QVERIFY(writeFile(source + "/a.txt", "a"));
        QVERIFY(writeFile(source + "/big.bin", big));
        midCopy("big.bin", "corrupt", source + "/big.bin");
        RecordingObserver observer;
        run(verify ? QStringList{"move", "verify"} : QStringList{"move"}, target, {source}, observer, threads);
        QCOMPARE(observer.plans.size(), std::size_t(1));
        if (!verify) {
            QCOMPARE(observer.lines, QStringList{"lime|Moved - " + source});
            QVERIFY(readFile(target + "/big.bin") != big);
            return;
        }
        QCOMPARE(observer.lines, QStringList{"yellow|1 file(s) could not be copied: " +
                                             fileErrorText(platform::CopyMismatch) + " (" + source +
                                             "/big.bin) - " + source});
        QCOMPARE(fileErrorText(platform::CopyMismatch), QStringLiteral("The copy read back does not match the source"));
        QCOMPARE(snapshot(target), (Tree{{"a.txt", "a"}})); // no staging file either
        QCOMPARE(readFile(source + "/big.bin"), big);
        for (const PlannedFile &file : observer.plans[0].files)
            QCOMPARE(file.verified, file.sourcePath.endsWith("a.txt"));
    }

    // Run as root over a user's folder: that user's link to a root-only file is never followed,
    // whether it was there before the run or swapped in for a file after planning.
    void linkOfAnotherUser_data()
    {
        QTest::addColumn<bool>("swappedIn");
        QTest::newRow("there before the run") << false;
        QTest::newRow("swapped in after planning") << true;
    }

    void linkOfAnotherUser()
    {
        if (::geteuid() != 0)
            QSKIP("needs root: only root can give a link to another user");
        QFETCH(bool, swappedIn);
        if (swappedIn && !shimLoaded())
            QSKIP("needs the midcopy shim preloaded (run through ctest)");
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        const QString secret = dir.filePath("secret.txt"), user = QString::number(testsupport::NobodyId);
        QVERIFY(writeFile(secret, "root only"));
        QVERIFY(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(writeFile(source + "/a.txt", "a"));
        if (swappedIn) {
            QVERIFY(writeFile(source + "/s.txt", "harmless"));
            midCopy("a.txt", "link", source + "/s.txt", secret, user);
        } else {
            QVERIFY(QFile::link(secret, source + "/s.txt"));
            QVERIFY(giveTo(source + "/s.txt", testsupport::NobodyId));
        }
        QVERIFY(giveTo(source, testsupport::NobodyId) && giveTo(source + "/a.txt", testsupport::NobodyId));
        RecordingObserver observer;
        run({"move"}, target, {source}, observer, 1);
        QCOMPARE(observer.lines, QStringList{"yellow|1 file(s) could not be copied: The source folder holds a link "
                                             "of another user (" + source + "/s.txt) - " + source});
        QCOMPARE(snapshot(target), (Tree{{"a.txt", "a"}}));
        QVERIFY(QFileInfo(source).isDir());
    }

    // A tree copy gives each folder it makes the source folder's mode, times and, as root, owner
    // and group, once its files are in; a folder already in the target keeps its own mode.
    void folderAttributes()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        QVERIFY(writeFile(source + "/private/inner/f.txt", "f"));
        QVERIFY(writeFile(source + "/kept/g.txt", "g"));
        QVERIFY(QDir().mkpath(target + "/kept"));
        QVERIFY(QFile::setPermissions(target + "/kept", QFile::Permissions(0x7755)));
        const struct timespec past[2] = {{1000000000, 0}, {1200000000, 500}};
        for (const QString &folder : QStringList{source + "/private/inner", source + "/private", source + "/kept"}) {
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), past, 0) == 0);
        }
        const bool root = ::geteuid() == 0;
        if (root)
            QVERIFY(giveTo(source + "/private", testsupport::NobodyId));
        RecordingObserver observer;
        run({"preservefolderstructure"}, target, {source}, observer);
        QCOMPARE(observer.lines, QStringList{"lime|Copied - " + source});
        for (const QString &folder : {QString("private"), QString("private/inner")}) {
            const struct stat made = statusOf(target + '/' + folder);
            QCOMPARE(made.st_mode & 07777, 0700u);
            QCOMPARE(made.st_mtim.tv_sec, past[1].tv_sec);
            QCOMPARE(made.st_mtim.tv_nsec, past[1].tv_nsec);
        }
        const unsigned owner = root ? testsupport::NobodyId : ::geteuid();
        QCOMPARE(statusOf(target + "/private").st_uid, owner);
        QCOMPARE(statusOf(target + "/kept").st_mode & 07777, 0755u);
        QCOMPARE(readFile(target + "/private/inner/f.txt"), QByteArray("f"));
    }

    // Far more folders, and deeper, than the limit of open files: everything is copied.
    void manyFoldersUnderALowLimit()
    {
        const QString prlimit = QStandardPaths::findExecutable("prlimit");
        if (prlimit.isEmpty())
            QSKIP("prlimit is not installed");
        QTemporaryDir dir;
        const QString source = dir.filePath("source"), target = dir.filePath("target");
        Tree expected;
        for (int folder = 0; folder < 300; ++folder) {
            const QString name = QString("wide/%1").arg(folder, 3, 10, QLatin1Char('0'));
            QVERIFY(writeFile(source + '/' + name + "/f.txt", name.toUtf8()));
            expected.insert(name + '/', "");
            expected.insert(name + "/f.txt", name.toUtf8());
        }
        expected.insert("wide/", "");
        QString chain = "deep";
        for (int level = 1; level < 100; ++level)
            chain += "/d";
        QVERIFY(writeFile(source + '/' + chain + "/end.txt", "end"));
        expected.insert(chain + "/end.txt", "end");
        for (QString folder = chain; !folder.isEmpty(); folder = folder.left(qMax(folder.lastIndexOf('/'), 0)))
            expected.insert(folder + '/', "");
        // The second tree copy meets the whole tree already in the target as it plans.
        for (const QStringList &words : {QStringList{"preservefolderstructure"}, QStringList{"preservefolderstructure"},
                                         QStringList{"move", "createnumberedcopy"}}) {
            const QString to = target + '-' + words.first();
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove("LD_PRELOAD");
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(prlimit, QStringList{"--nofile=64:64", QCoreApplication::applicationFilePath(), "--run-job",
                                             to, source} + words);
            QVERIFY(child.waitForFinished(120000));
            QCOMPARE(child.exitCode(), 0);
            if (words.first() == "move") {
                // A flat move: the 301 files side by side (the 300 of one name numbered), then the trash.
                QCOMPARE(QDir(to).entryList(QDir::Files).size(), 301);
                QVERIFY(!QFileInfo::exists(source));
            } else {
                QCOMPARE(snapshot(to), expected);
            }
        }
    }
};

int main(int argc, char **argv)
{
    qputenv("HOME", QFile::encodeName(homeFolder()->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(homeFolder()->filePath("data")));
    QCoreApplication app(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], "--run-job") == 0)
        return runJobProcess(app.arguments().mid(2));
    EngineProofTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_engine_proof.moc"
