#pragma once

// A plain HTTP/1.1 server on 127.0.0.1 for the web endpoints: it records every request and
// answers each path from a table (or stays silent). A TLS handshake sent to it is counted and
// the connection dropped, which is how an https attempt against it fails.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace quillmere {

struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case, in arrival order
    QByteArray body;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &each : headers) {
            if (each.first == name)
                return each.second;
        }
        return {};
    }
    // The form fields in their order, names and values decoded.
    QList<QPair<QString, QString>> fields() const
    {
        QList<QPair<QString, QString>> result;
        for (const QByteArray &pair : body.split('&')) {
            const qsizetype equals = pair.indexOf('=');
            result.append({QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals))),
                           QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1)))});
        }
        return result;
    }
};

struct Answer {
    QByteArray bytes;    // written as they are: status line, headers, body
    bool silent = false; // read the request, never answer
    bool drip = false;   // after the bytes, one more byte every 50 ms, never ending

    static Answer text(const QByteArray &body, const QByteArray &status = "200 OK")
    {
        return {"HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
    }
    // A body without a length, ended by closing the connection.
    static Answer unsized(const QByteArray &body)
    {
        return {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body};
    }
    static Answer redirect(const QByteArray &location)
    {
        return {"HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK"};
    }
    static Answer none() { return {{}, true}; }
    static Answer dripping() { return {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n", false, true}; }
};

class TestServer final
{
public:
    TestServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    Q_DISABLE_COPY_MOVE(TestServer)

    bool isListening() const { return m_server.isListening(); }
    // host:port, as QUILLMERE_WEB_HOST takes it.
    QByteArray hostAndPort() const { return "127.0.0.1:" + QByteArray::number(m_server.serverPort()); }

    // What a path answers; unknown paths answer 404.
    void answer(const QByteArray &path, const Answer &answer) { m_answers[path] = answer; }

    QList<RecordedRequest> requests;
    int tlsAttempts = 0;

private:
    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->startsWith('\x16')) { // a TLS ClientHello
                ++tlsAttempts;
                buffer->clear();
                socket->abort();
                return;
            }
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            RecordedRequest request;
            const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                const QByteArray name = lines[i].left(colon).trimmed().toLower();
                const QByteArray value = lines[i].mid(colon + 1).trimmed();
                request.headers.append({name, value});
                if (name == "content-length")
                    length = value.toLongLong();
            }
            if (buffer->size() < headerEnd + 4 + length)
                return;
            request.body = buffer->mid(headerEnd + 4, length);
            buffer->clear();
            requests.append(request);
            const Answer reply = m_answers.value(request.path, Answer::text("missing", "404 Not Found"));
            if (reply.silent)
                return;
            socket->write(reply.bytes);
            if (!reply.drip) {
                socket->disconnectFromHost();
                return;
            }
            auto *timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            timer->start(50);
        });
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
};

} // namespace quillmere
