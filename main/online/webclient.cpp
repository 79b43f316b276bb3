/*
 * Sends a form as one blocking HTTP POST and returns the reply text, or nothing on failure.
 * postForm checks the address, builds the request and hands the reply to a ReplyWaiter, whose
 * nested event loop runs until the reply finishes or a limit calls fail(). Manager, reply and
 * waiter live only within that call, so posts share no state. postToMaker makes up to two such
 * calls in turn, so it can block for twice as long as one.
 */
#include "main/online/webclient.h"

#include "common/makerweb.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

namespace quillmere {

namespace {

// How often a waiting post looks whether its thread was asked to stop.
constexpr int InterruptionPollMs = 50;

bool isWebScheme(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

QNetworkRequest formPostRequest(const QUrl &address)
{
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // HTTP/2 has no "Connection" header; one short request gains nothing from it anyway.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (address.toString().toLower().startsWith(QLatin1String("https://")))
        request.setRawHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    return request;
}

namespace {

// Collects the body of one reply within its two time limits and the size cap.
class ReplyWaiter final
{
public:
    ReplyWaiter(QNetworkReply *reply, int timeoutMs)
        : m_reply(reply)
    {
        m_deadline.setSingleShot(true);
        // Every connection has the loop as its context, so none outlives the waiter.
        QObject::connect(&m_deadline, &QTimer::timeout, &m_loop, [this] { fail(); });
        // The reply's own time limit starts once the request is out.
        QObject::connect(reply, &QNetworkReply::requestSent, &m_loop,
                         [this, timeoutMs] { m_deadline.start(timeoutMs); });
        // An announced length over the cap ends the post before the body is read. A reply without
        // that header passes here and is measured in take() as it arrives.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_loop, [this] {
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > MaxReplyBytes)
                fail();
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &m_loop, [this] { take(); });
        QObject::connect(reply, &QNetworkReply::finished, &m_loop, &QEventLoop::quit);
        QObject::connect(&m_interruption, &QTimer::timeout, &m_loop, [this] {
            if (QThread::currentThread()->isInterruptionRequested())
                fail();
        });
        // This run covers connecting and sending; requestSent restarts the same timer. With 5000
        // ms a post may therefore last nearly 10 seconds.
        m_deadline.start(timeoutMs);
        m_interruption.start(InterruptionPollMs);
    }
    Q_DISABLE_COPY_MOVE(ReplyWaiter)

    std::optional<QString> wait()
    {
        // A reply that is already finished may have no finished signal left to end the loop, so
        // the loop is entered only while one is still to come.
        if (!m_reply->isFinished())
            m_loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_deadline.stop();
        m_interruption.stop();
        if (m_failed)
            return std::nullopt;
        // Picks up bytes not yet read when the loop ended. This can pass the cap too, which is why
        // m_failed is tested again below.
        take();
        // Without an HTTP status the attribute converts to 0 and is refused like any other value
        // outside 200 to 299; so is a 302, since redirects are not followed.
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_failed || m_reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
            return std::nullopt;
        return QString::fromUtf8(m_body);
    }

private:
    void take()
    {
        if (m_failed)
            return;
        m_body += m_reply->readAll();
        // A body of exactly 1048576 bytes is kept; one byte more fails.
        if (m_body.size() > MaxReplyBytes)
            fail();
    }

    void fail()
    {
        if (m_failed)
            return;
        // The flag is set before abort(), because abort() emits finished at once and slots may run
        // inside it; take() and fail() then return at their first test.
        m_failed = true;
        m_body.clear();
        if (!m_reply->isFinished())
            m_reply->abort(); // emits finished, which ends the loop
        m_loop.quit();
    }

    QNetworkReply *m_reply;
    QEventLoop m_loop;
    QTimer m_deadline;
    QTimer m_interruption;
    QByteArray m_body;
    bool m_failed = false;
};

} // namespace

QByteArray encodeFormFields(const FormFields &fields)
{
    QByteArray bytes;
    for (const FormField &field : fields) {
        // Every pair adds at least "=", so the buffer is empty only before the first field. The
        // fields "a b" = "1&2" and "c" = "" become "a%20b=1%262&c=".
        if (!bytes.isEmpty())
            bytes += '&';
        bytes += field.name.toUtf8().toPercentEncoding() + '=' + field.value.toUtf8().toPercentEncoding();
    }
    return bytes;
}

std::optional<QString> postForm(const QUrl &address, const FormFields &fields, int timeoutMs)
{
    if (!address.isValid() || !isWebScheme(address) || address.host().isEmpty())
        return std::nullopt;
    if (QThread::currentThread()->isInterruptionRequested())
        return std::nullopt;
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.post(formPostRequest(address), encodeFormFields(fields));
    std::optional<QString> body;
    {
        // The inner scope destroys the waiter, and with its loop all the connections, before the
        // reply they read from is deleted.
        ReplyWaiter waiter(reply, timeoutMs);
        body = waiter.wait();
    }
    delete reply;
    return body;
}

MakerPostResult postToMaker(const QString &path, const FormFields &fields, int timeoutMs)
{
    MakerPostResult result;
    result.reply = postForm(makerAddress(QStringLiteral("https"), path), fields, timeoutMs);
    if (result.reply)
        return result;
    // An interrupted thread arrives here as well; the second postForm then returns at its own
    // interruption test without sending.
    result.httpsFailed = true;
    result.reply = postForm(makerAddress(QStringLiteral("http"), path), fields, timeoutMs);
    return result;
}

} // namespace quillmere
