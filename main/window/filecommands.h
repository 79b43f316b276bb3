#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QDropEvent;

namespace quillmere {

class JobFileWriter;
class JobModel;
class ProgramEnd;
struct WindowServices;

// The File menu and the list's file commands: list files, operation files, the clipboard, drops
// on the list, "Open Folder Location...", the command line and Exit. Reading, writing and parsing
// are the files library's; this asks the person, shows what went wrong and keeps merge.txt in
// step.
class FileCommands final : public QObject
{
    Q_OBJECT

public:
    FileCommands(const WindowServices &services, JobModel &job, const JobFileWriter &jobFile, QAction &mergeAction,
                 ProgramEnd &programEnd, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FileCommands)

    void loadList();
    void saveListAs();
    void loadOperationFile();
    void saveOperationFile();
    void saveOperationFileAs();
    void copyAll();
    void paste();
    // Shows each folder selected in the file manager; a beep when there is none.
    void openFolderLocations(const QStringList &folders);
    void exit();

    // Takes drops of folders (and list files) on this widget: the list's viewport.
    void acceptDrops(QWidget &dropTarget);
    // Loads the path given on the command line into the emptied list and triggers the merge
    // action; shows why when the path cannot be read. arguments: without the program name.
    void runCommandLine(const QStringList &arguments);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool onDragOver(QDropEvent *event);
    bool onDrop(QDropEvent *event);
    void writeOperationFile(const QString &path);

    const WindowServices &m_services;
    JobModel &m_job;
    const JobFileWriter &m_jobFile;
    QAction &m_mergeAction;
    ProgramEnd &m_programEnd;
    QPointer<QWidget> m_dropTarget;
    QString m_operationFileName;
};

} // namespace quillmere
