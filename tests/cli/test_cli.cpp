// quillmere-cli run as users and scripts run it: a real process without a display or a session
// bus, in a program folder of its own (which makes it its data folder, so reports stay there).
#include "engine/enginefixture.h"

#include "common/csv.h"
#include "engine/jobplanner.h"
#include "engine/plan.h"
#include "main/preview/previewcsv.h"
#include "main/preview/previewmodel.h"
#include "platform/trash.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace quillmere;
using enginetest::snapshot;
using enginetest::writeFile;

namespace {

// Two minutes, an upper bound for a hung process only: the waits that use it return as soon as the
// process ends or its first line arrives.
constexpr int RunTimeoutMs = 120000;

// The default exit code of -1 stands for a process that did not start, timed out or crashed. The
// tests expect 0, 1, 2 or 130, so such a run fails their comparison, with both outputs empty.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A throwaway folder tree, deleted with the fixture: "prog" holds the program, "home" its user's
// files, and a test puts its sources and targets beside them. The methods are const because they
// change the disk and not the object.
class CliFixture
{
public:
    // QFile::copy() creates no folders, so "prog" has to exist first. It carries the permissions
    // over, which keeps the copy executable. A copy that failed would show later as exit code -1
    // from run().
    CliFixture()
    {
        QDir().mkpath(programFolder());
        QDir().mkpath(path("home"));
        QFile::copy(QStringLiteral(QUILLMERE_BIN_DIR "/quillmere-cli"), programFolder() + "/quillmere-cli");
    }

    // Only joins text and creates nothing, so a test can also name a target that must not exist
    // yet.
    QString path(const QString &relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    QString programFolder() const { return path("prog"); }

    // Returns without waiting, so that a test can signal the process while it works; run() is the
    // variant that waits. The caller owns the process and has to keep it alive until it ends.
    void start(QProcess &process, const QStringList &arguments) const
    {
        // The rest of the environment is inherited. The XDG folders are set as well as HOME
        // because values inherited from the user would take precedence over it; the program would
        // then use the user's real trash and configuration.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("HOME"), path("home"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("home/.local/share"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("home/.config"));
        process.setProcessEnvironment(environment);
        // Relative arguments such as "a", "t" or "prog/reports/…" are resolved from here, so they
        // mean the same as path() of that name.
        process.setWorkingDirectory(m_root.path());
        process.start(programFolder() + "/quillmere-cli", arguments);
    }

    CliRun run(const QStringList &arguments) const
    {
        QProcess process;
        start(process, arguments);
        CliRun run;
        // waitForFinished() is also false when the program could not be started. A process still
        // running after the timeout is killed by QProcess's destructor on return.
        if (!process.waitForFinished(RunTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = process.exitCode();
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }

    // Source folders "a" and "b" that clash on one name, with a subfolder in "a".
    QStringList makeSources() const
    {
        // The two same.txt differ in size as well as content, so they are never identical files.
        // Folder "a" counts as three entries in a snapshot: same.txt, sub and sub/deep.txt.
        writeFile(path("a/same.txt"), "a");
        writeFile(path("a/sub/deep.txt"), "deep");
        writeFile(path("b/same.txt"), "bb");
        writeFile(path("b/other.txt"), "other");
        return {path("a"), path("b")};
    }

    // Everything a user would miss below the fixture's folders (not the program's own): paths,
    // kinds, modes, bytes and file times. A folder's own mtime is left out: it moves with its entries.
    QMap<QString, QByteArray> userState() const
    {
        QMap<QString, QByteArray> entries;
        // Hidden and System are needed to see dot files and dangling links too, so a leftover
        // under a hidden name makes two states differ. The iterator's order is not defined; the
        // map sorts the entries.
        QDirIterator it(m_root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = QDir(m_root.path()).relativeFilePath(file);
            // Compared by prefix, which covers the two folders and everything in them, the trash
            // under "home" included. A test's own entries must therefore not begin with "prog" or
            // "home", or they go unchecked.
            if (relative.startsWith("prog") || relative.startsWith("home"))
                continue;
            const QFileInfo info = it.fileInfo();
            // Qt's permission flags in hex: a file of mode 0644 owned by the test's user gives
            // 6644. For a folder this is the whole value.
            QByteArray value = QByteArray::number(int(info.permissions()), 16);
            if (info.isFile())
                value += ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
                         enginetest::readFile(file);
            entries.insert(relative, value);
        }
        return entries;
    }

private:
    QTemporaryDir m_root;
};

// What the window's run makes of the same job, into another target.
QMap<QString, QByteArray> windowRunTree(const MergeOptions &options, const QStringList &sources, const QString &target)
{
    // Runs in the test's own process and through the system trash. The target must be prepared
    // like the one it is compared with, since files already there decide how clashes end.
    enginetest::RecordingObserver observer;
    platform::SystemTrash trash;
    engine::runMerge(options, enginetest::makeJob(target, sources), observer, {}, trash);
    return snapshot(target);
}

// The preview window's model of the job.
void planIntoModel(const MergeOptions &options, const QStringList &sources, const QString &target, PreviewModel &model)
{
    // The planner hands over the target and the folders through separate callbacks. The folders
    // are collected and appended in one go after planning, when the model already has its target.
    std::vector<engine::FolderPlan> folders;
    engine::planJob(options, enginetest::makeJob(target, sources), {},
                    [&](const engine::TargetPlan &plan) { model.setTarget(plan); },
                    [&](engine::FolderPlan &&plan) { folders.push_back(std::move(plan)); });
    model.appendFolders(std::move(folders));
}

// The role picks the form of the value: DisplayRole for what the window shows, ExportRole for what
// the JSON output is compared with. A cell without data gives an empty string.
QString cell(const PreviewModel &model, int row, int column, int role)
{
    return model.index(row, column).data(role).toString();
}

} // namespace

// Tests that need a fixture build a new one for each data row, so no row sees another's files,
// reports or trash.
class TestCli final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersWithoutDoingAnything_data()
    {
        // Exit code 0 goes with an answer on standard output, 2 with a command line that is
        // refused. A column left as QByteArray() is not checked in that row, because every output
        // starts with and contains an empty array.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("outStart"); // what standard output begins with
        QTest::addColumn<QByteArray>("errPart");  // what standard error holds
        QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage:\n") << QByteArray();
        QTest::newRow("help after a command") << QStringList{"merge", "-h"} << 0 << QByteArray("Usage:\n") << QByteArray();
        QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("quillmere-cli 2.") << QByteArray();
        QTest::newRow("unknown option") << QStringList{"merge", "--fast", "a", "--target", "t"} << 2 << QByteArray()
                                        << QByteArray("--fast");
        QTest::newRow("unknown command") << QStringList{"mrege"} << 2 << QByteArray() << QByteArray("mrege");
        QTest::newRow("bad value") << QStringList{"merge", "a", "--existing=newer", "--target", "t"} << 2
                                   << QByteArray() << QByteArray("newer");
        QTest::newRow("value missing") << QStringList{"merge", "a", "--target"} << 2 << QByteArray()
                                       << QByteArray("--target");
        QTest::newRow("no target") << QStringList{"merge", "a"} << 2 << QByteArray() << QByteArray("Target folder");
        QTest::newRow("no source") << QStringList{"merge", "--target", "t"} << 2 << QByteArray()
                                   << QByteArray("Please add folders!");
        QTest::newRow("unreadable list") << QStringList{"merge", "--list", "missing.txt", "--target", "t"} << 2
                                         << QByteArray() << QByteArray("missing.txt");
        // As in the row before, the list file does not exist, but here the error has to name the
        // option that clashes with the folder.
        QTest::newRow("two kinds of source") << QStringList{"merge", "a", "--list", "l.txt", "--target", "t"} << 2
                                             << QByteArray() << QByteArray("--list");
    }

    void answersWithoutDoingAnything()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, outStart);
        QFETCH(QByteArray, errPart);
        CliFixture fixture;
        // Source "a" exists, so a refused row fails for its arguments and not for a missing
        // folder.
        writeFile(fixture.path("a/f.txt"), "f");
        const CliRun run = fixture.run(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.startsWith(outStart), run.out.constData());
        QVERIFY2(run.err.contains(errPart), run.err.constData());
        // Neither a target nor a report may appear: the command line has to be judged before
        // anything is created.
        QVERIFY(!QFileInfo::exists(fixture.path("t")));
        QVERIFY(!QFileInfo::exists(fixture.programFolder() + "/reports"));
    }

    // The windowed programs answer --help and --version before they need a display.
    void windowedProgramsAnswerWithoutDisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("outStart");
        // The blank after the name matters: without it, a usage text for quillmere-cli would match
        // as well.
        QTest::newRow("quillmere --help") << "quillmere" << "--help" << QByteArray("Usage:\n  quillmere ");
        QTest::newRow("quillmere --version") << "quillmere" << "--version" << QByteArray("quillmere 2.");
        QTest::newRow("merge --version") << "merge" << "--version" << QByteArray("merge 2.");
    }

    void windowedProgramsAnswerWithoutDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QString, argument);
        QFETCH(QByteArray, outStart);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM has to go too: an inherited "offscreen" would let a program pass that
        // sets up its window system before it reads its arguments.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
            environment.remove(QLatin1String(name));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUILLMERE_BIN_DIR "/") + program, {argument});
        QVERIFY(process.waitForFinished(RunTimeoutMs));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QByteArray out = process.readAllStandardOutput();
        QVERIFY2(out.startsWith(outStart), out.constData());
    }

    void mergeMakesTheWindowsTree_data()
    {
        // Each row states one choice twice: as arguments for the process and as words for
        // readOptionWords(). Overwriting has no word of its own; it is what remains when neither a
        // numbered copy nor keeping the original is asked for. The thread count has none either,
        // as it must not change the resulting tree.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("words"); // the same choices as the worker's option words
        QTest::newRow("defaults") << QStringList{} << QStringList{"createnumberedcopy"};
        QTest::newRow("tree, overwrite") << QStringList{"--keep-structure", "--existing", "overwrite"}
                                         << QStringList{"preservefolderstructure"};
        QTest::newRow("keep originals") << QStringList{"--existing=keep", "--threads", "1"}
                                        << QStringList{"preserveoriginalfile"};
        QTest::newRow("skip identical, verify") << QStringList{"--skip-identical", "--verify"}
                                                << QStringList{"createnumberedcopy", "skipidentical", "verify"};
    }

    void mergeMakesTheWindowsTree()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, words);
        CliFixture fixture;
        const QStringList sources = fixture.makeSources();
        // Both targets start alike. With "there" in place, same.txt clashes twice: a's file with
        // the target's, then b's file with what is there by then.
        writeFile(fixture.path("t/same.txt"), "there");
        writeFile(fixture.path("w/same.txt"), "there");
        // Relative folders, as typed in a terminal: taken from the current folder.
        const CliRun run = fixture.run(QStringList{"merge", "a", "b", "--target", "t"} + options);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(run.out.isEmpty());
        // The second merge reads the same sources, which works only because the first one copied
        // them.
        QCOMPARE(snapshot(fixture.path("t")), windowRunTree(readOptionWords(words), sources, fixture.path("w")));
        QCOMPARE(snapshot(fixture.path("a")).size(), qsizetype(3)); // copied, not moved
        // One line a folder: standard error is no terminal here, so no progress line either.
        const QList<QByteArray> lines = run.err.trimmed().split('\n');
        // Two source folders give two lines, and one more line follows them. The first must show
        // the absolute path although "a" was typed.
        QCOMPARE(lines.size(), qsizetype(3));
        QVERIFY(lines[0].endsWith(fixture.path("a").toUtf8()));
        QVERIFY(!run.err.contains('\r'));

        const CliRun reports = fixture.run({"reports"});
        QCOMPARE(reports.exitCode, 0);
        // Splitting the whole output by tabs also proves that there is one record: two lines of
        // six fields would give 11 pieces, as the line break between them does not split. Counted
        // from zero, field 4 is the target and field 5 the report file.
        const QList<QByteArray> fields = reports.out.trimmed().split('\t');
        QCOMPARE(fields.size(), qsizetype(6));
        QCOMPARE(fields[4], fixture.path("t").toUtf8());
        QVERIFY(QFileInfo(QString::fromUtf8(fields[5])).isFile());
    }

    void missingSourceFailsAndTheOtherIsCopied()
    {
        CliFixture fixture;
        writeFile(fixture.path("b/b.txt"), "b");
        const QString listFile = fixture.path("list.txt");
        // The list has Windows line ends. A carriage return left on a path would make "b" a
        // missing folder too, and the target would stay empty.
        writeFile(listFile, (fixture.path("gone") + "\r\n" + fixture.path("b") + "\r\n").toUtf8());
        const CliRun run =
            fixture.run({"merge", "--list", listFile, "--target", fixture.path("t"), "--report", fixture.path("r.csv")});
        // 1 means that the run took place and something in it failed, unlike 2 for a refused
        // command line. The report is written all the same.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(snapshot(fixture.path("t")), (QMap<QString, QByteArray>{{"b.txt", "b"}}));
        QVERIFY2(run.err.contains(fixture.path("gone").toUtf8()), run.err.constData());
        QVERIFY(QFileInfo(fixture.path("r.csv")).size() > 0);
    }

    void dryRunPrintsThePreviewsRows_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("text") << "text";
        QTest::newRow("csv") << "csv";
        QTest::newRow("json") << "json";
    }

    void dryRunPrintsThePreviewsRows()
    {
        QFETCH(QString, format);
        CliFixture fixture;
        const QStringList sources = fixture.makeSources() << fixture.path("gone");
        writeFile(fixture.path("t/same.txt"), "there");
        // Occupies a numbered name as well, so the plan also meets a number that is already taken.
        writeFile(fixture.path("t/same (2).txt"), "there too");
        const QString target = fixture.path("t");
        const QMap<QString, QByteArray> before = snapshot(target);
        const CliRun run = fixture.run(QStringList{"merge", "--dry-run", "--move", "--format", format, "--target", target} + sources);
        // The missing folder would fail: the same exit code as the run.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(snapshot(target), before);
        QCOMPARE(snapshot(fixture.path("a")).size(), qsizetype(3));

        PreviewModel model;
        // Has to mirror the command line above: --move is given, and numbered copies are what the
        // program does when --existing is absent.
        MergeOptions options;
        options.move = true;
        options.numberedCopy = true;
        planIntoModel(options, sources, target, model);
        // Three folder rows (a, b and gone) and four files make seven. Without this check, an
        // empty model would match an empty JSON list and the loops below would compare nothing.
        QVERIFY(model.rowCount() >= 7);
        QByteArray expected;
        if (format == "text") {
            QStringList cells;
            for (int column = 0; column < model.columnCount(); ++column)
                cells << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            QStringList lines{cells.join('\t')};
            for (int row = 0; row < model.rowCount(); ++row) {
                cells.clear();
                for (int column = 0; column < model.columnCount(); ++column)
                    cells << cell(model, row, column, Qt::DisplayRole);
                lines << cells.join('\t');
            }
            // The empty string becomes a blank line between the rows and the totals.
            lines << QString() << engine::summaryText(model.totals(), model.target());
            expected = QString(lines.join('\n') + '\n').toUtf8();
        } else if (format == "csv") {
            expected = QString(csvRecords(model).join("\r\n") + "\r\n").toUtf8();
        } else {
            // One key for each model column, in the model's column order, since the loop below
            // uses the column as index. A new column needs its key here.
            const QStringList keys{"source", "action", "target", "size", "modified", "targetSize", "targetModified"};
            const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
            QCOMPARE(rows.size(), model.rowCount());
            for (int row = 0; row < model.rowCount(); ++row) {
                const QJsonObject object = rows[row].toObject();
                const bool folderRow = model.index(row, 0).data(PreviewModel::FolderRowRole).toBool();
                QCOMPARE(object["row"].toString(), QString::fromLatin1(folderRow ? "folder" : "file"));
                for (int column = 0; column < model.columnCount(); ++column) {
                    // Numbers are turned into text to match the cell: a size of 5 becomes "5". A
                    // key missing from the object reads as an empty string and so equals an empty
                    // cell.
                    const QJsonValue value = object[keys[column]];
                    const QString text = value.isDouble() ? QString::number(value.toInteger()) : value.toString();
                    QCOMPARE(text, cell(model, row, column, PreviewModel::ExportRole));
                }
            }
            // JSON is compared by value, so key order and spacing are free; `expected` was not
            // filled for it.
            return;
        }
        if (format == "text") {
            // The target's free space is read twice, by the run and here, and whatever else writes
            // to that file system meanwhile moves it: the figure is only checked to be there.
            static const QRegularExpression freeSpace(QStringLiteral("(, free: )[^\n]+"));
            QString printed = QString::fromUtf8(run.out);
            QString planned = QString::fromUtf8(expected);
            // Checked before the replacement, which changes the string in place. If both texts
            // lacked the figure, the comparison alone would still pass.
            QVERIFY(printed.contains(freeSpace));
            QCOMPARE(printed.replace(freeSpace, QStringLiteral("\\1…")), planned.replace(freeSpace, QStringLiteral("\\1…")));
            return;
        }
        QCOMPARE(run.out, expected);
    }

    // Ctrl+C mid-run: the files being copied finish, nothing else starts, every source not
    // wholly moved stays, and no name in the target holds part of a file.
    void interruptKeepsSourcesAndWholeFiles()
    {
        CliFixture fixture;
        writeFile(fixture.path("s0/first.bin"), "first");
        // Each file is 64 KiB plus its own number, so a file cut short or given another's content
        // shows at its end. The 4,500 files come to about 281 MiB, enough to keep the run busy
        // when the signal arrives.
        const QByteArray block(64 * 1024, 'x');
        QStringList sources{fixture.path("s0")};
        for (int folder = 1; folder <= 3; ++folder) {
            const QString source = fixture.path(QStringLiteral("s%1").arg(folder));
            for (int n = 0; n < 1500; ++n)
                QVERIFY(writeFile(source + QStringLiteral("/f%1-%2.bin").arg(folder).arg(n),
                                  QByteArray(block + QByteArray::number(n))));
            sources << source;
        }
        // Taken before the start, while the sources are whole. The small s0 is at index 0, so the
        // index of a large folder equals its number.
        QMap<QString, QMap<QString, QByteArray>> originals;
        for (int folder = 1; folder <= 3; ++folder)
            originals.insert(sources[folder], snapshot(sources[folder]));

        QProcess process;
        // canReadLine() looks only at the current channel, and the folder lines go to standard
        // error. With the default channel the wait below would time out.
        process.setReadChannel(QProcess::StandardError);
        fixture.start(process, QStringList{"merge", "--move", "--threads", "1", "--target", fixture.path("t")} + sources);
        QVERIFY(process.waitForStarted());
        // The first folder's line: the run is under way, with three large folders to go.
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), RunTimeoutMs);
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(RunTimeoutMs));
        // The program has to catch the signal and exit by itself: dying of SIGINT would count as a
        // crash here. The code 130 follows the shell convention of 128 plus the signal's number,
        // 2.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 130);

        int arrived = 0;
        const QMap<QString, QByteArray> target = snapshot(fixture.path("t"));
        for (const auto &[name, bytes] : target.asKeyValueRange()) {
            if (name == "first.bin")
                continue;
            // The name tells what the content must be: f2-17.bin has to hold the block followed by
            // "17".
            const QRegularExpressionMatch match = QRegularExpression("^f(\\d)-(\\d+)\\.bin$").match(name);
            QVERIFY2(match.hasMatch(), qPrintable(name)); // no staging file left under any name
            QCOMPARE(bytes, QByteArray(block + match.captured(2).toUtf8()));
            ++arrived;
        }
        // 3 × 1,500 files would mean that everything was copied. None at all is accepted, as the
        // signal may arrive before the first large file is done.
        QVERIFY2(arrived < 4500, "the run went on after the signal");
        // Files already copied must still be in their source too. This expects all three folders
        // to be unfinished at the signal, so they have to stay large enough for that.
        for (int folder = 1; folder <= 3; ++folder)
            QCOMPARE(snapshot(sources[folder]), originals[sources[folder]]);
    }

    // The newest run is taken back whole: a dry run first lists the steps and changes nothing,
    // then the undo itself, and a second undo of the same run is refused.
    void undoTakesBackTheNewestRun()
    {
        CliFixture cli;
        const QStringList sources = cli.makeSources();
        writeFile(cli.path("t/same.txt"), "the target's own");
        // Includes the target's own same.txt, which the merge is about to overwrite, and its time,
        // so the undo has to bring back that very file and not just an equal text.
        const QMap<QString, QByteArray> before = cli.userState();
        QCOMPARE(cli.run({"merge", "--move", "--existing", "overwrite", sources[0], sources[1], "--target", cli.path("t")})
                     .exitCode,
                 0);
        const QMap<QString, QByteArray> merged = cli.userState();

        const CliRun dryRun = cli.run({"undo", "-n"});
        QCOMPARE(dryRun.exitCode, 0);
        // The two steps cover both kinds of target file: same.txt replaced one that has to come
        // back, while other.txt exists only because of the merge. The paths are compared in the
        // file system's encoding.
        QVERIFY2(dryRun.out.contains(QByteArray("Restore from the trash\t" + QFile::encodeName(cli.path("t/same.txt")))),
                 dryRun.out.constData());
        QVERIFY(dryRun.out.contains(QByteArray("Move to the trash\t" + QFile::encodeName(cli.path("t/other.txt")))));
        QCOMPARE(cli.userState(), merged);

        const CliRun undo = cli.run({"undo"});
        QCOMPARE(undo.exitCode, 0);
        QVERIFY(undo.out.contains(QByteArray("Restored\t" + QFile::encodeName(cli.path("a")))));
        // Covers both sides: the moved sources are back with their modes and times, and the target
        // holds nothing from the merge.
        QCOMPARE(cli.userState(), before);

        // Still one report after the undo, so reports[0] is the merge's. Its path is given
        // relative to the fixture's root, the program's working folder.
        const QStringList reports = QDir(cli.programFolder() + "/reports").entryList({"*.csv"});
        QCOMPARE(reports.size(), 1);
        const CliRun again = cli.run({"undo", "prog/reports/" + reports[0]});
        QCOMPARE(again.exitCode, 2);
        QVERIFY2(again.err.contains("This merge has already been undone"), again.err.constData());
        QCOMPARE(cli.run({"undo"}).exitCode, 2); // no run left to undo
    }
};

// Creates a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
