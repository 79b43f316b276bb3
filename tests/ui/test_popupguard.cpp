/*
 * Checks when a click on a menu's button may open the menu again just after it closed. Each row
 * gives the time of the closing and of the click, and whether button and menu are the same; the
 * test sets the guard's clock by hand, so no row has to wait.
 */
#include "ui/popupguard.h"

#include <QObject>
#include <QTest>

using namespace quillmere;

class TestPopupGuard final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void popupGuard_data();
    void popupGuard();
};

void TestPopupGuard::popupGuard_data()
{
    QTest::addColumn<quint32>("closedAt");
    QTest::addColumn<quint32>("clickAt");
    QTest::addColumn<bool>("sameButton");
    QTest::addColumn<bool>("sameMenu");
    QTest::addColumn<bool>("shown");

    QTest::newRow("the click that closed it") << 1000u << 1050u << true << true << false;
    QTest::newRow("at once") << 1000u << 1000u << true << true << false;
    QTest::newRow("99 ms later") << 1000u << 1099u << true << true << false;
    // With the row above, this fixes the limit: 99 ms is swallowed, 100 ms is not.
    QTest::newRow("100 ms later") << 1000u << 1100u << true << true << true;
    // Unsigned subtraction survives the wrap: 0x10 - 0xFFFFFFF0 is 0x20, or 32 ms. In the next row
    // the difference is 0x90, or 144 ms.
    QTest::newRow("across the counter's wrap") << 0xFFFFFFF0u << 0x00000010u << true << true << false;
    QTest::newRow("wrap, long after") << 0xFFFFFFF0u << 0x00000080u << true << true << true;
    QTest::newRow("another button") << 1000u << 1010u << false << true << true;
    QTest::newRow("another menu") << 1000u << 1010u << true << false << true;
}

void TestPopupGuard::popupGuard()
{
    QFETCH(quint32, closedAt);
    QFETCH(quint32, clickAt);
    QFETCH(bool, sameButton);
    QFETCH(bool, sameMenu);
    QFETCH(bool, shown);

    quint32 now = closedAt;
    // The clock reads `now` by reference, so assigning to it moves the guard's time.
    PopupReclickGuard guard([&now] { return now; });
    QObject button, otherButton, menu, otherMenu;
    QVERIFY(guard.shouldShow(&button, &menu)); // nothing dropped yet
    guard.menuClosed(&button, &menu);
    now = clickAt;
    QCOMPARE(guard.shouldShow(sameButton ? &button : &otherButton, sameMenu ? &menu : &otherMenu), shown);
    // A swallowed click clears the memory: the next one opens the menu, however soon it comes.
    if (!shown)
        QVERIFY(guard.shouldShow(&button, &menu));
}

QTEST_GUILESS_MAIN(TestPopupGuard)
#include "test_popupguard.moc"
