// Stay on Top around a window of the program's own, run through the Dialogs decorator as the
// Help menu's windows are.
#include "support/fakes.h"

#include "common/settingsfile.h"
#include "main/window/stayontop.h"

#include <QAction>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace quillmere;

class TestStayOnTop final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runModal_suspendedWhileOpen_data();
    void runModal_suspendedWhileOpen();
};

void TestStayOnTop::runModal_suspendedWhileOpen_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("on: off while open, on again") << true;
    QTest::newRow("off: nothing changes") << false;
}

void TestStayOnTop::runModal_suspendedWhileOpen()
{
    QFETCH(bool, on);
    QTemporaryDir data;
    SettingsFile settings(data.path() + QStringLiteral("/"));
    QWidget window;
    QAction menuItem;
    menuItem.setCheckable(true);
    StayOnTop stayOnTop(window, menuItem, settings);
    stayOnTop.set(on);
    FakeDialogs plain;
    StayOnTopDialogs dialogs(plain, stayOnTop);

    QDialog modal;
    bool topmostWhileOpen = true;
    bool storedWhileOpen = true;
    // Answers once the window is on screen: switching Stay on Top lets pending events run first.
    QTimer person;
    person.setInterval(10);
    connect(&person, &QTimer::timeout, &modal, [&] {
        if (!modal.isVisible())
            return;
        person.stop();
        topmostWhileOpen = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        storedWhileOpen = settings.readFlag(SettingKey::StayOnTop);
        modal.accept();
    });
    person.start();
    QCOMPARE(dialogs.runModal(modal), int(QDialog::Accepted));
    QVERIFY(!topmostWhileOpen);
    QVERIFY(!storedWhileOpen);
    QCOMPARE(menuItem.isChecked(), on);
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
    QCOMPARE(settings.readFlag(SettingKey::StayOnTop), on);
}

QTEST_MAIN(TestStayOnTop)
#include "test_stayontop.moc"
