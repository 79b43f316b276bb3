#pragma once

#include <QString>
#include <QStringList>

namespace quillmere {

// The reply of the update endpoint and the rules of the update check, free of any I/O.

// Lines as the endpoint writes them: CR, LF and CR LF each end a line; a line end at the very
// end opens no further line, so "a\r\nb\r\n" is two lines and "" none.
QStringList replyLines(const QString &text);

// The text between "<tag>" and "</tag>" (tag in lower case) when the line begins and ends with
// them; empty otherwise. The line is compared as it is, neither trimmed nor lowered.
QString tagValue(const QString &line, const QString &tag);

// What the check takes from a reply. Valid: it does not begin with "ERROR" and its fourth line
// holds a result element of "0" or "1".
struct CheckReply {
    bool valid = false;
    QString version; // line 1, element "version"
    QString url;     // line 2, element "url"
};
CheckReply parseCheckReply(const QString &text);

// The version with every "." removed is a whole number that fits in 32 bits ("2.1" is 21).
bool isWholeVersionNumber(const QString &version);

// No more than this many checks with a valid reply are counted per day.
inline constexpr int DailyCheckLimit = 5;

// False when notifications are off (0) or today's checks are used up.
bool isCheckDue(int showUpdate, const QString &lastCheckDate, int lastCheckCount, const QString &today);

// The day count after a counted check: one more on the same date text, else 1.
int nextCheckCount(const QString &lastCheckDate, int lastCheckCount, const QString &today);

// The popup is due: a different, numeric version, notifications exactly on (1), and the check
// was not today's last counted one.
bool isUpdateAvailable(const QString &newVersion, const QString &appVersion, int showUpdate, int countAfterCheck);

// A download address the popup may open: http or https with a host. Anything else falls back to
// the maker's home page.
bool isWebAddress(const QString &address);

} // namespace quillmere
