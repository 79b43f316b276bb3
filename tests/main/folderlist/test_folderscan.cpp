/*
 * Runs the folder scan on real trees in temporary folders and compares the paths, their order and
 * their number. The blocking functions addSubfolders and scanFolders are tested first; their
 * result then serves as the reference for SubfolderAdder, which delivers its rows in batches and
 * needs a running event loop. One case has to scan as an unprivileged user, so the program can
 * start itself again as a child. For that reason main is written by hand and looks at the
 * arguments before Qt Test does.
 */
#include "common/datafolder.h"
#include "main/folderlist/folderlistmodel.h"
#include "main/folderlist/folderscan.h"
#include "main/folderlist/subfolderadd.h"
#include "treefixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace quillmere;

namespace {

// Sent as the first argument by the unlistable-folder case and recognised in main; the folder to
// scan follows it.
constexpr char ChildScanOption[] = "--recursive-scan";

// "" is the root itself; other paths are relative to it.
QString under(const QString &root, const QString &relative)
{
    return relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
}

// Trailing separators in the relative paths survive, so the result can be compared with model
// entries ("A") as well as with scanned folders ("C/").
QStringList prefixed(const QString &root, const QStringList &relative)
{
    QStringList paths;
    for (const QString &path : relative)
        paths.append(root + QLatin1Char('/') + path);
    return paths;
}

// Each folder stands directly before its own subfolders, and siblings are sorted without regard to
// letter case. What is below A appears a second time under linkToA, because entries are told apart
// by path and not by the folder they lead to.
const QStringList BaseRecursive{"A",       "A/.hidden",         "A/a1",          "A/a1/deep",
                                "b",       "C",                 "C/c1",          "linkToA",
                                "linkToA/.hidden", "linkToA/a1", "linkToA/a1/deep"};

} // namespace

class TestFolderScan final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void subfolderAdd_data();
    void subfolderAdd();
    void scanFolders_depth_data();
    void scanFolders_depth();
    void subfolderAdd_skipsListedFoldersAndAppends();
    void subfolderAdd_blankFolderDoesNothing();
    void subfolderAdd_fileSystemRoot();
    void recursiveAdd_unlistableFolderEndsItsBranch();
    void adder_matchesTheBlockingScan_data();
    void adder_matchesTheBlockingScan();
    void adder_runsQueuedRequestsInOrder();
    void adder_cancelStopsAddingAtOnce();
    void adder_destroyedWhileScanning();
};

void TestFolderScan::subfolderAdd_data()
{
    QTest::addColumn<QByteArrayList>("tree");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<QStringList>("expected"); // relative to the temporary folder

    // An exact sort would put "C" before "b"; the dangling link and the link to a file must not
    // show up either.
    QTest::newRow("immediate: case-insensitive order, links followed, files and broken links ignored")
        << baseTree() << "" << false << QStringList{"A", "b", "C", "linkToA"};
    QTest::newRow("recursive: pre-order, hidden folders included")
        << baseTree() << "" << true << BaseRecursive;
    QTest::newRow("recursive below a subfolder") << baseTree() << "A" << true
                                                 << QStringList{"A/.hidden", "A/a1", "A/a1/deep"};
    QTest::newRow("chosen folder given with a trailing separator")
        << baseTree() << "A/" << true << QStringList{"A/.hidden", "A/a1", "A/a1/deep"};
    // Entries keep the path through the link, "linkToA/a1", and are not resolved to "A/a1".
    QTest::newRow("chosen folder is a link") << baseTree() << "linkToA" << false
                                             << QStringList{"linkToA/.hidden", "linkToA/a1"};
    QTest::newRow("chosen folder is a file") << baseTree() << "file.txt" << true << QStringList();
    QTest::newRow("chosen folder is missing") << baseTree() << "missing" << true << QStringList();
    QTest::newRow("chosen folder is a dangling link") << baseTree() << "dangling" << true << QStringList();
    QTest::newRow("empty folder") << QByteArrayList{"empty/"} << "empty" << true << QStringList();
    // "B" and "b" are equal without letter case, so the exact name decides and the capital comes
    // first.
    QTest::newRow("ties in letter case by exact name")
        << QByteArrayList{"b/", "B/", "a/", "C/"} << "" << false << QStringList{"a", "B", "b", "C"};
    // Seen from x/y, "../.." is the temporary folder itself. Following it would start the same
    // tree again without end, so the link is not even listed.
    QTest::newRow("link to an ancestor is not entered")
        << QByteArrayList{"x/y/", "x/y/up -> ../.."} << "" << true << QStringList{"x", "x/y"};
    QTest::newRow("link to itself") << QByteArrayList{"x/", "x/self -> ."} << "" << true << QStringList{"x"};
    // x/toY leads to y and is listed, but the toX inside it leads back to x, which is already on
    // the path, so the branch stops there.
    QTest::newRow("links between siblings end after one round")
        << QByteArrayList{"x/", "y/", "x/toY -> ../y", "y/toX -> ../x"} << "" << true
        << QStringList{"x", "x/toY", "y", "y/toX"};
    QTest::newRow("immediate add of a folder holding a link to itself")
        << QByteArrayList{"x/", "x/self -> .", "x/z/"} << "x" << false << QStringList{"x/z"};
    // "inner" has a harmless name in both places, yet its full path would contain the refused
    // parent name, so the whole branch is dropped. "\xc3\x9cn" is valid UTF-8 and stays.
    QTest::newRow("names with a line break or invalid UTF-8 left out with what is below them")
        << QByteArrayList{"new\nline/inner/", "ok/", "\xc3\x9cn/", "bad\xff/inner/"} << "" << true
        << QStringList{"ok", QString::fromUtf8("\xc3\x9cn")};
}

void TestFolderScan::subfolderAdd()
{
    QFETCH(QByteArrayList, tree);
    QFETCH(QString, chosen);
    QFETCH(bool, recursive);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Declared after dir, so it runs before the destructor of dir, also when a check returns
    // early.
    const auto cleanup = qScopeGuard([&dir] { removeTree(dir.path()); });
    QVERIFY(makeTree(dir.path(), tree));
    const QString chosenFolder = under(dir.path(), chosen);

    FolderListModel model;
    QStringList scanned;
    const int added = addSubfolders(model, chosenFolder, recursive ? ScanDepth::AllLevels : ScanDepth::OneLevel,
                                    scanned);
    QCOMPARE(model.entries(), prefixed(dir.path(), expected));
    // The chosen folder is scanned but is no entry of its own, so it does not count: "A" gives
    // three entries.
    QCOMPARE(added, int(expected.size()));
    // scannedFolders keeps the scan as collected: trailing separators, the chosen folder first.
    for (const QString &folder : scanned)
        QVERIFY2(folder.endsWith(QLatin1Char('/')), qPrintable(folder));
    // first() needs an element, and a chosen path that is no readable folder may leave the list
    // empty.
    if (!scanned.isEmpty())
        QCOMPARE(scanned.first(), withTrailingSlash(chosenFolder));
}

void TestFolderScan::scanFolders_depth_data()
{
    QTest::addColumn<ScanDepth>("depth");
    QTest::addColumn<QStringList>("expected");

    // Unlike the model entries, the scan result includes the starting folder, written here as "",
    // which becomes the root plus a separator.
    QTest::newRow("one level: the folder and its children")
        << ScanDepth::OneLevel << QStringList{"", "A/", "b/", "C/", "linkToA/"};
    QTest::newRow("all levels") << ScanDepth::AllLevels
                                << QStringList{"", "A/", "A/.hidden/", "A/a1/", "A/a1/deep/", "b/", "C/", "C/c1/",
                                               "linkToA/", "linkToA/.hidden/", "linkToA/a1/", "linkToA/a1/deep/"};
    QTest::newRow("the folder alone") << ScanDepth::FolderOnly << QStringList{""};
}

void TestFolderScan::scanFolders_depth()
{
    QFETCH(ScanDepth, depth);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(makeTree(dir.path(), baseTree()));
    // The scan has to append: what the list held before stays in front.
    QStringList scanned{QStringLiteral("earlier")};
    scanFolders(dir.path(), depth, scanned);
    QStringList expectedPaths{QStringLiteral("earlier")};
    for (const QString &relative : expected)
        expectedPaths.append(dir.path() + QLatin1Char('/') + relative);
    QCOMPARE(scanned, expectedPaths);
}

void TestFolderScan::subfolderAdd_skipsListedFoldersAndAppends()
{
    QTemporaryDir dir;
    QVERIFY(makeTree(dir.path(), baseTree()));
    FolderListModel model;
    // Of the four direct children "b" is already listed, having been stored without its trailing
    // separator, so three are added behind the two existing rows.
    model.addEntries({QStringLiteral("/elsewhere"), dir.path() + QStringLiteral("/b/")});
    QStringList scanned;
    QCOMPARE(addSubfolders(model, dir.path(), ScanDepth::OneLevel, scanned), 3);
    QCOMPARE(model.entries(), QStringList{"/elsewhere"} + prefixed(dir.path(), {"b", "A", "C", "linkToA"}));
}

void TestFolderScan::subfolderAdd_blankFolderDoesNothing()
{
    FolderListModel model;
    // A folder name of blanks only must leave the caller's list untouched as well as the model.
    QStringList scanned{QStringLiteral("/kept/")};
    QCOMPARE(addSubfolders(model, QStringLiteral("  "), ScanDepth::AllLevels, scanned), 0);
    QCOMPARE(scanned, QStringList{"/kept/"});
    QCOMPARE(model.count(), 0);
}

void TestFolderScan::subfolderAdd_fileSystemRoot()
{
    FolderListModel model;
    QStringList scanned;
    addSubfolders(model, QStringLiteral("/"), ScanDepth::OneLevel, scanned);
    const QStringList entries = model.entries();
    QVERIFY(entries.contains(QStringLiteral("/tmp")));
    QVERIFY(!entries.contains(QStringLiteral("/")));
    // The only separator must be the leading one. Joining "/" and "tmp" carelessly would give
    // "//tmp", whose last separator is at position 1.
    for (const QString &entry : entries)
        QVERIFY2(entry.startsWith(QLatin1Char('/')) && entry.lastIndexOf(QLatin1Char('/')) == 0, qPrintable(entry));
}

// Root reads every folder whatever its mode, so the scan runs in a child process as "nobody".
void TestFolderScan::recursiveAdd_unlistableFolderEndsItsBranch()
{
    QTemporaryDir dir;
    QVERIFY(makeTree(dir.path(), {"A/a1/", "B/inner/", "C/"}));
    // QTemporaryDir creates its folder for the owner alone. Others need read and execute rights
    // here, or the child could not list even the starting folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(::chmod(QFile::encodeName(dir.path() + QStringLiteral("/B")).constData(), 0) == 0);
    // "B" itself is left out too, not just "B/inner", because a folder that cannot be listed does
    // not become an entry.
    const QStringList expected = prefixed(dir.path(), {"A", "A/a1", "C"});

    // An ordinary user is already stopped by mode 0, so the scan can run in this process. The mode
    // is restored before the comparison, which returns from the function when it fails.
    if (::geteuid() != 0) {
        FolderListModel model;
        QStringList scanned;
        addSubfolders(model, dir.path(), ScanDepth::AllLevels, scanned);
        ::chmod(QFile::encodeName(dir.path() + QStringLiteral("/B")).constData(), 0755);
        QCOMPARE(model.entries(), expected);
        return;
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        QSKIP("running as root without setpriv: no way to make a folder unlistable");
    QProcess child;
    // Starts this same program under user and group 65534 without extra groups; main then hands
    // the folder to runChildScan.
    child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
                          QString::fromLatin1(ChildScanOption), dir.path()});
    QVERIFY(child.waitForFinished(30000));
    ::chmod(QFile::encodeName(dir.path() + QStringLiteral("/B")).constData(), 0755); // lets cleanup remove it
    // A wrong list does not end up here, since runChildScan returns 0 whatever it finds. Only a
    // child that could not do its work skips the case.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("cannot run the scan as another user: ")
                         + QString::fromLocal8Bit(child.readAllStandardError())));
    // Splitting by line is unambiguous because the model refuses entries with a line break. The
    // empty piece after the last line feed is skipped.
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, expected);
}

void TestFolderScan::adder_matchesTheBlockingScan_data()
{
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<int>("batchInterval");

    QTest::newRow("recursive, a batch per slice") << true << 0;
    QTest::newRow("recursive, default batches") << true << 40;
    QTest::newRow("immediate") << false << 0;
}

void TestFolderScan::adder_matchesTheBlockingScan()
{
    QFETCH(bool, recursive);
    QFETCH(int, batchInterval);

    // Wide enough that a batch per slice means many batches.
    QTemporaryDir dir;
    // The recursive scan yields 212 entries: 11 from the base tree, "wide", and 100 folders with
    // one subfolder each. The immediate one yields 5.
    QByteArrayList tree = baseTree();
    for (int i = 0; i < 100; ++i)
        tree.append("wide/f" + QByteArray::number(i) + "/sub/");
    QVERIFY(makeTree(dir.path(), tree));

    FolderListModel expected;
    QStringList scanned;
    addSubfolders(expected, dir.path(), recursive ? ScanDepth::AllLevels : ScanDepth::OneLevel, scanned);

    FolderListModel model;
    SubfolderAdder adder(model);
    adder.setBatchInterval(batchInterval);
    // The spies are connected before add(), so that signals sent during that call are recorded
    // too.
    QSignalSpy busy(&adder, &SubfolderAdder::busyChanged);
    QSignalSpy finished(&adder, &SubfolderAdder::finished);
    QSignalSpy batches(&adder, &SubfolderAdder::rowsAdded);
    QVERIFY(adder.add(dir.path(), recursive ? SubfolderAdder::Depth::AllLevels : SubfolderAdder::Depth::OneLevel));
    QVERIFY(adder.isBusy());
    // wait() only notices signals that arrive while it runs, so the scan must finish through the
    // event loop and not inside add().
    QVERIFY(finished.wait(20000));

    QCOMPARE(model.entries(), expected.entries());
    QCOMPARE(adder.scannedFolders(), scanned);
    // The arguments of finished are the folder as it was passed in, the number of rows added and
    // whether the request was cancelled.
    QCOMPARE(finished.first().at(0).toString(), dir.path());
    QCOMPARE(finished.first().at(1).toInt(), expected.count());
    QCOMPARE(finished.first().at(2).toBool(), false);
    QVERIFY(!adder.isBusy());
    // busyChanged is sent for recursive requests only, once with true and once with false. An
    // immediate add sends none, although isBusy() is true right after add() for both.
    if (recursive) {
        QCOMPARE(busy.size(), 2);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
    } else {
        QCOMPARE(busy.size(), 0);
    }
    // More than one batch is only certain without an interval; with the default one a fast scan
    // may fit into a single batch.
    if (recursive && batchInterval == 0)
        QVERIFY(batches.size() > 1);
}

void TestFolderScan::adder_runsQueuedRequestsInOrder()
{
    QTemporaryDir dir;
    QVERIFY(makeTree(dir.path(), baseTree()));
    FolderListModel model;
    SubfolderAdder adder(model);
    QSignalSpy finished(&adder, &SubfolderAdder::finished);
    // A blank folder is turned down at once and not queued, so the two requests below account for
    // both finished signals.
    QVERIFY(!adder.add(QStringLiteral(" "), SubfolderAdder::Depth::AllLevels));
    QVERIFY(adder.add(dir.path() + QStringLiteral("/A"), SubfolderAdder::Depth::AllLevels));
    QVERIFY(adder.add(dir.path() + QStringLiteral("/C"), SubfolderAdder::Depth::OneLevel));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20000);
    QCOMPARE(model.entries(), prefixed(dir.path(), {"A/.hidden", "A/a1", "A/a1/deep", "C/c1"}));
    // Holds the folders of the latest request only; those scanned for "A" are gone, while the
    // model keeps the rows of both.
    QCOMPARE(adder.scannedFolders(), prefixed(dir.path(), {"C/", "C/c1/"}));
}

void TestFolderScan::adder_cancelStopsAddingAtOnce()
{
    QTemporaryDir dir;
    QVERIFY(makeTree(dir.path(), baseTree()));
    FolderListModel model;
    SubfolderAdder adder(model);
    QSignalSpy busy(&adder, &SubfolderAdder::busyChanged);
    QSignalSpy finished(&adder, &SubfolderAdder::finished);
    adder.add(dir.path(), SubfolderAdder::Depth::AllLevels);
    // Waits behind the first request, so that cancel() has both a running and a queued one to end.
    adder.add(dir.path() + QStringLiteral("/A"), SubfolderAdder::Depth::AllLevels);
    adder.cancel(); // before the event loop ran: no batch has reached the model yet
    // The cancelled request still reports its end, and does so from the event loop after cancel()
    // has returned.
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().at(2).toBool(), true);
    QCOMPARE(finished.first().at(1).toInt(), 0);
    QCOMPARE(model.count(), 0);
    QCOMPARE(busy.last().at(0).toBool(), false);
    // Gives the event loop time in which a request that was wrongly kept would start and send a
    // second finished.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1); // the waiting request was dropped
    QVERIFY(!adder.isBusy());
}

void TestFolderScan::adder_destroyedWhileScanning()
{
    QTemporaryDir dir;
    QVERIFY(makeTree(dir.path(), baseTree()));
    // Lives outside the inner block, so it can still be checked once the adder is gone.
    FolderListModel model;
    {
        SubfolderAdder adder(model);
        adder.add(dir.path(), SubfolderAdder::Depth::AllLevels);
    }
    QTest::qWait(20); // posted batches of the gone adder must not arrive
    QCOMPARE(model.count(), 0);
}

// The child half of recursiveAdd_unlistableFolderEndsItsBranch: one entry a line.
static int runChildScan(const QString &folder)
{
    FolderListModel model;
    QStringList scanned;
    addSubfolders(model, folder, ScanDepth::AllLevels, scanned);
    for (const QString &entry : model.entries())
        std::printf("%s\n", entry.toUtf8().constData());
    return 0;
}

int main(int argc, char *argv[])
{
    // Has to exist before both branches: the tests need its event loop for SubfolderAdder and its
    // file path for starting the child.
    QCoreApplication app(argc, argv);
    // Decided before Qt Test sees the arguments, since it would reject the option as unknown.
    // decodeName reverses the encoding that QProcess applied to the path.
    if (argc == 3 && qstrcmp(argv[1], ChildScanOption) == 0)
        return runChildScan(QFile::decodeName(argv[2]));
    TestFolderScan test;
    // QTEST_MAIN would do this itself; a main written by hand has to.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_folderscan.moc"
