/*
 * Hands pages, folders and files to the desktop, and starts programs that run on by themselves. A
 * true result means the request was taken or the program started, not how it ended.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QProcess>

namespace quillmere::platform {

bool openWebPage(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(address);
}

bool openFolder(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool openFileWithDefaultViewer(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool startDetached(const QString &program, const QStringList &arguments, QString *errorText,
                   const QString &workingFolder)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // An empty folder leaves the program in this process's current one.
    process.setWorkingDirectory(workingFolder);
    // The program finds end of file on its input instead of sharing this process's.
    process.setStandardInputFile(QProcess::nullDevice());
    const bool started = process.startDetached();
    if (!started && errorText)
        *errorText = process.errorString();
    return started;
}

bool runScriptDetached(const QString &scriptPath, const QString &workingFolder)
{
    // The script is an argument of the shell, so it needs no execute permission.
    return QProcess::startDetached(QStringLiteral("/bin/sh"), {scriptPath}, workingFolder);
}

} // namespace quillmere::platform
