/*
 * Drives the worker window inside the test process, with trash, taskbar, notifications, dialogs,
 * close requests and file opening replaceable through WorkerSeams. A test writes settings and a
 * job, builds the window, calls prepare() and shows it, then waits for the caption that marks the
 * end of the run before it checks log, files and settings. startRun() bundles these steps; tests
 * that must act before the first folder hold back the window's startTimer instead. Fakes passed as
 * unique pointers belong to the window, so the plain pointers kept to them are good only while it
 * lives.
 */
#include "workerfixture.h"

#include "common/sizetext.h"
#include "common/textfile.h"
#include "common/translation.h"
#include "support/fakes.h"
#include "support/keyboardwalk.h"
#include "support/mounts.h"
#include "support/workerfakes.h"
#include "engine/progressstatus.h"
#include "engine/runreport.h"
#include "worker/mergethread.h"
#include "worker/workerwindow.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <sys/stat.h>

using quillmere::formatByteSize;
using quillmere::worker::MergeThread;
using quillmere::worker::WorkerSeams;
using quillmere::worker::WorkerWindow;
using testsupport::FakeCloseRequests;
using testsupport::FakeTaskbar;
using testsupport::FakeTrash;

namespace {

// Records every caption the window shows, in order.
class CaptionRecorder final : public QObject
{
public:
    // Captions set before this point are missed, so build the recorder before the event loop gets
    // a chance to carry the run on.
    explicit CaptionRecorder(QWidget *window)
        : m_window(window)
    {
        window->installEventFilter(this);
    }

    QStringList captions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends this event after the title has changed, so windowTitle() already gives the new
        // caption.
        if (watched == m_window && event->type() == QEvent::WindowTitleChange)
            captions << m_window->windowTitle();
        // Returning false lets the event go on to the window, which is watched but not altered.
        return false;
    }

private:
    QWidget *m_window;
};

// The title names the program after the caption the run set.
QString titled(const char *caption)
{
    // titled("Completed!") gives Completed!, an em dash and Quillmere. The log holds the bare
    // caption, so log checks do without this helper.
    return QString::fromUtf8(caption) + QString::fromUtf8(" \u2014 Quillmere");
}

// One line of the log with the colour of its first piece of text; a change of colour further along
// the line would not show here.
struct LogLine {
    QString text;
    QColor color;
};

LogLine lastLogLine(const WorkerWindow &workerWindow)
{
    // Each log line is a text block of its own, so the last block is the newest line.
    const QTextBlock block = workerWindow.findChild<QPlainTextEdit *>(QStringLiteral("log"))->document()->lastBlock();
    return {block.text(), block.begin().fragment().charFormat().foreground().color()};
}

// Gives the lines from oldest to newest, for checks that must count a line or find it wherever it
// stands.
QList<LogLine> logLines(const WorkerWindow &workerWindow)
{
    QList<LogLine> lines;
    const QTextDocument *log = workerWindow.findChild<QPlainTextEdit *>(QStringLiteral("log"))->document();
    for (QTextBlock block = log->firstBlock(); block.isValid(); block = block.next())
        lines << LogLine{block.text(), block.begin().fragment().charFormat().foreground().color()};
    return lines;
}

// Takes the notifications the window would show on the desktop.
class FakeNotifications final : public quillmere::platform::Notifications
{
public:
    // Nothing reaches the desktop. A test plays the person's click by emitting actionInvoked()
    // itself.
    void show(const quillmere::platform::Notification &notification) override { shown.append(notification); }
    QList<quillmere::platform::Notification> shown;
};

// Holds the run inside its first move to the trash until released, so a test can look at the
// window while the run is going; takes every folder away.
class HoldingTrash final : public quillmere::platform::Trash
{
public:
    // Called on the run's thread, which blocks in acquire() while the window's thread goes on. The
    // permit is given back at once, so one release() lets this move and the later ones through.
    // The default TrashEntry reports success although nothing was moved.
    quillmere::platform::TrashResult moveToTrash(const QByteArray &) override
    {
        m_entered.release();
        m_go.acquire();
        m_go.release();
        return quillmere::platform::TrashEntry();
    }
    // Looks at the permit without taking it, so it can be polled and stays true once the first
    // move has begun.
    bool entered() { return m_entered.available() > 0; }
    // May be called more than once; further permits just stay in the semaphore.
    void release() { m_go.release(); }

private:
    QSemaphore m_entered;
    QSemaphore m_go;
};

} // namespace

class TestWorkerWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The window runs in this process and reads this process's environment, so both variables
        // must point into the new fixture before a test creates the window.
        m_fixture = std::make_unique<WorkerFixture>();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_fixture->runtimeFolder()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_fixture->path(QStringLiteral("config"))));
    }

    void cleanup()
    {
        // The window goes first, while the folders it works in still exist. The language state
        // belongs to the whole process and would otherwise carry a German test over into the next
        // one.
        m_workerWindow.reset();
        m_fixture.reset();
        quillmere::resetLanguageState();
    }

    void withoutPendingJobNothingIsLoadedOrTouched_data()
    {
        // Only the value 1 by itself stands for a pending job. More text after the 1, or the word
        // true, counts the same as 0 or a missing key.
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("zero") << QByteArray("Action=0\r\n");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("blank after one") << QByteArray("Action=1 x\r\n");
        QTest::newRow("other text") << QByteArray("Action=true\r\n");
    }

    void withoutPendingJobNothingIsLoadedOrTouched()
    {
        QFETCH(QByteArray, settings);
        // A language file is named and installed so that loading it would leave a trace: the empty
        // languageFilePath below shows that prepare() stopped before that.
        m_fixture->writeSettings(settings + "LanguageFile=German.lang.txt\r\n");
        m_fixture->installLanguage(QStringLiteral("German.lang.txt"));
        m_fixture->writeJob(m_fixture->makeSources(1));
        const QByteArray settingsBefore = WorkerFixture::readFile(m_fixture->settingsPath());
        const QByteArray jobBefore = WorkerFixture::readFile(m_fixture->jobPath());

        createForm({});
        QVERIFY(!m_workerWindow->prepare());
        QVERIFY(quillmere::languageState().languageFilePath.isEmpty());
        // An empty runtime folder means that no socket for close requests was opened either.
        QVERIFY(QDir(m_fixture->runtimeFolder()).isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot));
        QCOMPARE(WorkerFixture::readFile(m_fixture->settingsPath()), settingsBefore);
        QCOMPARE(WorkerFixture::readFile(m_fixture->jobPath()), jobBefore);
    }

    void finishedRunEndsAndDetailsToggle()
    {
        // The empty argument list means no auto-close, so the window stays open after the run and
        // can be examined at leisure.
        startRun({}, 2, {}, withFakeTaskbar());
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        QCOMPARE(m_fixture->actionLine(), QByteArray("Action=0"));
        QVERIFY(m_workerWindow->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isHidden());
        QCOMPARE(lastLogLine(*m_workerWindow).text, QStringLiteral("Completed!"));
        QCOMPARE(lastLogLine(*m_workerWindow).color, QColor(0, 255, 0));
        // The end of the run lifts the taskbar to 100, past the 95 at which single steps stop.
        QCOMPARE(m_taskbar->value(), 100);
        const auto *progress = m_workerWindow->findChild<QProgressBar *>(QStringLiteral("progressBar"));
        QCOMPARE(progress->value(), progress->maximum());
        QVERIFY(!m_workerWindow->findChild<QTimer *>(QStringLiteral("autoCloseTimer"))->isActive());

        // Goes through the actions rather than the text widget, so the check covers their wiring
        // as well. The newest line must come last in the copied text.
        m_workerWindow->findChild<QAction *>(QStringLiteral("selectAllAction"))->trigger();
        m_workerWindow->findChild<QAction *>(QStringLiteral("copyAction"))->trigger();
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("Completed!")));

        auto *details = m_workerWindow->findChild<QPushButton *>(QStringLiteral("detailsButton"));
        auto *log = m_workerWindow->findChild<QWidget *>(QStringLiteral("log"));
        QCOMPARE(m_workerWindow->size(), QSize(536, 260));
        // Bar, status line (4 + 16) and button row stay; only the log goes.
        details->click();
        QCOMPARE(details->text(), QStringLiteral("&Show Details"));
        QVERIFY(log->isHidden());
        QVERIFY(!m_workerWindow->findChild<QWidget *>(QStringLiteral("statusLine"))->isHidden());
        // Adds up to 92: the bar, the status line and the button row with the space around them.
        QCOMPARE(m_workerWindow->size(), QSize(536, 10 + 17 + 4 + 16 + 10 + 35));
        details->click();
        QCOMPARE(details->text(), QStringLiteral("&Hide Details"));
        QVERIFY(!log->isHidden());
        // Showing the log again adds a fixed 300, which makes 392. The window therefore comes back
        // taller than the 260 it opened with.
        QCOMPARE(m_workerWindow->size(), QSize(536, 10 + 17 + 4 + 16 + 10 + 35 + 300));
        QVERIFY(m_workerWindow->isVisible());

        // The keyboard reaches the log, Details and Close and comes back; each has a name to announce.
        const testsupport::TabWalk walk = testsupport::walkTabChain(m_workerWindow.get());
        QVERIFY2(walk.cameBack && walk.unreached.isEmpty(), qPrintable(walk.unreached.join(", ")));
        QVERIFY(walk.visited.contains(QStringLiteral("closeButton")));
        const QStringList unnamed = testsupport::unnamedControls(m_workerWindow.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        // A screen reader reads the log a line at a time, as the caret moves through it.
        QAccessibleInterface *logReader = QAccessible::queryAccessibleInterface(log);
        QVERIFY(logReader && logReader->textInterface());
        QCOMPARE(logReader->role(), QAccessible::EditableText);
        const QTextDocument *logText = qobject_cast<QPlainTextEdit *>(log)->document();
        // The position of the last block doubles as the text offset that the accessibility
        // interface expects.
        const int lastLine = logText->lastBlock().position();
        int start = 0;
        int end = 0;
        // A line may be handed out together with its line break, hence trimmed(). The call needs
        // start and end as outputs, but the test does not look at them.
        QCOMPARE(logReader->textInterface()->textAtOffset(lastLine, QAccessible::LineBoundary, &start, &end).trimmed(),
                 QStringLiteral("Completed!"));
        QCOMPARE(logReader->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &start, &end).trimmed(),
                 logText->firstBlock().text());

        // A finished window offers Close in Cancel's place, and Esc closes it.
        auto *closeButton = m_workerWindow->findChild<QPushButton *>(QStringLiteral("closeButton"));
        QVERIFY(closeButton->isVisible());
        QCOMPARE(closeButton->text(), QStringLiteral("C&lose"));
        // Esc closes the window here because the run is over; during a run the same key asks for a
        // cancel.
        QTest::keyClick(m_workerWindow.get(), Qt::Key_Escape);
        QVERIFY(!m_workerWindow->isVisible());
    }

    // Each log colour is an exact value; yellow marks a folder that was skipped.
    void missingSourceIsLoggedInYellow()
    {
        m_fixture->writeSettings("Action=1\r\n");
        const QString missing = m_fixture->path(QStringLiteral("missing"));
        // The job names a folder that was never created, and the run must still reach
        // "Completed!".
        m_fixture->writeJob({missing});
        createForm({});
        QVERIFY(m_workerWindow->prepare());
        m_workerWindow->show();
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        const QTextDocument *log = m_workerWindow->findChild<QPlainTextEdit *>(QStringLiteral("log"))->document();
        QTextBlock block = log->firstBlock();
        // The line is searched for by its text, as other lines may stand around it. If it is
        // absent the loop ends on an invalid block, and the check below fails before a colour is
        // read.
        while (block.isValid() && block.text() != QStringLiteral("Directory not found! - ") + missing)
            block = block.next();
        QVERIFY(block.isValid());
        QCOMPARE(block.begin().fragment().charFormat().foreground().color(), QColor(255, 255, 0));
    }

    // A file that did not get there is counted on the last line; the caption stays "Completed!".
    void filesLeftOutAreCountedOnTheLastLine()
    {
        m_fixture->writeSettings("Action=1\r\n");
        const QStringList sources = m_fixture->makeSources(1);
        // A named pipe is no regular file and cannot be copied like one, and making it needs no
        // special rights. The folder's ordinary file still goes through, so exactly one file is
        // left out.
        QCOMPARE(::mkfifo(QFile::encodeName(sources[0] + QStringLiteral("/pipe")).constData(), 0600), 0);
        m_fixture->writeJob(sources);
        createForm({});
        QVERIFY(m_workerWindow->prepare());
        m_workerWindow->show();
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        QCOMPARE(lastLogLine(*m_workerWindow).text, QStringLiteral("Completed! - 1 file left out"));
        // The exit code tells a caller what the caption does not: something was left behind.
        QCOMPARE(m_workerWindow->exitCode(), 1);
    }

    // A run that ends behind another window says so on the desktop, and "Show" brings the window
    // back; one watched in its window does not. A folder left undone makes the exit code 1.
    void endNotifiesWhenInactiveAndSetsTheExitCode_data()
    {
        QTest::addColumn<bool>("inactive");
        QTest::addColumn<bool>("missingSource");
        QTest::newRow("behind another window, a folder failed") << true << true;
        QTest::newRow("active, all done") << false << false;
    }

    void endNotifiesWhenInactiveAndSetsTheExitCode()
    {
        QFETCH(bool, inactive);
        QFETCH(bool, missingSource);
        m_fixture->writeSettings("Action=1\r\n");
        QStringList sources = m_fixture->makeSources(2);
        // The second source becomes a path that does not exist, so one folder yields its single
        // file and the other one fails.
        if (missingSource)
            sources[1] = m_fixture->path(QStringLiteral("missing"));
        m_fixture->writeJob(sources);
        createForm({});
        QVERIFY(m_workerWindow->prepare());
        auto *startTimer = m_workerWindow->findChild<QTimer *>(QStringLiteral("startTimer"));
        // Must come before show(), which starts this timer. The hour keeps the run from beginning
        // while the test settles which window is active.
        startTimer->setInterval(std::chrono::hours(1));
        m_workerWindow->show();
        QVERIFY(QTest::qWaitForWindowActive(m_workerWindow.get()));
        // Lives until the test returns, so it can still hold the focus when the run ends behind
        // it.
        QWidget other;
        if (inactive) {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QVERIFY(!m_workerWindow->isActiveWindow());
        }
        // Which window is active is settled now, so the run may begin as soon as the event loop
        // turns.
        startTimer->setInterval(0);
        startTimer->start();
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        QCOMPARE(m_workerWindow->exitCode(), missingSource ? 1 : 0);
        if (!inactive) {
            QVERIFY(m_notifications->shown.isEmpty());
            return;
        }
        QCOMPARE(m_notifications->shown.size(), 1);
        const quillmere::platform::Notification &shown = m_notifications->shown.constFirst();
        QCOMPARE(shown.summary, QStringLiteral("Completed!"));
        // One file, because each source folder made by the fixture brings a single file, and one
        // failed folder for the missing path.
        QCOMPARE(shown.body, QStringLiteral("1 file merged into target; 1 folder failed"));
        QCOMPARE(shown.actionLabel, QStringLiteral("Show"));
        // Stands in for a click on "Show"; the window must then take the focus back from the other
        // one.
        Q_EMIT m_notifications->actionInvoked();
        QVERIFY(QTest::qWaitForWindowActive(m_workerWindow.get()));
    }

    void unwritableSettingsAtTheEndIsLogged()
    {
        m_fixture->writeSettings("Action=1\r\n");
        m_fixture->writeJob(m_fixture->makeSources(1));
        createForm({});
        QVERIFY(m_workerWindow->prepare());
        // A folder where settings.ini was: the end of the run cannot store Action=0.
        QVERIFY(QFile::remove(m_fixture->settingsPath()));
        // A folder at that path cannot be written as a file whatever rights the test runs with. It
        // is put there after prepare(), which needed the real file to find Action=1.
        QVERIFY(QDir().mkdir(m_fixture->settingsPath()));
        m_workerWindow->show();
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        const QStringList lines = m_workerWindow->findChild<QPlainTextEdit *>(QStringLiteral("log"))
                                      ->toPlainText()
                                      .split(QLatin1Char('\n'));
        // Guards the access to the line before the last, which would be out of range in a log of
        // one line.
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.at(lines.size() - 2),
                 QStringLiteral("The settings file could not be written: ") + m_fixture->settingsPath());
        // The failed write adds a line but does not replace the normal ending.
        QCOMPARE(lastLogLine(*m_workerWindow).text, QStringLiteral("Completed!"));
    }

    void stayOnTopFollowsTheSetting_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("onTop");
        // Only 1 switches the flag on; another number such as 2 counts as off.
        QTest::newRow("one") << QByteArray("1") << true;
        QTest::newRow("zero") << QByteArray("0") << false;
        QTest::newRow("other number") << QByteArray("2") << false;
    }

    void stayOnTopFollowsTheSetting()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, onTop);
        // The worker reads the key whatever "Remember" says.
        m_fixture->writeSettings("Action=1\r\nRemember=0\r\nStayOnTop=" + value + "\r\n");
        createForm({});
        QVERIFY(m_workerWindow->prepare());
        // prepare() alone settles the flag, so the window need not be shown.
        QCOMPARE(m_workerWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    }

    void progressStepsStopAtTheirCeilings()
    {
        m_fixture->writeSettings("Action=1\r\n");
        // No job is written and the window is not shown, so no run interferes and stepProgress()
        // is the one thing that moves the figures.
        createForm({}, withFakeTaskbar());
        QVERIFY(m_workerWindow->prepare());
        auto *progress = m_workerWindow->findChild<QProgressBar *>(QStringLiteral("progressBar"));
        progress->setMaximum(200);
        for (int step = 0; step < 150; ++step)
            m_workerWindow->stepProgress();
        // After 150 steps the taskbar has stopped at 95, since 100 is kept for the end of the run,
        // while the bar simply counts to 150.
        QCOMPARE(m_taskbar->value(), 95);
        QCOMPARE(progress->value(), 150);
        for (int step = 0; step < 60; ++step)
            m_workerWindow->stepProgress();
        // 150 + 60 would be 210, but the bar stops at its maximum of 200.
        QCOMPARE(progress->value(), 200);
    }

    void cancelStopsBeforeTheNextFolderWithoutCountdown_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Esc key") << true;
    }

    void cancelStopsBeforeTheNextFolderWithoutCountdown()
    {
        QFETCH(bool, byEscape);
        m_fixture->writeSettings("Action=1\r\n");
        m_fixture->writeJob(m_fixture->makeSources(3));
        // Asks for auto-close on purpose: a canceled run must leave the countdown alone even then.
        createForm({QStringLiteral("autoclose")});
        QVERIFY(m_workerWindow->prepare());
        // The start timer is held back until the cancel was asked, so the run stops before its
        // first folder however long the window takes to become active.
        auto *startTimer = m_workerWindow->findChild<QTimer *>(QStringLiteral("startTimer"));
        startTimer->setInterval(std::chrono::hours(1));
        m_workerWindow->show();
        if (byEscape) {
            // The key press is meant for the active window, so the test waits until this one is
            // active.
            QVERIFY(QTest::qWaitForWindowActive(m_workerWindow.get()));
            QTest::keyClick(m_workerWindow.get(), Qt::Key_Escape);
        } else {
            m_workerWindow->onCancelClicked();
        }
        // Canceling does not stop the start timer. The run still begins, finds the cancel and ends
        // before its first folder.
        QVERIFY(startTimer->isActive());
        startTimer->setInterval(0);
        startTimer->start();
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Canceled!"));
        QCOMPARE(lastLogLine(*m_workerWindow).text, QStringLiteral("CANCELED upon User Request"));
        QCOMPARE(lastLogLine(*m_workerWindow).color, QColor(255, 0, 0));
        QCOMPARE(m_workerWindow->findChild<QProgressBar *>(QStringLiteral("progressBar"))->value(), 0);
        QVERIFY(m_workerWindow->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isHidden());
        // Action stays at 1, so the job is still pending after a cancel; a completed run sets it
        // to 0.
        QCOMPARE(m_fixture->actionLine(), QByteArray("Action=1"));
        QVERIFY(!QFile::exists(m_fixture->targetFolder() + QStringLiteral("/file0.txt")));
        QVERIFY(!m_workerWindow->findChild<QTimer *>(QStringLiteral("autoCloseTimer"))->isActive());
        // The window stays open so that the person can read what happened.
        QVERIFY(m_workerWindow->isVisible());
    }

    void countdownClosesTheWindow_data()
    {
        QTest::addColumn<QString>("languageFile");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("buttons");
        // The first caption of a row is also the text expected on the last log line. The others
        // are the countdown from 3 to 1, after which the window closes.
        QTest::newRow("English") << QString()
                                 << QStringList{QStringLiteral("Completed!"), QStringLiteral("Auto-Closing... (3)"),
                                                QStringLiteral("Auto-Closing... (2)"),
                                                QStringLiteral("Auto-Closing... (1)")}
                                 << QStringList{QStringLiteral("&Hide Details"), QStringLiteral("&Cancel")};
        QTest::newRow("German") << QStringLiteral("German.lang.txt")
                                << QStringList{QStringLiteral("Abgeschlossen!"),
                                               QStringLiteral("Wird automatisch geschlossen... (3)"),
                                               QStringLiteral("Wird automatisch geschlossen... (2)"),
                                               QStringLiteral("Wird automatisch geschlossen... (1)")}
                                << QStringList{QStringLiteral("&Details ausblenden"), QStringLiteral("&Abbrechen")};
    }

    void countdownClosesTheWindow()
    {
        QFETCH(QString, languageFile);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, buttons);
        if (!languageFile.isEmpty())
            m_fixture->installLanguage(languageFile);
        // For the English row the line reads LanguageFile= with nothing after it, which must leave
        // the built-in texts in place.
        startRun({QStringLiteral("autoclose")}, 1, "LanguageFile=" + languageFile.toUtf8() + "\r\n");
        QCOMPARE(m_workerWindow->findChild<QPushButton *>(QStringLiteral("detailsButton"))->text(), buttons.at(0));
        QCOMPARE(m_workerWindow->findChild<QPushButton *>(QStringLiteral("cancelButton"))->text(), buttons.at(1));
        CaptionRecorder recorder(m_workerWindow.get());
        // Shortens each countdown step to 10 ms so the test need not sit through it at full
        // length.
        m_workerWindow->findChild<QTimer *>(QStringLiteral("autoCloseTimer"))->setInterval(10);

        QTRY_VERIFY(!m_workerWindow->isVisible());
        QCOMPARE(lastLogLine(*m_workerWindow).text, captions.at(0));
        // The program name is added only after the log check above, because the log line holds the
        // caption without it.
        for (QString &caption : captions)
            caption = titled(qPrintable(caption));
        // Drops whatever captions came before the first expected one. From there on the sequence
        // must match exactly, so a repeated or skipped number fails.
        QCOMPARE(recorder.captions.mid(recorder.captions.indexOf(captions.at(0))), captions);
        QCOMPARE(m_fixture->actionLine(), QByteArray("Action=0"));
    }

    void closeDuringRunWaitsForItsEndWithoutCountdown()
    {
        startRun({QStringLiteral("autoclose")}, 20);
        CaptionRecorder recorder(m_workerWindow.get());
        // The event loop has not turned since startRun(), so the run cannot be over yet. close()
        // is refused for now but remembered, and the window goes away by itself once the run ends.
        m_workerWindow->close();
        QVERIFY(m_workerWindow->isVisible());
        QTRY_VERIFY(!m_workerWindow->isVisible());
        QCOMPARE(m_fixture->actionLine(), QByteArray("Action=0"));
        QCOMPARE(lastLogLine(*m_workerWindow).text, QStringLiteral("Completed!"));
        // The last of the 20 files is there, so the request to close did not shorten the run.
        QVERIFY(QFile::exists(m_fixture->targetFolder() + QStringLiteral("/file19.txt")));
        // Auto-close was asked for, yet the pending close replaces the countdown altogether.
        QVERIFY(!recorder.captions.join(QLatin1Char('|')).contains(QStringLiteral("Auto-Closing")));
    }

    void refusedTrashKeepsTheSourceAndSaysWhy_data()
    {
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QString>("reason");
        QTest::newRow("with the system's words") << "no trash on this volume" << "no trash on this volume";
        // With no words from the system, the log must still give a reason instead of an empty gap.
        QTest::newRow("without words") << "" << "Unknown error";
    }

    void refusedTrashKeepsTheSourceAndSaysWhy()
    {
        QFETCH(QString, errorText);
        QFETCH(QString, reason);
        FakeTrash trash;
        trash.errorText = errorText;
        WorkerSeams seams;
        // The window is given a plain pointer here, so ownership stays with the test.
        seams.trash = &trash;
        const QStringList sources = m_fixture->makeSources(1);
        m_fixture->writeSettings("Action=1\r\n");
        m_fixture->writeJob(sources);
        // The "move" argument is what sends a source to the trash after its files have been
        // copied.
        createForm({QStringLiteral("move")}, std::move(seams));
        QVERIFY(m_workerWindow->prepare());
        m_workerWindow->show();
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));

        const QStringList lines = m_workerWindow->findChild<QPlainTextEdit *>(QStringLiteral("log"))->toPlainText().split('\n');
        QVERIFY(lines.size() >= 2);
        // The refusal stands just before the closing line and names both the reason and the
        // folder.
        QCOMPARE(lines.at(lines.size() - 2),
                 "Copied, but could not be moved to the trash: " + reason + " - " + sources.at(0));
        // Asked exactly once for this folder: a refusal is not followed by another attempt.
        QCOMPARE(trash.asked(), QByteArrayList{QFile::encodeName(sources.at(0))});
        QVERIFY(QFile::exists(sources.at(0) + QStringLiteral("/file0.txt")));
        QVERIFY(QFile::exists(m_fixture->targetFolder() + QStringLiteral("/file0.txt")));
        // A refused trash does not leave the job pending, as the files themselves were merged.
        QCOMPARE(m_fixture->actionLine(), QByteArray("Action=0"));
    }

    // While the run copies, the status line shows the file and the folder's figures and the
    // taskbar follows bytes; the per-step rise then stops, and the end still shows 100.
    void liveStatusAndTaskbarFollowTheRun()
    {
        HoldingTrash trash;
        // Declared after trash, so it runs before trash is destroyed. When a check fails and the
        // test returns early, the run's thread would otherwise stay blocked in acquire().
        const auto release = qScopeGuard([&trash] { trash.release(); });
        WorkerSeams seams = withFakeTaskbar();
        seams.trash = &trash;
        startRun({QStringLiteral("move")}, 2, {}, std::move(seams));
        // From here on the run's thread stands still inside moveToTrash(), so the figures written
        // below stay as they are until the release.
        QTRY_VERIFY_WITH_TIMEOUT(trash.entered(), 15000);

        constexpr qint64 MB = 1024 * 1024;
        quillmere::engine::RunProgress &progress = m_workerWindow->findChild<MergeThread *>(QStringLiteral("mergeThread"))->progress();
        progress.foldersTotal = 2;
        progress.foldersDone = 1;
        progress.folderFilesTotal = 10;
        progress.folderFilesDone = 3;
        progress.folderBytesTotal = 100 * MB;
        progress.folderBytesDone = 50 * MB;
        progress.runBytesDone = 60 * MB;
        progress.runFilesDone = 5;
        progress.setCurrentFile("/s/x.bin");
        const auto *status = m_workerWindow->findChild<QLabel *>(QStringLiteral("statusLine"));
        // The sizes go through formatByteSize() just as in the window, so this check does not
        // depend on how sizes are worded.
        const QString expected = QStringLiteral("/s/x.bin \u2014 3 of 10 files, %1 of %2")
                                     .arg(formatByteSize(50 * MB), formatByteSize(100 * MB));
        // Only the beginning is compared, since more text may follow. The window picks the figures
        // up in its own time, hence the waiting form.
        QTRY_VERIFY2(status->text().startsWith(expected), qPrintable(status->text()));
        QCOMPARE(status->toolTip(), QStringLiteral("/s/x.bin"));
        // Worked out: 50 of 100 MB is half a folder, and (1 + 0.5) / 2 gives 75 percent.
        QTRY_COMPARE(m_taskbar->value(), 75); // (1 folder + half of this one) of 2
        // Once bytes drive the taskbar, a step must not push it further; otherwise the two ways of
        // counting would add up.
        m_workerWindow->stepProgress();
        QCOMPARE(m_taskbar->value(), 75);

        // A path far wider than the window is shortened in its middle; the window keeps its width.
        const QByteArray longPath = "/start/" + QByteArray(400, 'm') + "/end.bin";
        progress.setCurrentFile(longPath);
        QTRY_VERIFY(status->text().startsWith(QStringLiteral("/start/")) && status->text().contains(QStringLiteral("end.bin")));
        // U+2026 is the ellipsis that stands for the part taken out.
        QVERIFY(status->text().contains(QChar(0x2026)));
        QCOMPARE(m_workerWindow->width(), 536);

        trash.release();
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        QCOMPARE(m_taskbar->value(), 100);
        QVERIFY(!m_workerWindow->findChild<QTimer *>(QStringLiteral("statusTimer"))->isActive());
        // The name of the last file must not linger in the status line once nothing is being
        // copied.
        QVERIFY(!status->text().contains(QStringLiteral("x.bin")));
    }

    // Each run leaves its report in reports/ of the data folder; "Open Report" opens that file.
    void reportIsWrittenAndOpened()
    {
        QStringList opened;
        WorkerSeams seams;
        // Takes the place of the desktop's file opener. Returning true reports success, so no
        // warning is logged.
        seams.openFile = [&opened](const QString &path) {
            opened << path;
            return true;
        };
        auto *openReport = static_cast<QAction *>(nullptr);
        startRun({}, 2, {}, std::move(seams));
        openReport = m_workerWindow->findChild<QAction *>(QStringLiteral("openReportAction"));
        QCOMPARE(openReport->text(), QStringLiteral("Open Report"));
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        QVERIFY(openReport->isEnabled());
        openReport->trigger();
        QCOMPARE(opened.size(), 1);
        const QString reports = m_fixture->programFolder() + QStringLiteral("/reports");
        QCOMPARE(QFileInfo(opened.at(0)).absolutePath(), reports);
        // Only the beginning of the name is checked, as the rest differs from run to run.
        QVERIFY(QFileInfo(opened.at(0)).fileName().startsWith(QStringLiteral("merge-")));
        const QByteArray report = WorkerFixture::readFile(opened.at(0));
        QVERIFY(report.contains("Result:,Completed!\r\n"));
        QVERIFY(report.contains("Source,Target,Action,Size,Result,Reason\r\n"));
        // The size is 1 because file0.txt holds the single character 0. The last column, the
        // reason, is empty for a file that went well.
        QVERIFY(report.contains("/file0.txt,file0.txt,Copy,1,OK,\r\n"));
        QVERIFY(report.contains("/file1.txt,file1.txt,Copy,1,OK,\r\n"));
    }

    // Nothing that would open the report: the log says so, with the report's path.
    void reportThatCannotBeOpenedIsSaid()
    {
        WorkerSeams seams;
        // Returning false means that nothing could open the report.
        seams.openFile = [](const QString &) { return false; };
        startRun({}, 2, {}, std::move(seams));
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        m_workerWindow->findChild<QAction *>(QStringLiteral("openReportAction"))->trigger();
        // The warning comes after the run has ended, so it now stands below "Completed!" as the
        // last line.
        const LogLine line = lastLogLine(*m_workerWindow);
        QVERIFY2(line.text.startsWith(QStringLiteral("The report could not be opened: ") + m_fixture->programFolder() +
                                      QStringLiteral("/reports/merge-")),
                 qPrintable(line.text));
        QCOMPARE(line.color, QColor(255, 255, 0));
    }

    void unwritableReportFolderIsOneYellowLine_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file in its place") << "file";
        QTest::newRow("read-only mount") << "mount";
        // A link in the data folder's "reports": nothing is written or pruned through it.
        QTest::newRow("a link to another folder") << "link";
    }

    void unwritableReportFolderIsOneYellowLine()
    {
        QFETCH(QString, kind);
        const QString reports = m_fixture->programFolder() + QStringLiteral("/reports");
        const QString elsewhere = m_fixture->path(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QStringList oldReports;
        // One more report than is kept, so pruning that reached this folder would have something
        // to delete. The number is padded to two digits, so n = 5 ends in 05.csv and the names
        // sort in the order they are made, which the last comparison relies on.
        for (int n = 0; n < quillmere::engine::KeptReports + 1; ++n)
            oldReports << QStringLiteral("merge-20200101-0000%1.csv").arg(n, 2, 10, QLatin1Char('0'));
        for (const QString &name : oldReports)
            QVERIFY(testsupport::writeFile(elsewhere + QLatin1Char('/') + name, "x"));
        testsupport::MountGuard mounts;
        if (kind == QLatin1String("mount")) {
            // Where the system does not allow the mount, the row is skipped rather than failed.
            if (!mounts.bindReadOnly(elsewhere, reports))
                QSKIP(qPrintable(QStringLiteral("cannot mount: ") + mounts.error));
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, reports));
        } else {
            // An ordinary file under the folder's name means that the folder cannot be created.
            QVERIFY(testsupport::writeFile(reports, "not a folder"));
        }
        startRun({}, 2);
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        const QString warning = QStringLiteral("The run report could not be written: ") + reports;
        // Counted rather than just looked for, because creating the folder, writing and pruning
        // could each have complained on its own.
        int warnings = 0;
        for (const LogLine &line : logLines(*m_workerWindow)) {
            if (line.text == warning) {
                ++warnings;
                QCOMPARE(line.color, QColor(255, 255, 0));
            }
        }
        QCOMPARE(warnings, 1);
        // The report is secondary: without it the merge is still carried out in full and the job
        // is marked as done.
        QVERIFY(QFile::exists(m_fixture->targetFolder() + QStringLiteral("/file0.txt")));
        QVERIFY(QFile::exists(m_fixture->targetFolder() + QStringLiteral("/file1.txt")));
        QCOMPARE(lastLogLine(*m_workerWindow).text, QStringLiteral("Completed!"));
        QCOMPARE(m_fixture->actionLine(), QByteArray("Action=0"));
        // Without a report there is nothing for the action to open.
        QVERIFY(!m_workerWindow->findChild<QAction *>(QStringLiteral("openReportAction"))->isEnabled());
        // The listing takes in hidden entries too, so a stray temporary file would show up as well
        // as a pruned report.
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 oldReports);
    }

    void saveLogAsWritesTextOrHtml_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("html");
        QTest::newRow("text") << "log.txt" << false;
        QTest::newRow("html") << "log.html" << true;
        // The ending decides the format, and its case does not matter.
        QTest::newRow("htm, upper case") << "LOG.HTM" << true;
        QTest::newRow("any other name is text") << "log" << false;
    }

    void saveLogAsWritesTextOrHtml()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, html);
        quillmere::FakeDialogs person;
        // A reference, so it shows the requests that later triggers add.
        const QList<quillmere::FileDialogRequest> &asked = person.saveRequests;
        WorkerSeams seams;
        seams.dialogs = &person;
        startRun({}, 1, {}, std::move(seams));
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        auto *save = m_workerWindow->findChild<QAction *>(QStringLiteral("saveLogAction"));
        QCOMPARE(save->text(), QStringLiteral("Save Log As..."));
        // Read before the failed save at the end of the test adds a line of its own.
        const QStringList lines = m_workerWindow->findChild<QPlainTextEdit *>(QStringLiteral("log"))->toPlainText().split('\n');

        save->trigger(); // cancelled: nothing is written
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).filter, QStringLiteral("Text File (*.txt);;HTML File (*.html *.htm)"));
        // The suggested name pairs the log with the run's report.
        const QStringList reports =
            QDir(m_fixture->programFolder() + QStringLiteral("/reports")).entryList({QStringLiteral("*.csv")}, QDir::Files);
        QCOMPARE(reports.size(), 1);
        // completeBaseName() cuts off just the last ending, so the report's .csv gives way to
        // .txt.
        QCOMPARE(asked.at(0).fileName, QFileInfo(reports.at(0)).completeBaseName() + ".txt");

        QString answer = m_fixture->path(QStringLiteral("saved/") + fileName);
        QVERIFY(QDir().mkpath(m_fixture->path(QStringLiteral("saved"))));
        // The next save dialog is answered with this path; the dialog before it had no answer
        // waiting and counted as cancelled.
        person.fileAnswers << answer;
        save->trigger();
        const QByteArray bytes = WorkerFixture::readFile(answer);
        // Both formats begin with the UTF-8 byte order mark.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        if (html) {
            QVERIFY(bytes.contains("background:#000000"));
            // The colour is the green of the log line, QColor(0, 255, 0), written in hex.
            QVERIFY(bytes.contains("<span style=\"color:#00ff00\">Completed!</span>"));
            // The path is escaped here as well, because characters such as an ampersand must not
            // appear raw in HTML.
            QVERIFY(bytes.contains(QStringLiteral("<span style=\"color:#00ff00\">Copied - %1</span>")
                                       .arg(m_fixture->path(QStringLiteral("src0")).toHtmlEscaped())
                                       .toUtf8()));
        } else {
            QCOMPARE(bytes, quillmere::encodeTextLines(lines));
        }
        // Hidden files count too, so a temporary file left beside the saved log would fail the
        // check.
        QCOMPARE(QDir(m_fixture->path(QStringLiteral("saved"))).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // A place that cannot take the file: the log says so in yellow.
        answer = m_fixture->path(QStringLiteral("no such folder/") + fileName);
        person.fileAnswers << answer;
        save->trigger();
        // Only the beginning is compared, so that a reason may follow the path.
        QVERIFY(lastLogLine(*m_workerWindow).text.startsWith(QStringLiteral("The log could not be saved: ") + answer));
        QCOMPARE(lastLogLine(*m_workerWindow).color, QColor(255, 255, 0));
    }

    // Undo is offered once the run has ended, not while it goes; confirmed, it takes the run's
    // files to the trash (of a home of the test's own) and is not offered again.
    void undoOnceTheRunHasEnded()
    {
        const QByteArray home = qgetenv("HOME");
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // Puts both variables back even when a check fails and the test returns early; later tests
        // share this process.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_DATA_HOME", dataHome);
        });
        qputenv("HOME", QFile::encodeName(m_fixture->path(QStringLiteral("home"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_fixture->path(QStringLiteral("home/.local/share"))));
        quillmere::FakeDialogs person;
        QStringList asked;
        // Answers each modal dialog with Accepted and notes the name of its list, so the test can
        // tell afterwards which dialogs appeared. Such a dialog must contain a QTreeWidget, since
        // the pointer is used unchecked.
        person.onModal = [&](QDialog &dialog) {
            asked << dialog.findChild<QTreeWidget *>()->objectName();
            return int(QDialog::Accepted);
        };
        WorkerSeams seams;
        seams.dialogs = &person;
        // No trash is put into the seams, so the undo works on the trash below the data folder set
        // above.
        startRun({}, 2, {}, std::move(seams));
        auto *undo = m_workerWindow->findChild<QPushButton *>(QStringLiteral("undoButton"));
        // No event loop has turned since the window was shown, so the run is still ahead and the
        // button must be hidden.
        QVERIFY(undo->isHidden());
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        QVERIFY(undo->isVisible());
        QCOMPARE(undo->text(), QStringLiteral("&Undo"));
        const QString copied = m_fixture->targetFolder() + QStringLiteral("/file0.txt");
        QVERIFY(QFile::exists(copied));

        undo->click();
        // The undo carries on after the click, so the test waits for the second dialog before it
        // looks at the files.
        QTRY_COMPARE(asked.size(), 2);
        QCOMPARE(asked, (QStringList{QStringLiteral("undoSteps"), QStringLiteral("undoSteps")}));
        QVERIFY(!QFile::exists(copied));
        QVERIFY(QFile::exists(m_fixture->path(QStringLiteral("home/.local/share/Trash/files/file0.txt"))));
        // Neither an error nor a question may have come up in a message box on the way.
        QVERIFY(person.messages.isEmpty());
        QVERIFY(!undo->isEnabled());
    }

    void closeRequestsArriveThroughTheListener()
    {
        auto requests = std::make_unique<FakeCloseRequests>();
        // The listener reports that it cannot listen, and prepare() must succeed nevertheless.
        requests->listening = false; // no private socket folder: the worker runs all the same
        // Kept because ownership moves into the window below; the pointer is good as long as the
        // window lives.
        FakeCloseRequests *listener = requests.get();
        WorkerSeams seams;
        seams.closeRequests = std::move(requests);
        m_fixture->writeSettings("Action=1\r\n");
        m_fixture->writeJob(m_fixture->makeSources(1));
        createForm({}, std::move(seams));
        QVERIFY(m_workerWindow->prepare());
        // Listening starts in prepare(), before the window is shown, and is attempted once.
        QCOMPARE(listener->listenCalls, 1);
        m_workerWindow->show();
        QTRY_COMPARE(m_workerWindow->windowTitle(), titled("Completed!"));
        QVERIFY(m_workerWindow->isVisible());
        // The run is over, so the request closes the window at once and no wait is needed.
        listener->requestClose();
        QVERIFY(!m_workerWindow->isVisible());
    }

private:
    // The plain pointer is taken before the move, which leaves the local unique pointer empty.
    // m_taskbar then follows the window that receives these seams.
    WorkerSeams withFakeTaskbar()
    {
        auto taskbar = std::make_unique<FakeTaskbar>();
        m_taskbar = taskbar.get();
        WorkerSeams seams;
        seams.taskbar = std::move(taskbar);
        return seams;
    }

    // Builds the window without preparing or showing it, for tests that must step in between.
    // m_notifications is set only when the caller brought no notifications of its own. The seams
    // hold unique pointers and therefore have to be moved in.
    void createForm(const QStringList &arguments, WorkerSeams seams = {})
    {
        // Never the desktop's: a test must not put notifications on a developer's screen.
        if (!seams.notifications) {
            auto notifications = std::make_unique<FakeNotifications>();
            m_notifications = notifications.get();
            seams.notifications = std::move(notifications);
        }
        m_workerWindow = std::make_unique<WorkerWindow>(m_fixture->programFolder(), arguments, std::move(seams));
    }

    // The text in moreSettings is put straight after the Action line, so it must consist of whole
    // lines with their own line ends. The function returns before the first folder is merged,
    // because the start timer needs the event loop. A failed prepare() leaves only this helper,
    // and the calling test goes on.
    void startRun(const QStringList &arguments, int sourceCount, const QByteArray &moreSettings = {},
                  WorkerSeams seams = {})
    {
        m_fixture->writeSettings("Action=1\r\n" + moreSettings);
        m_fixture->writeJob(m_fixture->makeSources(sourceCount));
        createForm(arguments, std::move(seams));
        QVERIFY(m_workerWindow->prepare());
        m_workerWindow->show();
    }

    std::unique_ptr<WorkerFixture> m_fixture;
    std::unique_ptr<WorkerWindow> m_workerWindow;
    FakeTaskbar *m_taskbar = nullptr; // owned by m_workerWindow
    FakeNotifications *m_notifications = nullptr; // owned by m_workerWindow
};

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestWorkerWindow)
#include "test_workerwindow.moc"
