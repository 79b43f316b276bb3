/*
 * Builds the web address of a product's help page.
 */
#include "main/core/onlinehelp.h"

#include "common/makerweb.h"

namespace quillmere {

QString helpBaseAddress()
{
    return makerAddress(QStringLiteral("https"), QStringLiteral("/help/")).toString();
}

QUrl onlineHelpAddress(const QString &helpBase, const QString &productName)
{
    QString page = productName;
    // Works character by character, so "My Tool 2" becomes "my-tool-2" and two blanks in a row
    // become two hyphens; letters such as "Ä" keep their case.
    for (QChar &c : page) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
        else if (c == QLatin1Char(' '))
            c = QLatin1Char('-');
    }
    return QUrl(helpBase + page + QLatin1Char('/'));
}

} // namespace quillmere
