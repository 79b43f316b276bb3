#include "platform/closerequest.h"

#include "platform/logging.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::platform {

namespace {

constexpr qint64 RequestSize = 3 * sizeof(quint32);
constexpr char AckActed = 1;
constexpr char AckIgnored = 0;
constexpr int StalledClientMs = 5000;

// A folder may carry the sockets only when nobody else can open it: a directory of our
// own (not a link to one) without any group or other permission. Otherwise another user
// could plant a socket there and receive our requests, or reach our workers.
bool isPrivateFolder(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString fallbackSocketFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/quillmere-runtime-") + QString::number(::geteuid());
    // mkdir with 0700 either creates the folder privately or fails because something is
    // there already; in both cases the check below decides whether it can be trusted.
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return isPrivateFolder(folder) ? folder : QString();
}

bool isSocketOfOurs(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
}

bool peerIsSameUser(const QLocalSocket &socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    const int fd = static_cast<int>(socket.socketDescriptor());
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

bool processIsGone(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

QString socketNamePrefix(const QString &prefix)
{
    return prefix + QLatin1Char('-');
}

// "<prefix>-1234" -> 1234; 0 for any other name.
qint64 pidFromSocketName(const QString &name, const QString &socketPrefix)
{
    const QString prefix = socketNamePrefix(socketPrefix);
    if (!name.startsWith(prefix))
        return 0;
    bool ok = false;
    const qint64 pid = name.mid(prefix.size()).toLongLong(&ok);
    return ok ? pid : 0;
}

QByteArray encodeRequest(quint32 message, quint32 firstMarker, quint32 secondMarker)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << message << firstMarker << secondMarker;
    return bytes;
}

// Sends one request and waits for the acknowledgement. Connection refused means the worker
// behind the socket is gone; its file is removed when the process no longer exists.
bool sendToSocket(const QString &path, const QString &socketPrefix, const QByteArray &request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) {
        if (socket.error() == QLocalSocket::ConnectionRefusedError &&
            processIsGone(pidFromSocketName(QFileInfo(path).fileName(), socketPrefix)))
            QFile::remove(path);
        return false;
    }
    socket.write(request);
    const QDeadlineTimer deadline(timeoutMs);
    while (socket.bytesAvailable() < 1) {
        if (socket.state() != QLocalSocket::ConnectedState ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
    }
    const bool acknowledged = socket.bytesAvailable() >= 1;
    socket.abort();
    return acknowledged;
}

} // namespace

QString closeRequestSocketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    return fallbackSocketFolder();
}

CloseRequestListener::CloseRequestListener(const QString &socketPrefix, QObject *parent)
    : CloseRequestSource(parent)
    , m_socketPrefix(socketPrefix)
    , m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &CloseRequestListener::handleConnection);
}

CloseRequestListener::~CloseRequestListener()
{
    m_server->close(); // also removes the socket file
}

bool CloseRequestListener::listen()
{
    const QString folder = closeRequestSocketFolder();
    if (folder.isEmpty()) {
        qCDebug(lcPlatform) << "no private folder for the close-request socket";
        return false;
    }
    const QString path = folder + QLatin1Char('/') + socketNamePrefix(m_socketPrefix) +
                         QString::number(QCoreApplication::applicationPid());
    // A file under our own process id can only be left over from an earlier process.
    QLocalServer::removeServer(path);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(path);
}

void CloseRequestListener::handleConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A client that never completes its request must not hold the connection forever.
        QTimer::singleShot(StalledClientMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < RequestSize)
                return;
            // One request per connection; anything the client sends after it is ignored.
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            quint32 message = 0, firstMarker = 0, secondMarker = 0;
            QDataStream stream(socket->read(RequestSize));
            stream >> message >> firstMarker >> secondMarker;
            const bool matches =
                message == WorkerCloseMessage && firstMarker == WorkerCloseMarker && secondMarker == WorkerCloseMarker;
            if (matches)
                Q_EMIT closeRequested();
            socket->write(QByteArray(1, matches ? AckActed : AckIgnored));
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

int sendCloseRequestToAllWorkers(const QString &socketPrefix, quint32 message, quint32 firstMarker,
                                 quint32 secondMarker, int timeoutMs)
{
    const QString folder = closeRequestSocketFolder();
    if (folder.isEmpty())
        return 0;
    const QByteArray request = encodeRequest(message, firstMarker, secondMarker);
    const QStringList names = QDir(folder).entryList({socketNamePrefix(socketPrefix) + QLatin1Char('*')},
                                                     QDir::System | QDir::Files | QDir::Hidden);
    int acknowledged = 0;
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (!isSocketOfOurs(path))
            continue;
        if (sendToSocket(path, socketPrefix, request, timeoutMs))
            ++acknowledged;
    }
    return acknowledged;
}

} // namespace quillmere::platform
