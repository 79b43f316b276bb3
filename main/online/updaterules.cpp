/*
 * Reads the endpoint's reply and decides when a check runs, how it is counted and whether it leads
 * to a popup. Values are picked from fixed lines of the reply, and a valid reply may still hold an
 * empty version or address; the later rules turn those down. Dates are compared as text for
 * equality only, so a differing text counts as a new day.
 */
#include "main/online/updaterules.h"

#include "common/textfile.h"

#include <QUrl>

namespace quillmere {

QStringList replyLines(const QString &text)
{
    // The reply's lines end like a text file's: CR, LF or CR LF.
    return splitLines(text);
}

QString tagValue(const QString &line, const QString &tag)
{
    if (line.isEmpty() || tag.isEmpty())
        return {};
    const QString name = tag.toLower();
    const QString opening = QLatin1Char('<') + name + QLatin1Char('>');
    const QString closing = QStringLiteral("</") + name + QLatin1Char('>');
    // The length test keeps the middle part from having a negative size. For "url" the tags take 5
    // + 6 = 11 characters; a line of just those gives an empty value, the same as a missing tag.
    if (line.size() < opening.size() + closing.size() || !line.startsWith(opening) || !line.endsWith(closing))
        return {};
    return line.mid(opening.size(), line.size() - opening.size() - closing.size());
}

CheckReply parseCheckReply(const QString &text)
{
    CheckReply reply;
    if (text.startsWith(QLatin1String("ERROR")))
        return reply;
    const QStringList lines = replyLines(text);
    if (lines.size() < 4)
        return reply;
    // The result stands on the fourth line; the third is not looked at.
    const QString result = tagValue(lines.at(3), QStringLiteral("result"));
    if (result != QLatin1String("0") && result != QLatin1String("1"))
        return reply;
    reply.valid = true;
    reply.version = tagValue(lines.at(0), QStringLiteral("version"));
    reply.url = tagValue(lines.at(1), QStringLiteral("url"));
    return reply;
}

bool isWholeVersionNumber(const QString &version)
{
    QString digits = version;
    digits.remove(QLatin1Char('.'));
    qsizetype first = 0;
    // One leading sign is passed over; a sign with nothing after it fails the size test below.
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        first = 1;
    if (digits.size() <= first)
        return false;
    // toInt() would put up with surrounding spaces, so digits are checked one by one first.
    for (qsizetype i = first; i < digits.size(); ++i) {
        if (digits.at(i) < QLatin1Char('0') || digits.at(i) > QLatin1Char('9'))
            return false;
    }
    bool fits = false;
    // Only the range is left to test: 2147483647 fits, 2147483648 does not.
    digits.toInt(&fits, 10);
    return fits;
}

bool isCheckDue(int showUpdate, const QString &lastCheckDate, int lastCheckCount, const QString &today)
{
    if (showUpdate == 0)
        return false;
    // A full count from another date does not block the check.
    return !(lastCheckDate == today && lastCheckCount >= DailyCheckLimit);
}

int nextCheckCount(const QString &lastCheckDate, int lastCheckCount, const QString &today)
{
    return lastCheckDate == today ? lastCheckCount + 1 : 1;
}

bool isUpdateAvailable(const QString &newVersion, const QString &appVersion, int showUpdate, int countAfterCheck)
{
    // Versions are compared as text and only for being different, not for which is higher. With
    // four checks counted today, the next makes the count 5, and 5 < 5 suppresses the popup.
    return newVersion != appVersion && isWholeVersionNumber(newVersion) && showUpdate == 1 &&
           countAfterCheck < DailyCheckLimit;
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace quillmere
