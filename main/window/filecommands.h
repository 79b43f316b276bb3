#pragma once

#include "main/files/fileresult.h"
#include "main/files/operationfile.h"
#include "main/window/mainwindowparts.h"

#include <QObject>

class QDropEvent;

namespace quillmere {

class FolderListCommands;
class JobFileWriter;

// List files, operation files, the clipboard, drops on the list, "Open Folder Location..." and
// the command line. Reading, writing and parsing are the files library's; this asks the person,
// shows what went wrong and keeps merge.txt in step.
class FileCommands final : public QObject
{
    Q_OBJECT

public:
    FileCommands(const MainWindowParts &parts, const JobFileWriter &jobFile, const FolderListCommands &folderList,
                 QObject *parent);
    Q_DISABLE_COPY_MOVE(FileCommands)

    // Loads the path given on the command line into the emptied list and presses the merge
    // button; shows why when the path cannot be read. arguments: without the program name.
    void runCommandLine(const QStringList &arguments);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onLoadListTriggered();
    void onSaveListAsTriggered();
    void onLoadOperationFileTriggered();
    void onSaveOperationFileTriggered();
    void onSaveOperationFileAsTriggered();
    void onCopyAllTriggered();
    void onPasteTriggered();
    void onOpenFolderLocationTriggered();
    bool onDragOver(QDropEvent *event);
    bool onDrop(QDropEvent *event);
    // The window's job as an operation file stores it, and the reverse (through the controls'
    // own handlers, so dependent controls follow).
    OperationJob currentJob() const;
    void applyOperationJob(const OperationJob &job);
    void saveOperationFile(const QString &path);

    MainWindowParts m_parts;
    const JobFileWriter &m_jobFile;
    const FolderListCommands &m_folderListCommands;
    QString m_operationFileName;
};

} // namespace quillmere
