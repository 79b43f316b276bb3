/*
 * Builds web addresses from a host fixed at build time, unless the environment supplies another
 * one that passes the host[:port] check.
 */
#include "common/makerweb.h"

#include <QByteArray>
#include <QtGlobal>

namespace quillmere {

bool isPlainHostAndPort(const QString &text)
{
    // The 6 leaves room for a colon and five port digits.
    if (text.isEmpty() || text.size() > 253 + 6)
        return false;
    // Splitting at the first colon leaves a second one in the port, where toInt() fails on it.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString host = colon < 0 ? text : text.left(colon);
    if (host.isEmpty() || host.startsWith(QLatin1Char('.')) || host.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : host) {
        const bool allowed =
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-');
        if (!allowed)
            return false;
    }
    if (colon < 0)
        return true;
    const QString port = text.mid(colon + 1);
    bool ok = false;
    const int number = port.toInt(&ok);
    // toInt() would accept "+80", hence the separate sign test.
    return ok && number > 0 && number < 65536 && port.size() <= 5 && !port.startsWith(QLatin1Char('+'));
}

QString makerWebHost()
{
    QString overridden = qEnvironmentVariable("QUILLMERE_WEB_HOST");
    // An unset variable reads as empty, which the check rejects.
    if (isPlainHostAndPort(overridden))
        return overridden;
    return QStringLiteral(QUILLMERE_WEB_HOST);
}

QUrl makerAddress(const QString &scheme, const QString &path)
{
    return QUrl(scheme + QStringLiteral("://") + makerWebHost() + path);
}

} // namespace quillmere
