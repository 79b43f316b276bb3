/*
 * Passes each Shell request straight to the platform layer or to QApplication and adds no checks
 * or state, so results and error texts are whatever those calls give.
 */
#include "ui/desktopshell.h"

#include "common/handoff.h"
#include "platform/closerequest.h"
#include "platform/filemanager.h"
#include "platform/shell.h"

#include <QApplication>

namespace quillmere {

bool DesktopShell::openWebPage(const QUrl &address)
{
    return platform::openWebPage(address);
}

void DesktopShell::showInFileManager(const QString &path)
{
    platform::showItemInFileManager(path);
}

bool DesktopShell::openFileWithDefaultViewer(const QString &path)
{
    return platform::openFileWithDefaultViewer(path);
}

// The default for workingFolder is declared on Shell alone: a caller holding a DesktopShell
// directly has to name the folder.
bool DesktopShell::startProgram(const QString &program, const QStringList &arguments, QString *errorText,
                                const QString &workingFolder)
{
    return platform::startDetached(program, arguments, errorText, workingFolder);
}

bool DesktopShell::runRestartScript(const QString &scriptPath, const QString &workingFolder)
{
    return platform::runScriptDetached(scriptPath, workingFolder);
}

void DesktopShell::closeOpenWorkers()
{
    platform::sendCloseRequestToAllWorkers(QLatin1String(CloseRequestSocketPrefix));
}

void DesktopShell::beep()
{
    QApplication::beep();
}

void DesktopShell::endApplication()
{
    // quit() returns to its caller, so code after it still runs; the loop can only leave once
    // control is back in it.
    QApplication::quit();
}

} // namespace quillmere
