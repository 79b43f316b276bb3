#include "main/window/previewcommand.h"

#include "main/preview/previewdialog.h"
#include "ui/dialogs.h"
#include "main/window/mergelauncher.h"

#include <QAction>
#include <QPushButton>

namespace quillmere {

PreviewCommand::PreviewCommand(const MainWindowParts &parts, const MergeLauncher &launcher, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_launcher(launcher)
{
    connect(m_parts.widgets.previewButton, &QPushButton::clicked, m_parts.menus.previewAction, &QAction::trigger);
    connect(m_parts.menus.previewAction, &QAction::triggered, this, &PreviewCommand::onPreviewTriggered);
}

void PreviewCommand::onPreviewTriggered()
{
    const std::optional<PreparedLaunch> launch = m_launcher.prepare();
    if (!launch)
        return;
    const WindowServices &services = m_parts.services;
    PreviewDialog dialog(launch->options, launch->job, services.plainDialogs, &services.window);
    services.dialogs.runModal(dialog);
}

} // namespace quillmere
