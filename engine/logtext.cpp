/*
 * Words copy failures for the log, each on one line: FileFailures gathers them, fileErrorText()
 * explains a code, and fileFailureText() joins count, first reason and first path.
 */
#include "engine/logtext.h"

#include "common/translation.h"
#include "platform/filesystem.h"
#include "platform/folder.h"

#include <QStringBuilder>

namespace quillmere::engine {

QString errorNumberText(int code)
{
    QString systemText = platform::systemErrorText(code);
    // Pairs are replaced before lone line feeds, or each would leave its carriage return in the
    // text.
    systemText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    systemText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return translateText("Error No:") % QLatin1Char(' ') % QString::number(code) % QStringLiteral(". ") % systemText;
}

void FileFailures::add(int error, const QByteArray &path)
{
    // The old count is tested, so only the first call records: after errors 13 and 28, count is 2
    // and firstError is 13.
    if (count++ == 0) {
        firstError = error;
        firstPath = path;
    }
}

QString fileErrorText(int code)
{
    if (code == platform::NotARegularFile)
        return translateText("Not a regular file");
    if (code == LinkOfAnotherUser)
        return translateText("The target folder holds a link of another user");
    if (code == platform::SourceLinkOfAnotherUser)
        return translateText("The source folder holds a link of another user");
    if (code == platform::ChangedWhileCopied)
        return translateText("The file changed while it was copied");
    if (code == platform::CopyMismatch)
        return translateText("The copy read back does not match the source");
    return errorNumberText(code);
}

QString fileFailureText(const FileFailures &failures)
{
    // One arg() call fills all three places at once, so a path that contains %1 is shown
    // unchanged.
    return translateText("%1 file(s) could not be copied: %2 (%3)")
        .arg(QString::number(failures.count), fileErrorText(failures.firstError),
             platform::displayPath(failures.firstPath));
}

} // namespace quillmere::engine
