#pragma once

#include "ui/popupguard.h"
#include "main/folderlist/subfolderadd.h"
#include "main/window/mainwindowparts.h"

#include <QObject>

class QKeyEvent;
class QMenu;
class QPoint;

namespace quillmere {

class JobFileWriter;
struct EnvironmentFolders;

// The folder list's own commands: the Add and Remove drop-downs, the folder pickers and the
// subfolder adds, the environment-variable submenu, removal, the Delete key and the context
// menu. The rows, the scans and the re-click guard are the folder-list library's.
class FolderListCommands final : public QObject
{
    Q_OBJECT

public:
    FolderListCommands(const MainWindowParts &parts, const JobFileWriter &jobFile,
                       PopupReclickGuard::TickSource popupTicks, QObject *parent);
    ~FolderListCommands() override;
    Q_DISABLE_COPY_MOVE(FolderListCommands)

    // One item per held variable in "Add using Environment Variables"; clicking it adds the folder.
    void addEnvironmentFolderItems(const EnvironmentFolders &variables);
    // The captions of the selected rows, in list order.
    QStringList selectedEntries() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showButtonMenu(QWidget *button, QMenu *menu);
    void showContextMenu(const QPoint &position);
    void onAddFoldersTriggered();
    void onAddSubfoldersTriggered(SubfolderAdder::Depth depth);
    void onRemoveSelectedTriggered();
    void onRemoveAllTriggered();
    void onClearTriggered();
    bool handleKey(QKeyEvent *event);
    QStringList pickFolders(const QString &title, const QString &acceptLabel, bool multiple);
    // Queues the subfolders of folder down to depth and remembers folder as the last one;
    // false when folder is blank. The job file is rewritten when the add has finished.
    bool addSubfolders(const QString &folder, SubfolderAdder::Depth depth);
    QList<int> selectedRows() const;
    void setBusyCursor(bool busy);

    MainWindowParts m_parts;
    const JobFileWriter &m_jobFile;
    PopupReclickGuard m_popupGuard;
    SubfolderAdder m_subfolderAdder; // one for the window's life: requests queue behind each other
    bool m_busyCursor = false;
};

} // namespace quillmere
