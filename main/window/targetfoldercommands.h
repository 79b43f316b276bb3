#pragma once

#include <QObject>

namespace quillmere {

class JobModel;
struct WindowServices;

// The target folder row: "Browse..." and the button that shows the target in the file manager.
// The target is written to settings.ini whenever it changes.
class TargetFolderCommands final : public QObject
{
    Q_OBJECT

public:
    // lastFolder: where the next folder picker starts, shared with the list's pickers.
    TargetFolderCommands(const WindowServices &services, JobModel &job, QString &lastFolder, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TargetFolderCommands)

    void browse();
    void openTarget();

private:
    const WindowServices &m_services;
    JobModel &m_job;
    QString &m_lastFolder;
};

} // namespace quillmere
