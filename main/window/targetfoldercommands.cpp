#include "main/window/targetfoldercommands.h"

#include "common/settingsfile.h"
#include "common/translation.h"
#include "main/job/jobmodel.h"
#include "main/window/windowservices.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"

#include <QFileInfo>

namespace quillmere {

TargetFolderCommands::TargetFolderCommands(const WindowServices &services, JobModel &job, QString &lastFolder,
                                           QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_job(job)
    , m_lastFolder(lastFolder)
{
    connect(&m_job, &JobModel::targetChanged, this,
            [this](const QString &target) { m_services.settings.write(SettingKey::OutputFolder, target); });
}

// "Browse..." opens its picker with Stay on Top left as it is.
void TargetFolderCommands::browse()
{
    m_lastFolder = m_job.target();
    const QStringList chosen =
        m_services.plainDialogs.pickFolders(&m_services.window, {translateText("Select folder:"),
                                                                 translateText("Select"), m_lastFolder, false});
    if (chosen.isEmpty() || chosen.constFirst().isEmpty())
        return;
    m_lastFolder = chosen.constFirst();
    m_job.setTarget(m_lastFolder);
}

void TargetFolderCommands::openTarget()
{
    const QString target = m_job.target();
    // The file manager opens the target's parent with the target selected, so the user sees
    // where the merged folder lies as well as what it holds one click away.
    if (!target.isEmpty() && QFileInfo(target).isDir())
        m_services.shell.showInFileManager(target);
    else
        m_services.shell.beep();
}

} // namespace quillmere
