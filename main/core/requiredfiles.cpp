/*
 * Checks that the worker can be run from the program folder and words the warning if it cannot.
 * requiredFileNames is the one list that the check goes through.
 */
#include "main/core/requiredfiles.h"

#include "common/datafolder.h"
#include "common/handoff.h"
#include "common/translation.h"

#include <QFileInfo>

namespace quillmere {

QStringList requiredFileNames()
{
    return {QLatin1String(WorkerProgramName)};
}

QStringList missingRequiredFiles(const QString &programFolder)
{
    QStringList missing;
    for (const QString &name : requiredFileNames()) {
        // A file that cannot be run is as good as missing: the launch would fail silently.
        const QFileInfo file(withTrailingSlash(programFolder) + name);
        // Both tests are needed: a folder usually has its execute bit set and would pass the
        // second one alone.
        if (!file.isFile() || !file.isExecutable())
            missing << name;
    }
    return missing;
}

QString requiredFilesMessage(const QStringList &missing)
{
    // Nothing missing gives empty text.
    if (missing.isEmpty())
        return {};
    QString message = missing.size() == 1 ? translateText("A required file is missing:")
                                          : translateText("Required files are missing:");
    message += QStringLiteral("\n\n");
    // Each name ends its own line, so the single line feed after the loop is enough to leave a
    // blank line before the request.
    for (const QString &name : missing)
        message += name + QLatin1Char('\n');
    message += QLatin1Char('\n') + translateText("Please reinstall the software.");
    return message;
}

} // namespace quillmere
