/*
 * Sends close requests over Unix sockets to listeners in the same process and checks who answers,
 * who acts and which socket files remain. Before each row, init() points XDG_RUNTIME_DIR and
 * TMPDIR into a fresh temporary folder, so sender and listener meet there and not in the user's
 * real session. ListenerOnThread answers from its own event loop while the test thread blocks in
 * the sender, and its atomic counter carries the result back. The last test varies mode and owner
 * of the candidate folders to see which one is chosen, or that none is.
 */
#include "platform/closerequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// The platform layer takes the prefix from its caller; the programs pass the hand-off's, which
// the socket names below are written with.
QString workerSocketPrefix()
{
    return QStringLiteral("TFormKORVA");
}
} // namespace

using namespace quillmere::platform;

namespace {

// The close marker a request must carry in both parameters to be acted on.
constexpr quint32 Marker = WorkerCloseMarker;

// The sender blocks until each worker answers, so the worker side gets a thread of its own.
class ListenerOnThread
{
public:
    ListenerOnThread()
    {
        m_listener = new CloseRequestListener(workerSocketPrefix());
        // A direct connection runs the lambda in whichever thread emits the signal, so the counter
        // has to be atomic.
        QObject::connect(m_listener, &CloseRequestListener::closeRequested, m_listener, [this] { ++requests; },
                         Qt::DirectConnection);
        m_listener->moveToThread(&m_thread);
        m_thread.start();
        // The blocking call needs the listener moved and the thread running first: queued to the
        // calling thread it would deadlock, and without an event loop it would wait for ever. The
        // result is in `listening` before the constructor returns.
        QMetaObject::invokeMethod(m_listener, [this] { return m_listener->listen(); }, Qt::BlockingQueuedConnection,
                                  &listening);
    }

    ~ListenerOnThread()
    {
        // The listener is deleted in the thread it lives in, while that thread's event loop still
        // runs. Only then may the loop quit, and the thread must have ended before the QThread
        // member is destroyed.
        QMetaObject::invokeMethod(m_listener, [this] { delete m_listener; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    std::atomic<int> requests{0};
    bool listening = false;

private:
    QThread m_thread;
    CloseRequestListener *m_listener = nullptr;
};

// A socket file nobody listens on, as a crashed worker leaves behind.
void leaveDeadSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // sun_path holds 108 bytes on Linux, so at most 107 bytes of the path and a terminating zero
    // fit.
    qstrncpy(address.sun_path, encoded.constData(), sizeof(address.sun_path));
    // Binding creates the socket file. Without listen() a connection is refused, and closing the
    // descriptor leaves the file in place.
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
    ::close(fd);
}

void makePrivate(const QString &folder)
{
    // mkpath() makes folders subject to the umask, 0755 under the usual 022, so the private mode
    // is set explicitly afterwards.
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}

} // namespace

class TestCloseRequest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_temp = std::make_unique<QTemporaryDir>();
        m_runtime = m_temp->path() + QStringLiteral("/runtime");
        makePrivate(m_runtime);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
        qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
    }

    void cleanup() { m_temp.reset(); }

    void onlyTheMatchingRequestIsActedOn_data()
    {
        QTest::addColumn<quint32>("message");
        QTest::addColumn<quint32>("firstMarker");
        QTest::addColumn<quint32>("secondMarker");
        QTest::addColumn<int>("acted");
        QTest::newRow("matching") << quint32(1025) << Marker << Marker << 1;
        QTest::newRow("wrong first parameter") << quint32(1025) << quint32(0) << Marker << 0;
        // Marker + 1 is still a quint32, as the column's type requires.
        QTest::newRow("wrong second parameter") << quint32(1025) << Marker << Marker + 1 << 0;
        QTest::newRow("other message") << quint32(1024) << Marker << Marker << 0;
    }

    void onlyTheMatchingRequestIsActedOn()
    {
        QFETCH(quint32, message);
        QFETCH(quint32, firstMarker);
        QFETCH(quint32, secondMarker);
        QFETCH(int, acted);
        ListenerOnThread worker;
        QVERIFY(worker.listening);
        // Every request is acknowledged, whether or not it asked the worker to close.
        QCOMPARE(sendCloseRequestToAllWorkers(workerSocketPrefix(), message, firstMarker, secondMarker, 5000), 1);
        QCOMPARE(worker.requests.load(), acted);
    }

    void deadSocketsAreSkippedAndOnlyOursRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        // A socket name ends in its process id. 2147483647 lies above any id Linux hands out, 1
        // always runs, and x is no id at all, so only the first file may be removed.
        QTest::newRow("process gone") << QStringLiteral("TFormKORVA-2147483647") << true;
        QTest::newRow("process alive") << QStringLiteral("TFormKORVA-1") << false;
        QTest::newRow("not a worker's name") << QStringLiteral("TFormKORVA-x") << false;
    }

    void deadSocketsAreSkippedAndOnlyOursRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        const QString path = m_runtime + QLatin1Char('/') + name;
        // The dead socket is there before the worker starts, so either the listener or the sender
        // may be the one that clears it away; the test accepts both.
        leaveDeadSocket(path);
        ListenerOnThread worker;
        // Only the live worker counts: the dead socket neither adds to the result nor stops the
        // sender from reaching the other one.
        QCOMPARE(sendCloseRequestToAllWorkers(workerSocketPrefix()), 1);
        QCOMPARE(worker.requests.load(), 1);
        QCOMPARE(QFile::exists(path), !removed);
    }

    void socketGoesWithTheListener()
    {
        // Declared outside the block so that the path can still be checked once the worker is
        // gone.
        QString path;
        {
            ListenerOnThread worker;
            path = m_runtime + QStringLiteral("/TFormKORVA-") + QString::number(QCoreApplication::applicationPid());
            QVERIFY(QFile::exists(path));
        }
        QVERIFY(!QFile::exists(path));
        QCOMPARE(sendCloseRequestToAllWorkers(workerSocketPrefix()), 0);
    }

    void socketFolderMustBePrivate_data()
    {
        QTest::addColumn<int>("runtimeMode");
        QTest::addColumn<bool>("runtimeOfOtherUser");
        QTest::addColumn<int>("fallbackMode"); // 0: no fallback folder exists yet
        QTest::addColumn<bool>("fallbackOfOtherUser");
        QTest::addColumn<QString>("expected"); // "runtime", "fallback" or "" (none usable)
        QTest::newRow("private runtime folder") << 0700 << false << 0 << false << QStringLiteral("runtime");
        QTest::newRow("runtime open to others") << 0755 << false << 0 << false << QStringLiteral("fallback");
        QTest::newRow("runtime of another user") << 0700 << true << 0 << false << QStringLiteral("fallback");
        QTest::newRow("fallback open to others") << 0777 << false << 0777 << false << QString();
        QTest::newRow("fallback planted by another user") << 0777 << false << 0700 << true << QString();
    }

    void socketFolderMustBePrivate()
    {
        QFETCH(int, runtimeMode);
        QFETCH(bool, runtimeOfOtherUser);
        QFETCH(int, fallbackMode);
        QFETCH(bool, fallbackOfOtherUser);
        QFETCH(QString, expected);
        // Under TMPDIR the fallback folder carries the effective user id in its name.
        const QString fallback = m_temp->path() + QStringLiteral("/quillmere-runtime-") + QString::number(::geteuid());
        ::chmod(QFile::encodeName(m_runtime).constData(), static_cast<mode_t>(runtimeMode));
        if (fallbackMode != 0) {
            QDir().mkpath(fallback);
            ::chmod(QFile::encodeName(fallback).constData(), static_cast<mode_t>(fallbackMode));
        }
        // The owner changes only after the modes are set, and only root may do it; for anyone else
        // those rows are skipped.
        for (const auto &[folder, otherUser] : {std::pair{m_runtime, runtimeOfOtherUser},
                                                std::pair{fallback, fallbackOfOtherUser}}) {
            if (otherUser && ::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
                QSKIP("changing a folder's owner needs root");
        }

        const QString expectedFolder = expected == QLatin1String("runtime") ? m_runtime
                                       : expected.isEmpty()                 ? QString()
                                                                            : fallback;
        QCOMPARE(closeRequestSocketFolder(), expectedFolder);
        if (!expectedFolder.isEmpty()) {
            // In Qt's permission flags 0x0077 covers group and others: a folder of mode 0755 would
            // leave 0x0055 here, one of 0700 leaves nothing.
            QCOMPARE(QFileInfo(expectedFolder).permissions() & 0x0077, QFileDevice::Permissions());
            return;
        }
        // With no usable folder the listener must refuse to start and the sender must find nobody.
        // Nothing has to be answered, so no second thread is needed.
        CloseRequestListener listener(workerSocketPrefix());
        QVERIFY(!listener.listen());
        QCOMPARE(sendCloseRequestToAllWorkers(workerSocketPrefix()), 0);
    }

private:
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_runtime;
};

QTEST_GUILESS_MAIN(TestCloseRequest)
#include "test_closerequest.moc"
