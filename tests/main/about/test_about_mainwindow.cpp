// Help > "About..." in the main window: the about window opens modally with the program's identity,
// Stay on Top is off while it is open and on again after it closed.
#include "main/about/aboutwindow.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace quillmere;

// Writes a settings file with StayOnTop set or cleared, starts the main window on it and triggers
// the About action, which has to block until the about window is closed. A timer queued beforehand
// runs while that window is up, copies what it sees into locals, triggers the licence action and
// closes the window with Escape. The checks come after trigger() has returned and compare those
// locals, the calls the doubles recorded and the Stay on Top state with the row's own value.
class TestAboutFromMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensModallyWithStayOnTopSuspended_data()
    {
        QTest::addColumn<bool>("stayOnTop");
        QTest::newRow("Stay on Top on") << true;
        QTest::newRow("Stay on Top off") << false;
    }

    void opensModallyWithStayOnTopSuspended()
    {
        QFETCH(bool, stayOnTop);
        MainWindowFixture fx;
        fx.placeWorker();
        fx.writeFile("settings.ini", stayOnTop ? "[Settings]\nStayOnTop=1\n" : "[Settings]\nStayOnTop=0\n");
        fx.writeFile("license.txt", "MIT License\n");
        MainWindow &mainWindow = fx.create();
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        QCOMPARE(mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint), stayOnTop);

        // Both start at the failing value: if the timer finds no about window it returns early,
        // and the checks after the trigger fail.
        bool seen = false;
        bool topmostWhileOpen = true;
        QString title;
        QString product;
        QTimer::singleShot(100, &mainWindow, [&] {
            auto *about = qobject_cast<AboutWindow *>(QApplication::activeModalWidget());
            if (!about)
                return;
            seen = true;
            topmostWhileOpen = mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            title = about->windowTitle();
            product = about->widgets().product->text();
            about->widgets().license->trigger(); // license.txt lies beside the programs
            QTest::keyClick(about->widgets().okButton, Qt::Key_Escape);
        });
        // Fallback for a lookup that failed or an Escape that did nothing: after 5 s it closes the
        // modal widget still open, so the run ends in a failed check instead of hanging in
        // trigger().
        QTimer::singleShot(5000, &mainWindow, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        menusOf(mainWindow).aboutAction->trigger();

        QVERIFY(seen);
        QVERIFY(!topmostWhileOpen);
        QCOMPARE(title, "About " + identityOf(readVersionStrings(Program::Main)).productName);
        QCOMPARE(product, identityOf(readVersionStrings(Program::Main)).productName + " " + identityOf(readVersionStrings(Program::Main)).appVersion);
        QCOMPARE(fx.shell.viewedFiles, QStringList(fx.path("license.txt")));
        QCOMPARE(fx.dialogs.messages.size(), 0);
        QCOMPARE(mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint), stayOnTop);
        // Suspending the flag must not reach the settings: the stored value is still the one the
        // row wrote.
        QCOMPARE(fx.setting("StayOnTop"), QString(stayOnTop ? "1" : "0"));
        fx.settle();
    }
};

QTEST_MAIN(TestAboutFromMainWindow)
#include "test_about_mainwindow.moc"
