#pragma once

#include "main/window/mainwindowparts.h"

#include <QObject>

namespace quillmere {

class MergeLauncher;

// File > Preview... and the button beside the merge button: the job the merge button would hand
// to the worker, planned and shown in the preview dialog; nothing is written.
class PreviewCommand final : public QObject
{
    Q_OBJECT

public:
    PreviewCommand(const MainWindowParts &parts, const MergeLauncher &launcher, QObject *parent);
    Q_DISABLE_COPY_MOVE(PreviewCommand)

private:
    void onPreviewTriggered();

    MainWindowParts m_parts;
    const MergeLauncher &m_launcher;
};

} // namespace quillmere
