#include "main/window/folderlistcommands.h"

#include "common/translation.h"
#include "main/folderlist/folderlistmodel.h"
#include "main/recognition/environmentfolders.h"
#include "main/window/mergelauncher.h"
#include "main/window/windowservices.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>

#include <algorithm>

namespace quillmere {

FolderListCommands::FolderListCommands(const WindowServices &services, FolderListModel &folderList,
                                       const JobFileWriter &jobFile, QTableView &view, QString &lastFolder,
                                       QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_folderList(folderList)
    , m_jobFile(jobFile)
    , m_view(view)
    , m_lastFolder(lastFolder)
    , m_subfolderAdder(folderList, this)
{
    // Whatever a subfolder add came to, also when it was stopped part-way, the job file
    // follows the list.
    connect(&m_subfolderAdder, &SubfolderAdder::finished, this, [this] { m_jobFile.write(); });
    connect(&m_subfolderAdder, &SubfolderAdder::busyChanged, this, &FolderListCommands::setBusyCursor);
    m_view.installEventFilter(this);
}

FolderListCommands::~FolderListCommands()
{
    // A recursive add still running ends with the window, without telling it so.
    setBusyCursor(false);
}

void FolderListCommands::setBusyCursor(bool busy)
{
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

QStringList FolderListCommands::pickFolders(const QString &title, const QString &acceptLabel, Selection selection)
{
    QStringList chosen = m_services.dialogs.pickFolders(&m_services.window, {title, acceptLabel, m_lastFolder,
                                                                             selection == Selection::Many});
    chosen.removeAll(QString());
    if (!chosen.isEmpty())
        m_lastFolder = chosen.constFirst();
    return chosen;
}

void FolderListCommands::addFolders()
{
    const QStringList chosen = pickFolders(translateText("Select folder:"), translateText("Select"), Selection::Many);
    m_folderList.addEntries(chosen);
    m_jobFile.write();
}

// The subfolder pickers keep their English title in every language.
void FolderListCommands::addSubfolders(SubfolderAdder::Depth depth)
{
    const QStringList chosen = pickFolders(QStringLiteral("Select folder:"), QStringLiteral("Select"), Selection::One);
    // A started add rewrites the job file when it has finished.
    if (chosen.isEmpty() || !startSubfolderAdd(chosen.constFirst(), depth))
        m_jobFile.write();
}

bool FolderListCommands::startSubfolderAdd(const QString &folder, SubfolderAdder::Depth depth)
{
    if (!m_subfolderAdder.add(folder, depth))
        return false;
    m_lastFolder = folder;
    return true;
}

void FolderListCommands::addEnvironmentFolderItems(QMenu &submenu, const EnvironmentFolders &variables)
{
    for (qsizetype k = 0; k < variables.count(); ++k) {
        QAction *action = submenu.addAction(variables.actionText(k));
        // Adding a variable's folder is not written to the job file (the next change or the
        // merge button writes it).
        connect(action, &QAction::triggered, this,
                [this, folder = variables.folderToAdd(k)] { m_folderList.addEntry(folder); });
    }
}

QList<int> FolderListCommands::selectedRows() const
{
    // Read from the selection's ranges: QItemSelectionModel::selectedRows() checks every row
    // against every range, which takes minutes for thousands of scattered rows. The list has
    // one column and selects whole rows, so every row a range covers is selected.
    QList<int> rows;
    for (const QItemSelectionRange &range : m_view.selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QStringList FolderListCommands::selectedEntries() const
{
    QStringList captions;
    for (int row : selectedRows())
        captions << m_folderList.entryAt(row);
    return captions;
}

void FolderListCommands::removeSelected()
{
    m_folderList.removeRowsAt(selectedRows());
    m_jobFile.write();
}

void FolderListCommands::removeAll()
{
    m_folderList.clear();
    m_jobFile.write();
}

void FolderListCommands::clear()
{
    m_folderList.clear();
}

bool FolderListCommands::handleKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete)
        return false;
    m_folderList.removeRowsAt(selectedRows());
    return true;
}

bool FolderListCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_view && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

} // namespace quillmere
