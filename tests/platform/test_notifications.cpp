// Desktop notifications over a private session bus with a stand-in notification service.
#include "platform/notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

// Starts a private dbus-daemon, points the process's session bus at it and checks what a
// notification sends and which signals it reports back. initTestCase must set the address before
// anything touches the session bus, and the tests then share that daemon. The fake service answers
// on a second connection, so requests and replies really cross the bus. The test without a service
// relies on nobody owning the service name while it runs.
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString BusName = QStringLiteral("quillmere-test-notifications");

} // namespace

// Answers Notify like a desktop's notification service, noting what it was asked.
class FakeNotificationService final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Fields stand in the order of Notify's parameters, because Notify fills them by position.
    struct Call {
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> calls;

public Q_SLOTS:
    // QtDBus derives the D-Bus signature from these parameter types, so changing one makes the
    // slot stop matching the caller's message.
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
        // The size is taken after the append, so the first call gets 1 + 40 = 41, the id the
        // action test sends back.
        return uint(calls.size() + 40);
    }
};

class NotificationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // A skip here skips every test function of the class, not just this one.
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        QVERIFY(m_busFolder.isValid());
        // A bus of our own with no activatable services, so no real notification service can answer.
        const QString config = m_busFolder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=" +
                   QFile::encodeName(m_busFolder.path()) +
                   "</listen><auth>EXTERNAL</auth>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // Closing flushes the text, so the daemon reads a complete configuration.
        file.close();
        // Without forking, the daemon stays the process m_daemon controls, so cleanup can stop it;
        // its address arrives on standard output.
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                QStringLiteral("--print-address")});
        QVERIFY(m_daemon.waitForStarted());
        QTRY_VERIFY(m_daemon.canReadLine());
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        // Read by QDBusConnection::sessionBus() on its first use, which is below.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // A named connection of its own, separate from the shared session connection.
        m_fakeBus = QDBusConnection::connectToBus(address, BusName);
        QVERIFY(m_fakeBus.isConnected());
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(BusName);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            // Five seconds to end politely, then a kill; the last wait collects the process in
            // that case.
            if (!m_daemon.waitForFinished(5000))
                m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }

    void nothingHappensWithoutAService()
    {
        platform::DesktopNotifications notifications;
        QSignalSpy invoked(&notifications, &platform::Notifications::actionInvoked);
        notifications.show({QStringLiteral("Quillmere"), QString(), QStringLiteral("Completed!"), QString(),
                            QStringLiteral("Show")});
        // Absence of a signal can only be seen by letting the event loop run for a while.
        QTest::qWait(200);
        QCOMPARE(invoked.count(), 0);
    }

    void showsAndReportsTheAction()
    {
        FakeNotificationService fake;
        // The object is registered before the name, so whoever sees the service can already call
        // it.
        QVERIFY(m_fakeBus.registerObject(Path, &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(m_fakeBus.registerService(Service));

        platform::DesktopNotifications notifications;
        QSignalSpy invoked(&notifications, &platform::Notifications::actionInvoked);
        notifications.show({QStringLiteral("Quillmere"), QStringLiteral("io.quillmere.Quillmere"),
                            QStringLiteral("Completed!"), QStringLiteral("352 files merged into Pictures; 2 folders failed"),
                            QStringLiteral("Show")});
        // The fake lives in this same thread, so Notify runs only while this wait turns the event
        // loop.
        QTRY_COMPARE(fake.calls.size(), 1);
        const FakeNotificationService::Call &call = fake.calls.constFirst();
        QCOMPARE(call.appName, QStringLiteral("Quillmere"));
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.summary, QStringLiteral("Completed!"));
        QCOMPARE(call.body, QStringLiteral("352 files merged into Pictures; 2 folders failed"));
        // Actions are a flat list of key and label pairs: key "show", label "Show".
        QCOMPARE(call.actions, (QStringList{"show", "Show"}));
        QCOMPARE(call.hints.value("desktop-entry").toString(), QStringLiteral("io.quillmere.Quillmere"));

        // Another program's notification, and another action of ours, raise nothing.
        const auto sendAction = [this](uint id, const QString &key) {
            // Service serves as the interface name here, since both are the same string.
            QDBusMessage signal = QDBusMessage::createSignal(Path, Service, QStringLiteral("ActionInvoked"));
            signal << id << key;
            QVERIFY(m_fakeBus.send(signal));
        };
        QTest::qWait(100); // the reply with the id arrives first
        // Id 7 was never handed out and "dismiss" was never offered, so only the third signal, 41
        // with "show", may count.
        sendAction(7, QStringLiteral("show"));
        sendAction(41, QStringLiteral("dismiss"));
        sendAction(41, QStringLiteral("show"));
        QTRY_COMPARE(invoked.count(), 1);
        // Leaves time for a wrongly raised second signal to show up before the count is checked
        // again.
        QTest::qWait(100);
        QCOMPARE(invoked.count(), 1);

        m_fakeBus.unregisterService(Service);
        m_fakeBus.unregisterObject(Path);
    }

private:
    QTemporaryDir m_busFolder;
    QProcess m_daemon;
    // QDBusConnection has no default constructor, so this is a placeholder until initTestCase
    // assigns the real connection.
    QDBusConnection m_fakeBus{QString()};
};

QTEST_GUILESS_MAIN(NotificationsTest)
#include "test_notifications.moc"
