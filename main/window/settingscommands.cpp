/*
 * Stores single options and carries out the reset, whose steps run in a fixed order: confirm, stop
 * placement tracking, delete settings.ini and the job file, start a new instance, end this one.
 * Any answer but Yes, or a failed deletion, breaks off the sequence and leaves the program
 * running. Tracking has to stay off from before the deletion until the program ends, because a
 * resize in between would create settings.ini anew.
 */
#include "main/window/settingscommands.h"

#include "common/datafolder.h"
#include "common/jobfile.h"
#include "common/translation.h"
#include "main/core/restartscript.h"
#include "main/window/windowlog.h"
#include "main/window/windowplacement.h"
#include "main/window/windowservices.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QFile>

namespace quillmere {

SettingsCommands::SettingsCommands(const WindowServices &services, WindowPlacement &placement, ProgramEnd &programEnd,
                                   QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_placement(placement)
    , m_programEnd(programEnd)
{
}

void SettingsCommands::writeFlag(SettingKey key, bool on) const
{
    m_services.settings.writeFlag(key, on);
}

void SettingsCommands::resetToDefaults()
{
    const DialogButton answer =
        m_services.dialogs.showMessage(&m_services.window, {translateText("Restart Application?"),
                                                            MessageKind::Confirmation,
                                                            {DialogButton::Yes, DialogButton::No},
                                                            translateText("Confirmation"),
                                                            {translateText("Yes"), translateText("No")}});
    if (answer != DialogButton::Yes)
        return;
    m_placement.setTracking(false);
    if (!removeSettingsAndJobFile()) {
        // The program goes on after a failed deletion, so size changes have to be stored again.
        m_placement.setTracking(true);
        return;
    }
    // A placement write still queued from an earlier resize can run out here; it finds tracking
    // off and stores nothing.
    QCoreApplication::processEvents();
    restart();
}

bool SettingsCommands::removeSettingsAndJobFile()
{
    for (const QString &path : {m_services.settings.path(), jobFilePath(m_services.dataFolder)}) {
        QFile file(path);
        // A file that does not exist counts as removed, so a reset without a job file still
        // succeeds.
        if (file.exists() && !file.remove()) {
            // Restarting would bring back every setting as it was, as if the reset had worked.
            m_services.warn(problemMessage("The file could not be deleted:", path, file.errorString()));
            return false;
        }
    }
    return true;
}

// The script is run only once it has been written, and the direct start steps in when either step
// fails. Both ways lead to the end of this instance.
void SettingsCommands::restart()
{
    const WindowServices &services = m_services;
    const QString programPath = withTrailingSlash(services.programFolder) + QStringLiteral("quillmere");
    qCDebug(lcMainWindow) << "restarting" << programPath;
    // Without a script (unwritable data folder) start the program directly: the new instance
    // then may overlap this one for a moment, which does no harm.
    if (!writeRestartScript(services.dataFolder, programPath) ||
        !services.shell.runRestartScript(restartScriptPath(services.dataFolder), services.dataFolder))
        services.shell.startProgram(programPath, {}, nullptr);
    m_programEnd.end();
}

} // namespace quillmere
