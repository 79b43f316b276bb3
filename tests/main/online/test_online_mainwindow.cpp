// The update check and the feedback window as the main window uses them: in process through the
// window's own menu items, and end to end through the real `quillmere` program.
#include "main/online/feedbackwindow.h"
#include "main/online/updatenotifier.h"
#include "main/online/updatestore.h"
#include "support/mainwindowfixture.h"
#include "support/programs.h"
#include "testserver.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>

using namespace quillmere;

namespace {

// Runs the main window's update check and feedback item against a local TestServer. Two tests work
// in process through the menu actions. The third starts a copy of the built program and judges it
// by its log, its requests and its settings file. The order matters throughout: the server's
// address goes into QUILLMERE_WEB_HOST and the store is emptied before a window or program starts,
// and main redirects the settings folder before any of this runs.
constexpr const char *CheckPath = "/php/check2.php";
// 9.1 is higher than the 2.2 that the program sends as its own version, so this reply calls for
// the popup.
const QByteArray NewerVersion =
    "<version>9.1</version>\r\n<url>https://example.org/get</url>\r\n\r\n<result>1</result>\r\n";

// main points XDG_CONFIG_HOME at a temporary folder, so this empties a throwaway store. The sync
// writes the change out at once.
void clearStore()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "KESTRIN", "Quillmere");
    settings.clear();
    settings.sync();
}

} // namespace

class OnlineMainWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> server;

private Q_SLOTS:
    // Qt Test runs this before each test. The variable is set again each time because each test
    // has its own server.
    void init()
    {
        server = std::make_unique<TestServer>();
        QVERIFY(server->isListening());
        qputenv("QUILLMERE_WEB_HOST", server->hostAndPort());
        clearStore();
    }
    void cleanup() { server.reset(); }

    void updateNotificationsItem_followsTheCheckAndWritesShowUpdate()
    {
        // The answer is in place before create, since the check is already under way when create
        // returns.
        server->answer(CheckPath, Answer::text(NewerVersion));
        MainWindowFixture fx;
        fx.placeWorker();
        MainWindow &mainWindow = fx.create(withUpdateCheck(featureContext()));
        QAction *item = menusOf(mainWindow).updateNotificationsAction;
        QVERIFY(item->isChecked());
        // The item is disabled for as long as the check runs, and being enabled again is the sign
        // that it has ended.
        QVERIFY(!item->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(item->isEnabled(), 15000);
        QCOMPARE(server->requests.size(), 1);
        QVERIFY(item->isChecked());
        auto *notifier = mainWindow.findChild<UpdateNotifier *>();
        QVERIFY(notifier && notifier->popup());
        QTRY_VERIFY(notifier->popup()->isVisible());

        // Each trigger flips the item. A fresh UpdateStore then reads the value back, so the test
        // sees what was stored and not a cached copy.
        item->trigger();
        QVERIFY(!item->isChecked());
        QCOMPARE(UpdateStore().showUpdate(), 0);
        item->trigger();
        QVERIFY(item->isChecked());
        QCOMPARE(UpdateStore().showUpdate(), 1);
    }

    void sendFeedback_opensTheWindowWithStayOnTopSuspended()
    {
        MainWindowFixture fx;
        fx.placeWorker();
        // Written before create, so that the window starts with stay-on-top already set.
        fx.writeFile("settings.ini", "[Settings]\nStayOnTop=1\nRemember=1\n");
        MainWindow &mainWindow = fx.create(featureContext());
        QVERIFY(menusOf(mainWindow).stayOnTopAction->isChecked());
        bool seen = false;
        // Both flags start at the failing value, so the test also fails if the timer callback
        // never runs.
        bool onTopWhileOpen = true;
        // The trigger below returns only when the modal window closes, so the checks made while it
        // is open, and the reject that closes it, are queued beforehand.
        QTimer::singleShot(50, [&] {
            auto *window = qobject_cast<FeedbackWindow *>(QApplication::activeModalWidget());
            seen = window != nullptr;
            onTopWhileOpen = mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            if (window)
                window->reject();
        });
        menusOf(mainWindow).sendFeedbackAction->trigger();
        QVERIFY(seen);
        QVERIFY(!onTopWhileOpen);
        QVERIFY(menusOf(mainWindow).stayOnTopAction->isChecked());
        QVERIFY(mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(server->requests.isEmpty());
    }

    void realProgram_showsThePopup()
    {
        const QString built = QStringLiteral(QUILLMERE_BIN_DIR "/quillmere");
        if (!QFileInfo(built).isExecutable())
            QSKIP("build/bin/quillmere has not been built");
        server->answer(CheckPath, Answer::text(NewerVersion));
        MainWindowFixture fx;
        fx.placeWorker();
        QVERIFY(QFile::copy(built, fx.path("quillmere")));
        const QString root = fx.root.path();
        QProcessEnvironment environment = testsupport::isolatedEnvironment(root);
        environment.insert("QUILLMERE_WEB_HOST", QString::fromLatin1(server->hostAndPort()));
        // Turns on the info messages of the update category. The wait for "update popup shown"
        // depends on them.
        environment.insert("QT_LOGGING_RULES", "quillmere.update.info=true");

        QByteArray log; // outlives the program, which may still write while it is ended
        testsupport::RunningProgram quillmere(environment, QProcess::SeparateChannels);
        QObject::connect(&quillmere.process(), &QProcess::readyReadStandardError,
                         [&] { log += quillmere.process().readAllStandardError(); });
        QVERIFY2(quillmere.start(fx.path("quillmere")), qPrintable(quillmere.errorString()));

        QTRY_VERIFY_WITH_TIMEOUT(log.contains("update popup shown"), 20000);
        // Together with the single TLS attempt below: https is tried once and fails, then http
        // carries the one request.
        QCOMPARE(server->requests.size(), 1);
        const auto fields = server->requests[0].fields();
        QCOMPARE(fields.value(0), (QPair<QString, QString>("cmd", "check")));
        QCOMPARE(fields.value(1), (QPair<QString, QString>("appname", "KESTRIN - Quillmere")));
        QCOMPARE(fields.value(2), (QPair<QString, QString>("version", "2.2")));
        QCOMPARE(server->tlsAttempts, 1);
        // The check was counted in the program's own per-user store.
        QSettings store(root + "/config/KESTRIN/Quillmere.conf", QSettings::IniFormat);
        QCOMPARE(store.value("Settings/LastUpdateCheckCount").toString(), QString("1"));
        // The program must go on running after the popup, not merely survive until it shows.
        QCOMPARE(quillmere.state(), QProcess::Running);
    }
};

// Both variables must be set before QApplication exists, because it picks its platform plugin
// while it is constructed. The folder is declared first and so is removed last.
int main(int argc, char *argv[])
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    OnlineMainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_online_mainwindow.moc"
