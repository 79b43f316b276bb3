/*
 * Gathers copy failures and words them, with system errors, as translated text for the log.
 */
#include "worker/engine/logtext.h"

#include "common/translation.h"
#include "platform/filecopy.h"
#include "platform/filesystem.h"

#include <QStringBuilder>

namespace quillmere::worker {

QString errorNumberText(int code)
{
    QString systemText = platform::systemErrorText(code);
    // The pair goes first: replacing the lone "\n" first would leave a stray "\r" behind.
    systemText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    systemText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return translateText("Error No:") % QLatin1Char(' ') % QString::number(code) % QStringLiteral(". ") % systemText;
}

void FileFailures::add(int error, const QByteArray &path)
{
    if (count++ == 0) {
        firstError = error;
        firstPath = path;
    }
}

QString fileFailureText(const FileFailures &failures)
{
    QString reason;
    // Codes that are no errno values must be caught before errorNumberText(), which would look
    // them up as system errors.
    if (failures.firstError == platform::NotARegularFile)
        reason = translateText("Not a regular file");
    else if (failures.firstError == LinkOfAnotherUser)
        reason = translateText("The target folder holds a link of another user");
    else
        reason = errorNumberText(failures.firstError);
    // A single arg() call fills all three places in one pass, so a path holding "%2" is not
    // substituted again.
    return translateText("%1 file(s) could not be copied: %2 (%3)")
        .arg(QString::number(failures.count), reason, platform::displayPath(failures.firstPath));
}

} // namespace quillmere::worker
