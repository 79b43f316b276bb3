// Showing an item in the file manager: over a private session bus with a stand-in file
// manager, and the fallback to opening the parent folder when none answers.
#include "platform/filemanager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace quillmere;

namespace {

const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString FileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
// Qt's local name for the second connection, used again to disconnect it; it is not a name on the
// bus.
const QString BusName = QStringLiteral("quillmere-test-file-manager");

} // namespace

// Answers ShowItems like a desktop file manager, noting what it was asked.
class FakeFileManager final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;
    QStringList startupIds;

public Q_SLOTS:
    // Exported by its name and argument types as the D-Bus method, so renaming it or changing its
    // parameters would leave callers without an answer.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        shown.append(uris);
        startupIds.append(startupId);
    }
};

// Receives what QDesktopServices would have handed to the desktop.
class OpenedUrls final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices finds this slot by the name given to setUrlHandler().
    void open(const QUrl &url) { urls.append(url); }
};

class FileManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping here skips the whole test class, as each test needs the bus.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        QVERIFY(m_busFolder.isValid());
        // A bus of our own with no activatable services, so no real file manager can answer.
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
        // Closing flushes the file, so the daemon reads a complete configuration.
        file.close();
        // With --nofork the daemon stays our child process and can be stopped at the end. It picks
        // its own socket name inside the folder, so the address has to be read from its output.
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                QStringLiteral("--print-address")});
        QVERIFY(m_daemon.waitForStarted());
        QTRY_VERIFY(m_daemon.canReadLine());
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        // Read by QDBusConnection::sessionBus() on its first use, which is below.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // A second connection gives the fake its own place on the bus, apart from the session
        // connection.
        m_fakeBus = QDBusConnection::connectToBus(address, BusName);
        QVERIFY(m_fakeBus.isConnected());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDBusConnection::disconnectFromBus(BusName);
        // Also reached when the setup was skipped and no daemon ever ran. One that ignores the
        // polite request for five seconds is killed, then waited for.
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000))
                m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }

    void init() { m_opened.urls.clear(); }

    void showsItemThroughFileManager()
    {
        FakeFileManager fake;
        // The object is registered before the service name, so whoever sees the name finds the
        // object behind it.
        QVERIFY(m_fakeBus.registerObject(FileManagerPath, &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(m_fakeBus.registerService(FileManagerService));

        QTemporaryDir dir;
        // Every awkward character must survive the trip through a URL: the literal %20 has to
        // travel as %2520, or it would come back as a space.
        const QString item = dir.filePath(QStringLiteral("a b %20 ü; $(echo) \"q\""));
        QVERIFY(QDir().mkdir(item));
        int answers = 0;
        bool viaFileManager = false;
        // The trailing slash is passed on purpose; the URI that arrives must name the folder
        // without it.
        platform::showItemInFileManager(item + QLatin1Char('/'), [&](bool shown) {
            ++answers;
            viaFileManager = shown;
        });
        QTRY_COMPARE(answers, 1);

        // Taken down before the checks, since a failing one returns at once: the name would stay
        // claimed for the next test, which needs nobody to answer.
        m_fakeBus.unregisterService(FileManagerService);
        m_fakeBus.unregisterObject(FileManagerPath);
        QVERIFY(viaFileManager);
        QCOMPARE(fake.shown.size(), 1);
        QCOMPARE(fake.shown[0].size(), 1);
        QCOMPARE(QUrl(fake.shown[0][0]).toLocalFile(), item);
        QVERIFY(fake.shown[0][0].startsWith(QLatin1String("file:///")));
        QCOMPARE(fake.startupIds, QStringList{QString()});
        QVERIFY(m_opened.urls.isEmpty());
    }

    void opensParentFolderWhenNoFileManagerAnswers()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list one.txt"));
        QFile(file).open(QIODevice::WriteOnly);
        int answers = 0;
        // Starts as true, so only the callback can make the check below pass.
        bool viaFileManager = true;
        platform::showItemInFileManager(file, [&](bool shown) {
            ++answers;
            viaFileManager = shown;
        });
        QTRY_COMPARE(answers, 1);
        QVERIFY(!viaFileManager);
        // Exactly one URL is opened, that of the parent folder and not of the file.
        QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
    }

private:
    // Declared before the daemon and so destroyed after it: the folder with the socket outlasts
    // the process using it.
    QTemporaryDir m_busFolder;
    QProcess m_daemon;
    // QDBusConnection has no default constructor, so the member starts unconnected and receives
    // the real connection in initTestCase().
    QDBusConnection m_fakeBus{QString()};
    OpenedUrls m_opened;
};

QTEST_GUILESS_MAIN(FileManagerTest)
#include "test_filemanager.moc"
