// The fault sweep: the real worker runs three representative jobs with the fault shim loaded
// (tests/support/faultshim.c). A first run counts the file-system calls of each kind per call
// site; then the job runs again once per call site and error the call can really return, and a
// crash sweep kills the worker at evenly spread calls and runs the job again. After every run
// the promises of the copy must hold: no file is lost, nothing half-written carries a final
// name, and the log and the report name what did not arrive.
//
// QUILLMERE_FAULT_SWEEP=full tries every error on the first, middle and last call of each site,
// errors that persist from there on, and a kill at every tenth call.
#include "workerfixture.h"

#include "common/handoff.h"
#include "common/optionwords.h"
#include "platform/closerequest.h"
#include "support/csvreader.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

using namespace quillmere;

namespace {

constexpr int RunTimeoutMs = 30000;

bool fullSweep()
{
    return qEnvironmentVariable("QUILLMERE_FAULT_SWEEP") == QLatin1String("full");
}

enum class Layout { Flat, Tree };

struct JobKind {
    Layout layout;
    QStringList words;
    bool move;
};

// One source file: where it lies below the fixture and what it holds (unique to it, so a file in
// the target tells by its bytes which source it came from).
using Files = QMap<QString, QByteArray>;

QByteArray contentFor(const QString &path, int size)
{
    QByteArray bytes = path.toUtf8() + '\n';
    while (bytes.size() < size)
        bytes += QByteArray::number(qHash(path) ^ bytes.size(), 16);
    bytes.truncate(qMax(size, int(path.toUtf8().size()) + 1));
    return bytes;
}

struct Fault {
    QString order; // what the shim is told: kind@site:call:action
    QString action;
};

struct Site {
    QString kind;
    QString name;
    int count = 0;
    QString base; // faults that lead the run to this site (the copy's fallbacks)
};

struct RunResult {
    bool started = false;
    bool ended = false;  // the run reported its end
    bool exited = false; // and the program closed when asked
    int exitCode = -1;
    bool killed = false;
    QString log;
    QStringList hits;
    QList<Site> sites;
};

// Kinds and the errors each call can really return; the default sweep takes the first two and
// the retried interruptions, the full one all.
const QMap<QString, QStringList> &errorsByKind()
{
    static const QMap<QString, QStringList> errors = {
        {QStringLiteral("open"), {"EIO", "ENOENT", "EACCES", "ENOSPC", "EMFILE"}},
        {QStringLiteral("read"), {"EIO", "short", "EINTR"}},
        {QStringLiteral("copyrange"), {"EIO", "ENOSPC", "EXDEV", "short", "EINTR"}},
        {QStringLiteral("sendfile"), {"EIO", "ENOSPC", "short", "EINTR"}},
        {QStringLiteral("write"), {"ENOSPC", "EIO", "short", "EINTR"}},
        {QStringLiteral("sync"), {"EIO", "ENOSPC"}},
        {QStringLiteral("fchmod"), {"EPERM", "EIO"}},
        {QStringLiteral("fchown"), {"EIO", "EDQUOT"}},
        {QStringLiteral("futimens"), {"EPERM", "EIO"}},
        {QStringLiteral("link"), {"ENOSPC", "EIO", "EEXIST", "EACCES", "ENOENT"}},
        {QStringLiteral("rename"), {"EIO", "EXDEV", "ENOSPC", "EACCES"}},
        {QStringLiteral("mkdir"), {"ENOSPC", "EACCES", "EIO"}},
        {QStringLiteral("unlink"), {"EIO", "EACCES"}},
        {QStringLiteral("stat"), {"EIO", "ENOENT", "EACCES"}},
        {QStringLiteral("statvfs"), {"EIO", "ENOSYS"}},
    };
    return errors;
}

bool isRetried(const QString &action)
{
    return action == QLatin1String("EINTR") || action == QLatin1String("short");
}

QStringList actionsFor(const QString &kind)
{
    const QStringList all = errorsByKind().value(kind);
    if (fullSweep())
        return all;
    QStringList chosen = all.mid(0, 2);
    for (const QString &action : all)
        if (isRetried(action) && !chosen.contains(action))
            chosen << action;
    return chosen;
}

// The calls the program's own code (the trash is its own too) and Qt make; a font library
// looking at the home folder at start is no part of a merge.
bool isSweptModule(const QString &site)
{
    return site.startsWith(QLatin1String("merge+")) || site.startsWith(QLatin1String("libQt6Core"));
}

QString stripNumber(const QString &name)
{
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\(\\d+\\)(\\.[^.]*)?$"));
    const QRegularExpressionMatch match = numbered.match(name);
    return match.hasMatch() ? match.captured(1) + match.captured(2) : name;
}

QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Only regular files, relative to the folder; folders end in "/" and are left out.
Files filesBelow(const QString &folder)
{
    Files files;
    const QMap<QString, QByteArray> all = testsupport::snapshot(folder);
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (!it.key().endsWith(QLatin1Char('/')))
            files.insert(it.key(), it.value());
    return files;
}

class SweepRun
{
public:
    explicit SweepRun(const JobKind &job)
        : m_job(job)
    {
        populate();
    }

    const WorkerFixture &fixture() const { return m_fixture; }

    RunResult runWorker(const QString &faults) const
    {
        RunResult result;
        const QString program = m_fixture.programFolder() + QStringLiteral("/merge");
        if (!QFileInfo::exists(program))
            QFile::copy(QStringLiteral(QUILLMERE_BIN_DIR "/merge"), program);
        const QString counts = m_fixture.path(QStringLiteral("counts-%1").arg(m_runs++));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_fixture.runtimeFolder());
        environment.insert(QStringLiteral("HOME"), m_fixture.path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_fixture.path(QStringLiteral("home/.local/share")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_fixture.path(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("quillmere.engine.debug=true;quillmere.worker.debug=true"));
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUILLMERE_FAULT_SHIM));
        environment.insert(QStringLiteral("QUILLMERE_FAULT_ROOTS"),
                           QStringList{m_fixture.path(QStringLiteral("src")), m_fixture.targetFolder(), trashFolder()}
                               .join(QLatin1Char(':')));
        environment.insert(QStringLiteral("QUILLMERE_FAULT_COUNTS"), counts);
        environment.insert(QStringLiteral("QUILLMERE_FAULT"), faults);
        process.setProcessEnvironment(environment);
        process.start(program, m_job.words);
        result.started = process.waitForStarted();
        QElapsedTimer clock;
        clock.start();
        QByteArray errors;
        while (result.started && !result.ended && clock.elapsed() < RunTimeoutMs) {
            process.waitForReadyRead(200);
            errors += process.readAllStandardError();
            result.ended = errors.contains("quillmere.worker: run ended");
            if (process.state() == QProcess::NotRunning)
                break;
        }
        if (result.ended) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_fixture.runtimeFolder()));
            platform::sendCloseRequestToAllWorkers(QLatin1String(CloseRequestSocketPrefix));
        }
        result.exited = process.waitForFinished(result.ended ? 10000 : 1000);
        if (!result.exited) {
            process.kill();
            process.waitForFinished();
        }
        errors += process.readAllStandardError();
        result.killed = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = process.exitCode();
        result.log = QString::fromUtf8(errors);
        for (const QByteArray &line : WorkerFixture::readFile(counts).split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() >= 4 && words[0] == "count")
                result.sites.push_back({QString::fromLatin1(words[1]), QString::fromLatin1(words[2]), words[3].toInt(), {}});
            else if (words.size() >= 4 && words[0] == "hit")
                result.hits << QString::fromLatin1(words[1] + '@' + words[2]);
        }
        return result;
    }

    // What broke the copy's promises; empty when they hold. finished: the worker was not killed,
    // so the report, the log and the settings must be complete as well.
    QStringList violations(const RunResult &result, bool finished) const
    {
        QStringList problems;
        const Files target = filesBelow(m_fixture.targetFolder());
        const Files trash = filesBelow(trashFolder() + QStringLiteral("/files"));
        const Files sourcesNow = filesBelow(m_fixture.path(QStringLiteral("src")));
        QSet<QByteArray> arrived;

        for (auto it = target.cbegin(); it != target.cend(); ++it) {
            const QString name = fileNameOf(it.key());
            if (name.startsWith(QLatin1String(".quillmere-")) && name.endsWith(QLatin1String(".part"))) {
                // A kill between a replacing copy's hidden name and its rename leaves the copy,
                // whole, under that name; the next run removes it. Nothing else may stay.
                if (finished || !m_sourceOfContent.contains(it.value()))
                    problems << QStringLiteral("staging file left: %1").arg(it.key());
                continue;
            }
            if (m_targetBefore.value(it.key()) == it.value())
                continue;
            // A kill while a file is replaced leaves the copy or the old file, whole, under the
            // hidden name of the swap; no clean-up removes it, as it may be the user's file.
            if (name.startsWith(QLatin1String(".quillmere-replaced-"))) {
                const bool whole = m_sourceOfContent.contains(it.value()) ||
                                   std::find(m_targetBefore.cbegin(), m_targetBefore.cend(), it.value()) !=
                                       m_targetBefore.cend();
                if (!whole)
                    problems << QStringLiteral("not whole under the swap's name: %1").arg(it.key());
                continue;
            }
            const QString source = m_sourceOfContent.value(it.value());
            if (source.isEmpty()) {
                problems << QStringLiteral("not whole under its final name: %1").arg(it.key());
                continue;
            }
            const QString expected = targetNameOf(source);
            const QString got = m_job.layout == Layout::Tree ? it.key() : stripNumber(it.key());
            if (got != expected)
                problems << QStringLiteral("%1 holds the bytes of %2").arg(it.key(), source);
            arrived.insert(it.value());
        }

        // Nothing is ever lost: each source file is where it was, or whole in the trash.
        QSet<QByteArray> kept;
        for (const QByteArray &bytes : sourcesNow)
            kept.insert(bytes);
        for (const QByteArray &bytes : trash)
            kept.insert(bytes);
        for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it)
            if (!kept.contains(it.value()))
                problems << QStringLiteral("source file lost: %1").arg(it.key());
        // Kept replaced files: a file the run replaced is in the target (under its name, or under
        // the hidden name it waits under for the trash) or whole in the trash.
        if (m_job.words.contains(optionWordText(OptionWord::KeepReplacedFiles))) {
            QSet<QByteArray> present;
            for (const QByteArray &bytes : target)
                present.insert(bytes);
            for (const QByteArray &bytes : trash)
                present.insert(bytes);
            for (auto it = m_targetBefore.cbegin(); it != m_targetBefore.cend(); ++it)
                if (!present.contains(it.value()))
                    problems << QStringLiteral("replaced file lost: %1").arg(it.key());
        }
        // A folder in the trash went only after all of its files arrived.
        for (auto it = trash.cbegin(); it != trash.cend(); ++it)
            if (m_sourceOfContent.contains(it.value()) && !arrived.contains(it.value()) &&
                !supersededByLaterSource(m_sourceOfContent.value(it.value()), arrived))
                problems << QStringLiteral("trashed before it arrived: %1").arg(it.key());

        if (!finished)
            return problems;
        // Exit code 1 says a file or folder was not done, which an injected fault may well cause;
        // the report and the log must then name it (below).
        if (!result.ended || !result.exited || (result.exitCode != 0 && result.exitCode != 1))
            problems << QStringLiteral("the worker did not end by itself (ended %1, closed %2, exit code %3)")
                            .arg(result.ended)
                            .arg(result.exited)
                            .arg(result.exitCode);
        if (m_fixture.actionLine() != "Action=0")
            problems << QStringLiteral("Action is not cleared: %1").arg(QString::fromLatin1(m_fixture.actionLine()));
        problems << reportAndLogProblems(result, arrived);
        return problems;
    }

    // Each source file's bytes at most once in the target: a run after a crash did not copy
    // anything twice.
    QStringList duplicates() const
    {
        QStringList problems;
        QHash<QByteArray, bool> seen;
        const Files target = filesBelow(m_fixture.targetFolder());
        for (auto it = target.cbegin(); it != target.cend(); ++it) {
            if (m_sourceOfContent.contains(it.value()) && std::exchange(seen[it.value()], true))
                problems << QStringLiteral("copied twice: %1").arg(it.key());
        }
        return problems;
    }

    // The failed files of the report, by their path below the sources' folder.
    QSet<QString> reportedFailures() const
    {
        const QString sourceRoot = m_fixture.path(QStringLiteral("src/"));
        QSet<QString> failed;
        for (const QStringList &row : reportRows())
            if (row.size() >= 5 && row[4] == QLatin1String("Failed"))
                failed.insert(row[0].mid(row[0].startsWith(sourceRoot) ? sourceRoot.size() : 0));
        return failed;
    }

private:
    QString trashFolder() const { return m_fixture.path(QStringLiteral("home/.local/share/Trash")); }

    // "src0/x/y.txt" -> "x/y.txt"
    static QString inFolderPath(const QString &source) { return source.section(QLatin1Char('/'), 1); }

    QString targetNameOf(const QString &source) const
    {
        return m_job.layout == Layout::Tree ? inFolderPath(source) : fileNameOf(source);
    }

    void addSource(const QString &relative, int size = 64)
    {
        const QByteArray bytes = contentFor(relative, size);
        testsupport::writeFile(m_fixture.path(QStringLiteral("src/") + relative), bytes);
        m_sources.insert(relative, bytes);
        m_sourceOfContent.insert(bytes, relative);
    }

    void addTargetFile(const QString &relative, const QByteArray &bytes)
    {
        testsupport::writeFile(m_fixture.targetFolder() + QLatin1Char('/') + relative, bytes);
        m_targetBefore.insert(relative, bytes);
    }

    // Small, yet with every path of the copy: a clash, a file large enough for several reads,
    // subfolders on both sides, and a target file that must stay.
    void populate()
    {
        addSource(QStringLiteral("src0/a.txt"));
        addSource(QStringLiteral("src0/big.bin"), 600 * 1024);
        addSource(QStringLiteral("src0/sub/c.txt"));
        addSource(QStringLiteral("src1/a.txt"));
        addSource(QStringLiteral("src1/sub/d.txt"));
        addSource(QStringLiteral("src1/e.txt"));
        if (m_job.layout == Layout::Flat) {
            addTargetFile(QStringLiteral("a.txt"), "already there\n");
            addTargetFile(QStringLiteral("e.txt"), "read-only, stays\n");
            QFile::setPermissions(m_fixture.targetFolder() + QStringLiteral("/e.txt"), QFile::ReadOwner);
        } else {
            addTargetFile(QStringLiteral("sub/c.txt"), "replaced by the tree\n");
        }
        const QStringList sources{m_fixture.path(QStringLiteral("src/src0")), m_fixture.path(QStringLiteral("src/src1"))};
        m_fixture.writeSettings("Action=1\r\n");
        m_fixture.writeJob(sources);
    }

    QList<QStringList> reportRows() const
    {
        const QDir reports(m_fixture.programFolder() + QStringLiteral("/reports"));
        const QStringList names = reports.entryList({QStringLiteral("merge-*.csv")}, QDir::Files, QDir::Name);
        if (names.isEmpty())
            return {};
        const QByteArray bytes = WorkerFixture::readFile(reports.filePath(names.last()));
        return testsupport::readCsv(QString::fromUtf8(bytes));
    }

    QStringList reportAndLogProblems(const RunResult &result, const QSet<QByteArray> &arrived) const
    {
        QStringList problems;
        const QList<QStringList> rows = reportRows();
        if (rows.isEmpty())
            return {QStringLiteral("no report")};
        const QString sourceRoot = m_fixture.path(QStringLiteral("src/"));
        QSet<QString> failedFolders; // "src0" of every folder the report or log says failed
        QSet<QString> namedFailures;
        for (const QStringList &row : rows) {
            if (row.size() < 5 || !row[0].startsWith(sourceRoot) || row[4] != QLatin1String("Failed"))
                continue;
            const QString relative = row[0].mid(sourceRoot.size());
            namedFailures.insert(relative);
            failedFolders.insert(relative.section(QLatin1Char('/'), 0, 0));
        }
        for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it) {
            if (arrived.contains(it.value()) || supersededByLaterSource(it.key(), arrived))
                continue;
            // A failed folder row names every file below it.
            bool named = false;
            for (QString path = it.key(); !named && !path.isEmpty(); path = path.section(QLatin1Char('/'), 0, -2))
                named = namedFailures.contains(path);
            if (!named)
                problems << QStringLiteral("the report does not name %1").arg(it.key());
            failedFolders.insert(it.key().section(QLatin1Char('/'), 0, 0));
        }
        for (const QString &folder : failedFolders) {
            const QString path = sourceRoot + folder;
            for (const QString &line : result.log.split(QLatin1Char('\n'))) {
                if (!line.contains(QLatin1String("source folder done:")) || !line.endsWith(QStringLiteral(" - %1\"").arg(path)))
                    continue;
                if (line.contains(QLatin1String("\"Copied - ")) || line.contains(QLatin1String("\"Moved - ")))
                    problems << QStringLiteral("the log says %1 went well").arg(folder);
            }
        }
        return problems;
    }

    // A merge that replaces: a later source folder's file of the same target name took the place.
    bool supersededByLaterSource(const QString &source, const QSet<QByteArray> &arrived) const
    {
        if (m_job.words.contains(optionWordText(OptionWord::CreateNumberedCopy)))
            return false;
        for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it)
            if (it.key() > source && targetNameOf(it.key()) == targetNameOf(source) && arrived.contains(it.value()))
                return true;
        return false;
    }

    WorkerFixture m_fixture;
    JobKind m_job;
    Files m_sources;
    Files m_targetBefore;
    QHash<QByteArray, QString> m_sourceOfContent;
    mutable int m_runs = 0;
};

// The n-th calls a site's sweep fails: the first, and in the full sweep the middle and last.
QList<int> callsToFail(int count)
{
    QList<int> calls{1};
    if (fullSweep()) {
        for (int call : {(count + 1) / 2, count})
            if (!calls.contains(call))
                calls << call;
    }
    return calls;
}

QString describe(const QStringList &problems)
{
    return problems.join(QStringLiteral("; "));
}

} // namespace

class TestFaultSweep final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFileInfo::exists(QStringLiteral(QUILLMERE_FAULT_SHIM)))
            QSKIP("the fault shim was not built");
    }

    void sweep_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("words");
        const QString move = optionWordText(OptionWord::Move);
        const QString numbered = optionWordText(OptionWord::CreateNumberedCopy);
        const QString tree = optionWordText(OptionWord::PreserveFolderStructure);
        QTest::newRow("flat, numbered copies and clashes") << int(Layout::Flat) << QStringList{numbered};
        QTest::newRow("tree, move")                         << int(Layout::Tree) << QStringList{move, tree};
        QTest::newRow("flat, overwrite, move")              << int(Layout::Flat) << QStringList{move};
        // The replaced file swaps names with the copy and then goes to the trash, or comes back.
        QTest::newRow("flat, overwrite, keep replaced")
            << int(Layout::Flat) << QStringList{optionWordText(OptionWord::KeepReplacedFiles)};
    }

    // Every call site fails in turn with each error it can really return.
    void sweep()
    {
        QFETCH(int, layout);
        QFETCH(QStringList, words);
        const JobKind job{Layout(layout), words, words.contains(optionWordText(OptionWord::Move))};
        QElapsedTimer clock;
        clock.start();

        // The counting runs: plain, then with copy_file_range refused (sendfile takes over) and
        // with both refused (reads and writes), so the fallbacks' sites are found too.
        QList<Site> sites;
        QHash<QString, bool> known;
        QSet<QString> baselineFailures;
        for (const QString &base : {QString(), QStringLiteral("copyrange:1+:EXDEV"),
                                    QStringLiteral("copyrange:1+:EXDEV,sendfile:1+:EINVAL")}) {
            SweepRun run(job);
            const RunResult result = run.runWorker(base);
            const QStringList problems = run.violations(result, true);
            QVERIFY2(problems.isEmpty(), qPrintable(base + QStringLiteral(": ") + describe(problems)));
            if (base.isEmpty())
                baselineFailures = run.reportedFailures();
            for (Site site : result.sites) {
                const QString key = site.kind + QLatin1Char('@') + site.name;
                if (!isSweptModule(site.name) || std::exchange(known[key], true))
                    continue;
                site.base = base;
                sites << site;
            }
        }
        QVERIFY(!sites.isEmpty());

        int runs = 0;
        QStringList missed;
        for (const Site &site : std::as_const(sites)) {
            for (const QString &action : actionsFor(site.kind)) {
                QList<QString> orders;
                for (int call : callsToFail(site.count))
                    orders << QStringLiteral("%1@%2:%3:%4").arg(site.kind, site.name).arg(call).arg(action);
                // EEXIST persisting on every name would have a numbered copy try names forever;
                // no file system says a fresh name is taken for ever.
                if (fullSweep() && !isRetried(action) && action != QLatin1String("EEXIST"))
                    orders << QStringLiteral("%1@%2:1+:%3").arg(site.kind, site.name, action);
                for (const QString &order : std::as_const(orders)) {
                    const QString faults = site.base.isEmpty() ? order : site.base + QLatin1Char(',') + order;
                    SweepRun run(job);
                    const RunResult result = run.runWorker(faults);
                    ++runs;
                    QStringList problems = run.violations(result, true);
                    // An interrupted or short call is retried: the run must not even notice.
                    if (isRetried(action) && run.reportedFailures() != baselineFailures)
                        problems << QStringLiteral("a retried call failed files");
                    QVERIFY2(problems.isEmpty(), qPrintable(faults + QStringLiteral(": ") + describe(problems)));
                    if (!result.hits.contains(site.kind + QLatin1Char('@') + site.name))
                        missed << faults;
                }
            }
        }
        qInfo("%lld call sites, %d runs, %lld s; faults that found no call to fail: %lld", qlonglong(sites.size()),
              runs, clock.elapsed() / 1000, qlonglong(missed.size()));
        for (const QString &fault : std::as_const(missed))
            qInfo("  not reached: %s", qPrintable(fault));
    }

    void crashSweep_data()
    {
        QTest::addColumn<QStringList>("words");
        const QString move = optionWordText(OptionWord::Move);
        QTest::newRow("tree, move")            << QStringList{move, optionWordText(OptionWord::PreserveFolderStructure)};
        QTest::newRow("flat, overwrite, move") << QStringList{move};
        QTest::newRow("flat, overwrite, move, keep replaced")
            << QStringList{move, optionWordText(OptionWord::KeepReplacedFiles)};
    }

    // SIGKILL at evenly spread calls of a run, then the same job once more: nothing is lost,
    // nothing half-written stays, and the second run finishes the job without copying twice.
    void crashSweep()
    {
        QFETCH(QStringList, words);
        const JobKind job{words.contains(optionWordText(OptionWord::PreserveFolderStructure)) ? Layout::Tree : Layout::Flat,
                          words, true};
        int calls = 0;
        {
            SweepRun count(job);
            const RunResult result = count.runWorker(QString());
            for (const Site &site : result.sites)
                calls += site.count;
        }
        QVERIFY(calls > 0);
        const int moments = fullSweep() ? qMax(calls / 10, 8) : 8;
        for (int moment = 0; moment < moments; ++moment) {
            const int call = 1 + moment * (calls - 1) / (moments - 1);
            const QString fault = QStringLiteral("any:%1:kill").arg(call);
            SweepRun run(job);
            const RunResult killed = run.runWorker(fault);
            QVERIFY2(killed.killed || killed.ended, qPrintable(fault));
            QStringList problems = run.violations(killed, false);
            QVERIFY2(problems.isEmpty(), qPrintable(fault + QStringLiteral(": ") + describe(problems)));
            const RunResult rerun = run.runWorker(QString());
            problems = run.violations(rerun, true) + run.duplicates();
            QVERIFY2(problems.isEmpty(), qPrintable(fault + QStringLiteral(", then again: ") + describe(problems)));
        }
    }
};

QTEST_GUILESS_MAIN(TestFaultSweep)
#include "test_fault_sweep.moc"
