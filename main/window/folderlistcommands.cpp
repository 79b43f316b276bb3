#include "main/window/folderlistcommands.h"

#include "common/translation.h"
#include "main/folderlist/folderlistmodel.h"
#include "main/recognition/environmentfolders.h"
#include "ui/dialogs.h"
#include "main/window/mergelauncher.h"

#include <QAction>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace quillmere {

FolderListCommands::FolderListCommands(const MainWindowParts &parts, const JobFileWriter &jobFile,
                                       PopupReclickGuard::TickSource popupTicks, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_jobFile(jobFile)
    , m_popupGuard(popupTicks ? std::move(popupTicks) : PopupReclickGuard::TickSource(systemTickCount))
    , m_subfolderAdder(parts.folderList, this)
{
    const MainWindowWidgets &w = m_parts.widgets;
    const MainWindowMenus &m = m_parts.menus;
    connect(w.addButton, &QPushButton::clicked, this,
            [this] { showButtonMenu(m_parts.widgets.addButton, m_parts.menus.addMenu); });
    connect(w.smallAddButton, &QToolButton::clicked, this,
            [this] { showButtonMenu(m_parts.widgets.smallAddButton, m_parts.menus.addMenu); });
    connect(w.removeButton, &QPushButton::clicked, this,
            [this] { showButtonMenu(m_parts.widgets.removeButton, m_parts.menus.removeMenu); });
    connect(w.smallRemoveSelectedButton, &QToolButton::clicked, m.removeSelectedAction, &QAction::trigger);
    connect(w.smallRemoveAllButton, &QToolButton::clicked, m.removeAllAction, &QAction::trigger);
    connect(m.addFoldersAction, &QAction::triggered, this, &FolderListCommands::onAddFoldersTriggered);
    connect(m.addSubfoldersAction, &QAction::triggered, this,
            [this] { onAddSubfoldersTriggered(SubfolderAdder::Depth::OneLevel); });
    connect(m.addRecursiveSubfoldersAction, &QAction::triggered, this,
            [this] { onAddSubfoldersTriggered(SubfolderAdder::Depth::AllLevels); });
    connect(m.removeSelectedAction, &QAction::triggered, this, &FolderListCommands::onRemoveSelectedTriggered);
    connect(m.removeAllAction, &QAction::triggered, this, &FolderListCommands::onRemoveAllTriggered);
    connect(m.clearAction, &QAction::triggered, this, &FolderListCommands::onClearTriggered);
    connect(w.folderListView, &QTableView::customContextMenuRequested, this, &FolderListCommands::showContextMenu);
    // Whatever a subfolder add came to, also when it was stopped part-way, the job file
    // follows the list.
    connect(&m_subfolderAdder, &SubfolderAdder::finished, this, [this] { m_jobFile.write(); });
    connect(&m_subfolderAdder, &SubfolderAdder::busyChanged, this, &FolderListCommands::setBusyCursor);
    w.folderListView->installEventFilter(this);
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

// Drops the menu under the button unless the click is the one that just closed it.
void FolderListCommands::showButtonMenu(QWidget *button, QMenu *menu)
{
    if (!m_popupGuard.shouldShow(button, menu))
        return;
    // Qt runs a chosen item's handler inside exec(), after the menu has hidden; a picker opened
    // from the menu would otherwise count as part of the menu's time on screen, and a click on
    // the button right after the picker closed would be swallowed.
    const QMetaObject::Connection hidden =
        connect(menu, &QMenu::aboutToHide, this, [this, button, menu] { m_popupGuard.menuClosed(button, menu); });
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    disconnect(hidden);
}

void FolderListCommands::showContextMenu(const QPoint &position)
{
    m_parts.menus.listContextMenu->popup(m_parts.widgets.folderListView->viewport()->mapToGlobal(position));
}

QStringList FolderListCommands::pickFolders(const QString &title, const QString &acceptLabel, bool multiple)
{
    const WindowServices &services = m_parts.services;
    QString &lastFolder = m_parts.state.lastFolder;
    QStringList chosen = services.dialogs.pickFolders(&services.window, {title, acceptLabel, lastFolder, multiple});
    chosen.removeAll(QString());
    if (!chosen.isEmpty())
        lastFolder = chosen.constFirst();
    return chosen;
}

void FolderListCommands::onAddFoldersTriggered()
{
    const QStringList chosen = pickFolders(translateText("Select folder:"), translateText("Select"), true);
    m_parts.folderList.addEntries(chosen);
    m_jobFile.write();
}

// The subfolder pickers keep their English title in every language.
void FolderListCommands::onAddSubfoldersTriggered(SubfolderAdder::Depth depth)
{
    const QStringList chosen = pickFolders(QStringLiteral("Select folder:"), QStringLiteral("Select"), false);
    // A started add rewrites the job file when it has finished.
    if (chosen.isEmpty() || !addSubfolders(chosen.constFirst(), depth))
        m_jobFile.write();
}

bool FolderListCommands::addSubfolders(const QString &folder, SubfolderAdder::Depth depth)
{
    if (!m_subfolderAdder.add(folder, depth))
        return false;
    m_parts.state.lastFolder = folder;
    return true;
}

void FolderListCommands::addEnvironmentFolderItems(const EnvironmentFolders &variables)
{
    QMenu *submenu = m_parts.menus.environmentVariablesMenu;
    for (qsizetype k = 0; k < variables.count(); ++k) {
        QAction *action = submenu->addAction(variables.actionText(k));
        // Adding a variable's folder is not written to the job file (the next change or the
        // merge button writes it).
        connect(action, &QAction::triggered, this,
                [this, folder = variables.folderToAdd(k)] { m_parts.folderList.addEntry(folder); });
    }
}

QList<int> FolderListCommands::selectedRows() const
{
    // Read from the selection's ranges: QItemSelectionModel::selectedRows() checks every row
    // against every range, which takes minutes for thousands of scattered rows. The list has
    // one column and selects whole rows, so every row a range covers is selected.
    QList<int> rows;
    for (const QItemSelectionRange &range : m_parts.widgets.folderListView->selectionModel()->selection()) {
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
        captions << m_parts.folderList.entryAt(row);
    return captions;
}

void FolderListCommands::onRemoveSelectedTriggered()
{
    m_parts.folderList.removeRowsAt(selectedRows());
    m_jobFile.write();
}

void FolderListCommands::onRemoveAllTriggered()
{
    m_parts.folderList.clear();
    m_jobFile.write();
}

// Clear and the Delete key leave the job file as it is: the merge button writes it anyway.
void FolderListCommands::onClearTriggered()
{
    m_parts.folderList.clear();
}

bool FolderListCommands::handleKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete)
        return false;
    m_parts.folderList.removeRowsAt(selectedRows());
    return true;
}

bool FolderListCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parts.widgets.folderListView && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

} // namespace quillmere
