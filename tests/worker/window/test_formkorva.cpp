/*
 * Drives the worker window through whole runs over a throwaway folder tree and checks what each
 * run leaves behind: captions, log lines, progress, window flags, the settings file and the copied
 * files. Settings and job are written first, then the window is built over the program folder,
 * FormCreate() reports whether a job is pending, and the work itself proceeds from the event loop
 * once the window is shown. That is why outcomes are awaited with the QTRY macros, while checks
 * placed directly after show() still see a run that has not begun. The fixture must outlive the
 * window, as the window works on its folders.
 */
#include "workerfixture.h"

#include "common/translation.h"
#include "worker/window/formkorva.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>

using quillmere::worker::TFormKORVA;

namespace {

// Records every caption the window shows, in order.
class CaptionRecorder final : public QObject
{
public:
    explicit CaptionRecorder(QWidget *window)
        : m_window(window)
    {
        // The filter holds a plain pointer to the window, so a recorder belongs on the stack of a
        // test, where it goes away before m_form. Qt drops a destroyed filter object by itself.
        window->installEventFilter(this);
    }

    QStringList captions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt stores the new title before it sends this event, so windowTitle() already returns the
        // new caption.
        if (watched == m_window && event->type() == QEvent::WindowTitleChange)
            captions << m_window->windowTitle();
        // False passes the event on, so the window behaves as it would without a recorder.
        return false;
    }

private:
    QWidget *m_window;
};

struct LogLine {
    QString text;
    QColor color;
};

// The colour comes from the first fragment of the last block, so a line in several colours reports
// only its first one. A log ending in a newline would yield an empty text here.
LogLine lastLogLine(const TFormKORVA &form)
{
    const QTextBlock block = form.findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"))->document()->lastBlock();
    return {block.text(), block.begin().fragment().charFormat().foreground().color()};
}

} // namespace

class TestFormKORVA final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each data row as well, so rows never share files.
    void init()
    {
        m_fixture = std::make_unique<WorkerFixture>();
        // Set before a window exists, as the variables steer where Qt looks for runtime and
        // configuration folders. They belong to the process and are overwritten by the next
        // init().
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_fixture->runtimeFolder()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_fixture->path(QStringLiteral("config"))));
    }

    void cleanup()
    {
        // The window goes first; resetting the fixture deletes the folders it works on.
        m_form.reset();
        m_fixture.reset();
        // Language state outlives the window, so a German row would otherwise colour the tests
        // after it.
        quillmere::resetLanguageState();
    }

    // None of these values is exactly 1. "1 x" begins with the right digit and still must not
    // count as a pending job.
    void withoutPendingJobNothingIsLoadedOrTouched_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("zero") << QByteArray("Action=0\r\n");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("blank after one") << QByteArray("Action=1 x\r\n");
        QTest::newRow("other text") << QByteArray("Action=true\r\n");
    }

    void withoutPendingJobNothingIsLoadedOrTouched()
    {
        QFETCH(QByteArray, settings);
        // A language and a complete job are in place, so the Action value alone decides that
        // nothing happens.
        m_fixture->writeSettings(settings + "LanguageFile=German.lang.txt\r\n");
        m_fixture->installLanguage(QStringLiteral("German.lang.txt"));
        m_fixture->writeJob(m_fixture->makeSources(1));
        const QByteArray settingsBefore = WorkerFixture::readFile(m_fixture->settingsPath());
        const QByteArray jobBefore = WorkerFixture::readFile(m_fixture->jobPath());

        createForm({});
        QVERIFY(!m_form->FormCreate());
        QVERIFY(quillmere::languageState().LanguageFilePath.isEmpty());
        // QDir::System makes the listing include sockets, which would otherwise go unnoticed on
        // Unix.
        QVERIFY(QDir(m_fixture->runtimeFolder()).isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot));
        QCOMPARE(WorkerFixture::readFile(m_fixture->settingsPath()), settingsBefore);
        QCOMPARE(WorkerFixture::readFile(m_fixture->jobPath()), jobBefore);
    }

    void finishedRunEndsAndDetailsToggle()
    {
        startRun({}, 2);
        QTRY_COMPARE(m_form->windowTitle(), QStringLiteral("Completed!"));
        QCOMPARE(m_fixture->actionLine(), QByteArray("Action=0"));
        QVERIFY(m_form->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->isHidden());
        QCOMPARE(lastLogLine(*m_form).text, QStringLiteral("Completed!"));
        QCOMPARE(lastLogLine(*m_form).color, QColor(0, 255, 0));
        QCOMPARE(m_form->taskbar().value(), 100);
        const auto *progress = m_form->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
        QCOMPARE(progress->value(), progress->maximum());
        // No autoclose argument was given, so the countdown must not start.
        QVERIFY(!m_form->findChild<QTimer *>(QStringLiteral("TimerAutoClose"))->isActive());

        m_form->findChild<QAction *>(QStringLiteral("SelectAll1"))->trigger();
        m_form->findChild<QAction *>(QStringLiteral("Copy1"))->trigger();
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("Completed!")));

        auto *details = m_form->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        auto *log = m_form->findChild<QWidget *>(QStringLiteral("RichEdit1"));
        QCOMPARE(m_form->size(), QSize(536, 260));
        details->click();
        QCOMPARE(details->text(), QStringLiteral("Show Details"));
        QVERIFY(log->isHidden());
        // Hiding the log leaves 72 pixels of height. Showing it again adds 300 and gives 372, not
        // the 260 the window started with.
        QCOMPARE(m_form->size(), QSize(536, 10 + 17 + 10 + 35));
        details->click();
        QCOMPARE(details->text(), QStringLiteral("Hide Details"));
        QVERIFY(!log->isHidden());
        QCOMPARE(m_form->size(), QSize(536, 10 + 17 + 10 + 35 + 300));
        QVERIFY(m_form->isVisible());
    }

    void unwritableSettingsAtTheEndIsLogged()
    {
        m_fixture->writeSettings("Action=1\r\n");
        m_fixture->writeJob(m_fixture->makeSources(1));
        createForm({});
        // FormCreate() has to read the settings while they are still a file, and the swap must
        // come before show(). startRun() does both in one go, so it cannot be used here.
        QVERIFY(m_form->FormCreate());
        // A folder where settings.ini was: the end of the run cannot store Action=0.
        QVERIFY(QFile::remove(m_fixture->settingsPath()));
        QVERIFY(QDir().mkdir(m_fixture->settingsPath()));
        m_form->show();
        QTRY_COMPARE(m_form->windowTitle(), QStringLiteral("Completed!"));
        const QStringList lines = m_form->findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"))
                                      ->toPlainText()
                                      .split(QLatin1Char('\n'));
        // Guards the index below: with a single line, size() - 2 would be -1.
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.at(lines.size() - 2),
                 QStringLiteral("The settings file could not be written: ") + m_fixture->settingsPath());
        QCOMPARE(lastLogLine(*m_form).text, QStringLiteral("Completed!"));
    }

    // Only 1 switches the flag on; 2 shows that other non-zero numbers do not.
    void stayOnTopFollowsTheSetting_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("onTop");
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
        QVERIFY(m_form->FormCreate());
        QCOMPARE(m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    }

    void progressStepsStopAtTheirCeilings()
    {
        m_fixture->writeSettings("Action=1\r\n");
        createForm({});
        QVERIFY(m_form->FormCreate());
        auto *progress = m_form->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
        // With a maximum of 200, 150 steps put the bar at 150 while the taskbar value has already
        // stopped at 95. Another 60 make 210 steps, and the bar stays at 200. The taskbar reaches
        // 100 only in a finished run, as finishedRunEndsAndDetailsToggle() checks.
        progress->setMaximum(200);
        for (int step = 0; step < 150; ++step)
            m_form->ProgressArtir();
        QCOMPARE(m_form->taskbar().value(), 95);
        QCOMPARE(progress->value(), 150);
        for (int step = 0; step < 60; ++step)
            m_form->ProgressArtir();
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
        // Autoclose is requested on purpose, so the idle timer checked at the end shows that
        // canceling suppresses the countdown.
        startRun({QStringLiteral("autoclose")}, 3);
        // Asked before the start timer fires, so the run stops before its first folder.
        if (byEscape) {
            // Qt matches window shortcuts only in the active window, so the key press waits for
            // activation.
            QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
            QTest::keyClick(m_form.get(), Qt::Key_Escape);
        } else {
            m_form->BitBtn2Click();
        }
        QTRY_COMPARE(m_form->windowTitle(), QStringLiteral("Canceled!"));
        QCOMPARE(lastLogLine(*m_form).text, QStringLiteral("CANCELED upon User Request"));
        QCOMPARE(lastLogLine(*m_form).color, QColor(255, 0, 0));
        QCOMPARE(m_form->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value(), 0);
        QVERIFY(m_form->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->isHidden());
        // Unlike a finished run, a canceled one leaves Action at 1, so the job still counts as
        // pending.
        QCOMPARE(m_fixture->actionLine(), QByteArray("Action=1"));
        QVERIFY(!QFile::exists(m_fixture->targetFolder() + QStringLiteral("/file0.txt")));
        QVERIFY(!m_form->findChild<QTimer *>(QStringLiteral("TimerAutoClose"))->isActive());
        QVERIFY(m_form->isVisible());
    }

    void countdownClosesTheWindow_data()
    {
        QTest::addColumn<QString>("languageFile");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("English") << QString()
                                 << QStringList{QStringLiteral("Completed!"), QStringLiteral("Auto-Closing... (3)"),
                                                QStringLiteral("Auto-Closing... (2)"),
                                                QStringLiteral("Auto-Closing... (1)")}
                                 << QStringList{QStringLiteral("Hide Details"), QStringLiteral("Cancel")};
        QTest::newRow("German") << QStringLiteral("German.lang.txt")
                                << QStringList{QStringLiteral("Abgeschlossen!"),
                                               QStringLiteral("Wird automatisch geschlossen... (3)"),
                                               QStringLiteral("Wird automatisch geschlossen... (2)"),
                                               QStringLiteral("Wird automatisch geschlossen... (1)")}
                                << QStringList{QStringLiteral("Details ausblenden"), QStringLiteral("Abbrechen")};
    }

    void countdownClosesTheWindow()
    {
        QFETCH(QString, languageFile);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, buttons);
        if (!languageFile.isEmpty())
            m_fixture->installLanguage(languageFile);
        startRun({QStringLiteral("autoclose")}, 1, "LanguageFile=" + languageFile.toUtf8() + "\r\n");
        QCOMPARE(m_form->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->text(), buttons.at(0));
        QCOMPARE(m_form->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->text(), buttons.at(1));
        // Attached after show() but before the event loop runs again, so the completion caption is
        // still to come.
        CaptionRecorder recorder(m_form.get());
        // Shortens the ticks to 10 ms so the countdown fits easily into the time QTRY_VERIFY
        // waits.
        m_form->findChild<QTimer *>(QStringLiteral("TimerAutoClose"))->setInterval(10);

        QTRY_VERIFY(!m_form->isVisible());
        // Captions from before completion are cut off; the rest must match exactly, so a skipped,
        // repeated or extra count fails.
        QCOMPARE(recorder.captions.mid(recorder.captions.indexOf(captions.at(0))), captions);
        // The countdown appears in the caption only, so the completion line stays last in the log.
        QCOMPARE(lastLogLine(*m_form).text, captions.at(0));
        QCOMPARE(m_fixture->actionLine(), QByteArray("Action=0"));
    }

    void closeDuringRunWaitsForItsEndWithoutCountdown()
    {
        startRun({QStringLiteral("autoclose")}, 20);
        CaptionRecorder recorder(m_form.get());
        m_form->close();
        // Checked with no event loop in between: close() itself was turned down, and the window
        // hides later, once the run has ended.
        QVERIFY(m_form->isVisible());
        QTRY_VERIFY(!m_form->isVisible());
        QCOMPARE(m_fixture->actionLine(), QByteArray("Action=0"));
        QCOMPARE(lastLogLine(*m_form).text, QStringLiteral("Completed!"));
        // file19.txt comes from the last of the 20 sources, so the run was not cut short by the
        // close request.
        QVERIFY(QFile::exists(m_fixture->targetFolder() + QStringLiteral("/file19.txt")));
        QVERIFY(!recorder.captions.join(QLatin1Char('|')).contains(QStringLiteral("Auto-Closing")));
    }

private:
    void createForm(const QStringList &arguments)
    {
        m_form = std::make_unique<TFormKORVA>(m_fixture->programFolder(), arguments);
    }

    // Returns before the run starts, which lets callers cancel, close or attach a recorder first.
    // Lines in moreSettings need their own "\r\n".
    void startRun(const QStringList &arguments, int sourceCount, const QByteArray &moreSettings = {})
    {
        m_fixture->writeSettings("Action=1\r\n" + moreSettings);
        m_fixture->writeJob(m_fixture->makeSources(sourceCount));
        createForm(arguments);
        QVERIFY(m_form->FormCreate());
        m_form->show();
    }

    // Declared before m_form, so that plain destruction also removes the window first.
    std::unique_ptr<WorkerFixture> m_fixture;
    std::unique_ptr<TFormKORVA> m_form;
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class.
QTEST_MAIN(TestFormKORVA)
#include "test_formkorva.moc"
