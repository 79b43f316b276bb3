/*
 * Has the launcher prepare the merge job and, if that yields one, shows it in a modal preview
 * dialog over the main window.
 */
#include "main/window/previewcommand.h"

#include "main/preview/previewdialog.h"
#include "main/window/mergelauncher.h"
#include "main/window/windowservices.h"
#include "ui/dialogs.h"

namespace quillmere {

PreviewCommand::PreviewCommand(const WindowServices &services, const MergeLauncher &launcher, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_launcher(launcher)
{
}

void PreviewCommand::preview()
{
    const std::optional<PreparedLaunch> launch = m_launcher.prepare();
    if (!launch)
        return;
    PreviewDialog dialog(launch->options, launch->job, m_services.plainDialogs, &m_services.window);
    // Run through dialogs, not plainDialogs, so Stay on Top is suspended until the preview closes.
    m_services.dialogs.runModal(dialog);
}

} // namespace quillmere
