/*
 * Writes the shell script that starts the program again after a pause.
 */
#include "main/core/restartscript.h"

#include <QFileDevice>
#include <QSaveFile>

namespace quillmere {

QString shellQuoted(const QString &text)
{
    QString quoted = text;
    // Nothing can be escaped inside single quotes, so each quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QStringList restartScriptLines(const QString &programPath)
{
    return {QStringLiteral("#!/bin/sh"), QStringLiteral("sleep 1"), shellQuoted(programPath)};
}

QString restartScriptPath(const QString &dataFolder)
{
    // Joined without a separator, so the folder must end in a slash.
    return dataFolder + QStringLiteral("start.sh");
}

platform::Status writeRestartScript(const QString &dataFolder, const QString &programPath)
{
    // A shell script wants plain LF line ends and no byte-order mark, unlike the job files.
    QSaveFile file(restartScriptPath(dataFolder));
    if (!file.open(QIODevice::WriteOnly))
        return platform::Failure{0, file.errorString()};
    file.write(restartScriptLines(programPath).join(QLatin1Char('\n')).toUtf8() + '\n');
    // Set before the commit, so the script is already executable when it appears under its final
    // name.
    file.setPermissions(file.permissions() | QFileDevice::ExeUser);
    // The commit also fails after an earlier write error, so this one test covers the write above.
    if (!file.commit())
        return platform::Failure{0, file.errorString()};
    return {};
}

} // namespace quillmere
