#pragma once

#include "main/folderlist/subfolderadd.h"

#include <QObject>

class QKeyEvent;
class QMenu;
class QTableView;

namespace quillmere {

class FolderListModel;
class JobFileWriter;
struct EnvironmentFolders;
struct WindowServices;

// The folder list's own commands: the folder pickers and the subfolder adds, the
// environment-variable submenu, removal and the Delete key. The rows and the scans are the
// folder-list library's.
class FolderListCommands final : public QObject
{
    Q_OBJECT

public:
    // lastFolder: where the next folder picker starts, shared with "Browse...".
    FolderListCommands(const WindowServices &services, FolderListModel &folderList, const JobFileWriter &jobFile,
                       QTableView &view, QString &lastFolder, QObject *parent = nullptr);
    ~FolderListCommands() override;
    Q_DISABLE_COPY_MOVE(FolderListCommands)

    void addFolders();
    void addSubfolders(SubfolderAdder::Depth depth);
    void removeSelected();
    void removeAll();
    // Clear and the Delete key leave the job file as it is: the merge writes it anyway.
    void clear();
    // One item per held variable in the submenu; clicking it adds the folder.
    void addEnvironmentFolderItems(QMenu &submenu, const EnvironmentFolders &variables);
    // The captions of the selected rows, in list order.
    QStringList selectedEntries() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    enum class Selection { One, Many };
    QStringList pickFolders(const QString &title, const QString &acceptLabel, Selection selection);
    // Queues the subfolders of folder down to depth and remembers folder as the last one;
    // false when folder is blank. The job file is rewritten when the add has finished.
    bool startSubfolderAdd(const QString &folder, SubfolderAdder::Depth depth);
    QList<int> selectedRows() const;
    void setBusyCursor(bool busy);

    const WindowServices &m_services;
    FolderListModel &m_folderList;
    const JobFileWriter &m_jobFile;
    QTableView &m_view;
    QString &m_lastFolder;
    SubfolderAdder m_subfolderAdder; // one for the window's life: requests queue behind each other
    bool m_busyCursor = false;
};

} // namespace quillmere
