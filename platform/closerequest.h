#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace quillmere::platform {

// The close request the main program sends to every open worker: a message number and two
// parameters, acted on only when all three match.
inline constexpr quint32 WorkerCloseMessage = 1025;
inline constexpr quint32 WorkerCloseMarker = 0x4B525641;

// The folder that holds the workers' sockets: $XDG_RUNTIME_DIR, or a 0700 folder of the user's.
QString closeRequestSocketFolder();

// Worker side: where close requests come from, so the window can be driven without a socket.
class CloseRequestSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(CloseRequestSource)

    // False when requests cannot arrive (no private socket folder); the worker runs anyway.
    virtual bool listen() = 0;

Q_SIGNALS:
    void closeRequested();
};

// Worker side: listens on a local socket named socketPrefix + "-" + the process id, in a
// folder only the user can open. Emits closeRequested() for a matching request, and
// acknowledges every request once it was handled.
class CloseRequestListener final : public CloseRequestSource
{
    Q_OBJECT

public:
    explicit CloseRequestListener(const QString &socketPrefix, QObject *parent = nullptr);
    ~CloseRequestListener() override;
    Q_DISABLE_COPY_MOVE(CloseRequestListener)

    bool listen() override;

private:
    void handleConnection();

    QString m_socketPrefix;
    QLocalServer *m_server = nullptr;
};

// Main program side: sends the request to every worker listening under socketPrefix and waits for each
// acknowledgement (up to timeoutMs per worker). Returns how many workers acknowledged.
int sendCloseRequestToAllWorkers(const QString &socketPrefix, quint32 message = WorkerCloseMessage,
                                 quint32 firstMarker = WorkerCloseMarker, quint32 secondMarker = WorkerCloseMarker,
                                 int timeoutMs = 5000);

} // namespace quillmere::platform
