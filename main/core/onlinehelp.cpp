#include "main/core/onlinehelp.h"

namespace quillmere {

QString helpBaseAddress()
{
    return QStringLiteral(QUILLMERE_HELP_BASE_URL);
}

QUrl onlineHelpAddress(const QString &helpBase, const QString &productName)
{
    QString page = productName;
    for (QChar &c : page) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
        else if (c == QLatin1Char(' '))
            c = QLatin1Char('-');
    }
    return QUrl(helpBase + page + QLatin1Char('/'));
}

} // namespace quillmere
