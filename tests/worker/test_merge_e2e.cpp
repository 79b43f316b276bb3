/*
 * Runs the built merge program as a child process and judges it from outside, by its exit code,
 * the Action line, the merged files and the sockets in the runtime folder. Settings and job must
 * be written before a WorkerProcess is built, because its constructor already starts the program.
 * Parent and child use the same XDG_RUNTIME_DIR, which is how a close request sent here finds the
 * child.
 */
#include "workerfixture.h"

#include "common/handoff.h"
#include "platform/closerequest.h"
#include "support/programs.h"

#include <QProcess>
#include <QTest>

#include <memory>

namespace {
QString workerSocketPrefix()
{
    return QLatin1String(quillmere::CloseRequestSocketPrefix);
}
} // namespace

using namespace quillmere::platform;

namespace {

constexpr int RunTimeoutMs = 15000;

// The real worker, copied into the fixture's program folder: it takes the folder of its own
// executable as its data folder once settings.ini lies there.
QProcessEnvironment workerEnvironment(const WorkerFixture &fixture)
{
    // Starts from the inherited environment so the child still finds its libraries. The entries
    // replaced below keep it off the display and inside the fixture's folders.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), fixture.runtimeFolder());
    environment.insert(QStringLiteral("HOME"), fixture.path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), fixture.path(QStringLiteral("home/.local/share")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), fixture.path(QStringLiteral("config")));
    return environment;
}

class WorkerProcess
{
public:
    WorkerProcess(const WorkerFixture &fixture, const QStringList &arguments)
        : m_worker(workerEnvironment(fixture))
        , process(m_worker.process())
    {
        const QString program = fixture.programFolder() + QStringLiteral("/merge");
        // QFile::copy carries the permissions over, so the copy can be executed.
        QFile::copy(QStringLiteral(QUILLMERE_BIN_DIR "/merge"), program);
        m_worker.start(program, arguments);
    }

    // A crash, a non-zero exit code and a timeout all give false. waitForFinished() also returns
    // false for a process already known to have ended, so ask once per worker.
    bool endsByItself()
    {
        return process.waitForFinished(RunTimeoutMs) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }

private:
    testsupport::RunningProgram m_worker; // killed when the test ends, however it ends

public:
    // Refers into m_worker and must stay declared after it, since members are initialised in the
    // order of declaration.
    QProcess &process;
};

} // namespace

class TestMergeEndToEnd final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { freshFixture(); }

    void cleanup() { m_fixture.reset(); }

    void pendingJobRunsAndClosesItself()
    {
        const QStringList sources = m_fixture->makeSources(2);
        m_fixture->writeSettings("Action=1\r\n");
        m_fixture->writeJob(sources);

        WorkerProcess worker(*m_fixture, {QStringLiteral("autoclose")});
        QVERIFY(worker.endsByItself());
        QCOMPARE(m_fixture->actionLine(), QByteArray("Action=0"));
        // Without the "move" argument the sources stay where they were.
        verifyMerged(sources, true);
        // The worker's socket goes with it.
        QVERIFY(QDir(m_fixture->runtimeFolder()).isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot));
    }

    void withoutPendingJobEndsAtOnceAndChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("zero") << QByteArray("Action=0\r\nStayOnTop=1\r\n");
        QTest::newRow("missing") << QByteArray("LanguageFile=German.lang.txt\r\n");
    }

    void withoutPendingJobEndsAtOnceAndChangesNothing()
    {
        QFETCH(QByteArray, settings);
        m_fixture->writeSettings(settings);
        m_fixture->writeJob(m_fixture->makeSources(1));
        // Whole files are compared byte for byte, so even a rewrite with the same values would
        // fail.
        const QByteArray settingsBefore = WorkerFixture::readFile(m_fixture->settingsPath());
        const QByteArray jobBefore = WorkerFixture::readFile(m_fixture->jobPath());

        WorkerProcess worker(*m_fixture, {QStringLiteral("autoclose")});
        QVERIFY(worker.endsByItself());
        QCOMPARE(WorkerFixture::readFile(m_fixture->settingsPath()), settingsBefore);
        QCOMPARE(WorkerFixture::readFile(m_fixture->jobPath()), jobBefore);
        QVERIFY(!QFileInfo::exists(m_fixture->targetFolder()));
    }

    void closeRequestClosesOnlyWithTheMarker()
    {
        const QStringList sources = m_fixture->makeSources(2);
        m_fixture->writeSettings("Action=1\r\n");
        m_fixture->writeJob(sources);
        WorkerProcess worker(*m_fixture, {QStringLiteral("move")}); // no auto-close: only the request ends it
        // The window stays open here, so Action=0 is the sign that the run has ended.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->actionLine(), QByteArray("Action=0"), RunTimeoutMs);
        verifyMerged(sources, false);
        QVERIFY(QFileInfo::exists(m_fixture->path(QStringLiteral("home/.local/share/Trash/files/src0"))));

        // This request passes 0 as its last argument and the worker must outlive it by 300 ms; the
        // next one uses the defaults and must end it. Both return 1, so the count does not tell
        // whether the worker obeyed.
        QCOMPARE(sendCloseRequestToAllWorkers(workerSocketPrefix(), WorkerCloseMessage, WorkerCloseMarker, 0), 1);
        QVERIFY(!worker.process.waitForFinished(300));
        QCOMPARE(sendCloseRequestToAllWorkers(workerSocketPrefix()), 1);
        QVERIFY(worker.endsByItself());
    }

    void closeRequestDuringRunLetsItFinish()
    {
        // The request must reach a run that still goes on. A machine busy with other work can keep
        // this process from looking in time; a run that ended first is tried again, four times as long.
        constexpr int LongestRun = 16000;
        // Tries 1000, 4000 and then 16000 sources; at 16000 the loop no longer continues, and a
        // late request fails the test.
        for (int sourceCount = 1000;; sourceCount *= 4) {
            if (sourceCount > 1000)
                freshFixture();
            const QStringList sources = m_fixture->makeSources(sourceCount);
            m_fixture->writeSettings("Action=1\r\n");
            m_fixture->writeJob(sources);
            WorkerProcess worker(*m_fixture, {});
            const QDir runtime(m_fixture->runtimeFolder());
            // Waits for the worker's socket, without which a request has nothing to reach. Sockets
            // are listed under QDir::System.
            QTRY_VERIFY_WITH_TIMEOUT(!runtime.entryList({QStringLiteral("TFormKORVA-*")}, QDir::System).isEmpty(),
                                     RunTimeoutMs);

            QCOMPARE(sendCloseRequestToAllWorkers(workerSocketPrefix()), 1);
            // Read after the request was sent: if Action=1 still stands now, the run had not ended
            // when the request went out.
            const bool duringRun = m_fixture->actionLine() == "Action=1";
            if (!duringRun && sourceCount < LongestRun)
                continue;
            QVERIFY2(duringRun,
                     "the run ended before the close request arrived: the request during a run was not tested");
            QVERIFY(worker.endsByItself());
            QCOMPARE(m_fixture->actionLine(), QByteArray("Action=0"));
            // The highest number, file999.txt for 1000 sources, shows that the run was not cut
            // short.
            QVERIFY(QFile::exists(m_fixture->targetFolder() + QStringLiteral("/file%1.txt").arg(sourceCount - 1)));
            return;
        }
    }

private:
    // The new fixture is built before the old one is destroyed, so the two exist side by side for
    // a moment.
    void freshFixture()
    {
        m_fixture = std::make_unique<WorkerFixture>();
        // The close requests are sent from this process to the workers' socket folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_fixture->runtimeFolder()));
    }

    // Source n supplies file n, whose content is the number n. A failed QCOMPARE leaves only this
    // helper; the calling test goes on, already marked as failed.
    void verifyMerged(const QStringList &sources, bool sourcesRemain) const
    {
        for (int n = 0; n < sources.size(); ++n) {
            QCOMPARE(WorkerFixture::readFile(m_fixture->targetFolder() + QStringLiteral("/file%1.txt").arg(n)),
                     QByteArray::number(n));
            QCOMPARE(QFileInfo::exists(sources.at(n)), sourcesRemain);
        }
    }

    std::unique_ptr<WorkerFixture> m_fixture;
};

// No GUI application is needed here, as the window lives in the child process.
QTEST_GUILESS_MAIN(TestMergeEndToEnd)
#include "test_merge_e2e.moc"
