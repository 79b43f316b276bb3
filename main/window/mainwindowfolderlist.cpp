// The folder list's own commands: the Add and Remove drop-downs, the folder pickers and the
// subfolder adds, the environment-variable submenu, removal and the Delete key. The rows, the
// scans and the re-click guard are the folder-list library's; this only wires them to controls.
#include "main/window/mainwindow.h"

#include "common/translation.h"
#include "main/recognition/environmentfolders.h"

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

void MainWindow::setUpFolderList()
{
    // Whatever a subfolder add came to, also when it was stopped part-way, the job file
    // follows the list.
    connect(&m_subfolderAdder, &SubfolderAdder::finished, this, [this] { writeJobFile(); });
    connect(&m_subfolderAdder, &SubfolderAdder::busyChanged, this, &MainWindow::setBusyCursor);
    m_widgets.folderListView->installEventFilter(this);
}

void MainWindow::setBusyCursor(bool busy)
{
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void MainWindow::showButtonMenu(QWidget *button, QMenu *menu)
{
    if (!m_popupGuard.shouldShow(button, menu))
        return;
    // Qt runs a chosen item's handler inside exec(), after the menu has hidden; a picker opened
    // from the menu would otherwise count as part of the menu's time on screen, and a click on
    // the button right after the picker closed would be swallowed.
    const QMetaObject::Connection hidden = connect(menu, &QMenu::aboutToHide, this, [this, button, menu] {
        m_popupGuard.menuClosed(button, menu);
    });
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    disconnect(hidden);
}

void MainWindow::onAddClicked()
{
    showButtonMenu(m_widgets.addButton, m_menus.addMenu);
}

void MainWindow::onSmallAddClicked()
{
    showButtonMenu(m_widgets.smallAddButton, m_menus.addMenu);
}

void MainWindow::onRemoveClicked()
{
    showButtonMenu(m_widgets.removeButton, m_menus.removeMenu);
}

QStringList MainWindow::pickFolders(const QString &title, const QString &acceptLabel, bool multiple)
{
    StayOnTopSuspension suspended(*this);
    QStringList chosen = m_dialogs.pickFolders(this, {title, acceptLabel, m_lastFolder, multiple});
    chosen.removeAll(QString());
    if (!chosen.isEmpty())
        m_lastFolder = chosen.constFirst();
    return chosen;
}

void MainWindow::onAddFoldersTriggered()
{
    const QStringList chosen = pickFolders(TranslateText("Select folder:"), TranslateText("Select"), true);
    m_folderList.addEntries(chosen);
    writeJobFile();
}

// The subfolder pickers keep their English title in every language.
void MainWindow::onAddSubfoldersTriggered()
{
    const QStringList chosen = pickFolders(QStringLiteral("Select folder:"), QStringLiteral("Select"), false);
    // A started add rewrites the job file when it has finished.
    if (chosen.isEmpty() || !addSubfolders(chosen.constFirst(), SubfolderAdder::Depth::OneLevel))
        writeJobFile();
}

void MainWindow::onAddRecursiveSubfoldersTriggered()
{
    const QStringList chosen = pickFolders(QStringLiteral("Select folder:"), QStringLiteral("Select"), false);
    if (chosen.isEmpty() || !addSubfolders(chosen.constFirst(), SubfolderAdder::Depth::AllLevels))
        writeJobFile();
}

bool MainWindow::addSubfolders(const QString &folder, SubfolderAdder::Depth depth)
{
    if (!m_subfolderAdder.add(folder, depth))
        return false;
    m_lastFolder = folder;
    return true;
}

void MainWindow::addEnvironmentFolderItems(const EnvironmentFolders &variables)
{
    QMenu *submenu = m_menus.environmentVariablesMenu;
    for (qsizetype k = 0; k < variables.count(); ++k) {
        QAction *action = submenu->addAction(variables.actionText(k));
        // Adding a variable's folder is not written to the job file (the next change or the
        // merge button writes it).
        connect(action, &QAction::triggered, this, [this, folder = variables.folderToAdd(k)] { addEntry(folder); });
    }
}

QList<int> MainWindow::selectedRows() const
{
    // Read from the selection's ranges: QItemSelectionModel::selectedRows() checks every row
    // against every range, which takes minutes for thousands of scattered rows. The list has
    // one column and selects whole rows, so every row a range covers is selected.
    QList<int> rows;
    for (const QItemSelectionRange &range : m_widgets.folderListView->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QStringList MainWindow::selectedCaptions() const
{
    QStringList captions;
    for (int row : selectedRows())
        captions << m_folderList.entryAt(row);
    return captions;
}

void MainWindow::removeSelectedRows()
{
    m_folderList.removeRowsAt(selectedRows());
}

void MainWindow::onSmallRemoveSelectedClicked()
{
    onRemoveSelectedTriggered();
}

void MainWindow::onRemoveSelectedTriggered()
{
    removeSelectedRows();
    writeJobFile();
}

void MainWindow::onContextRemoveSelectedTriggered()
{
    onRemoveSelectedTriggered();
}

void MainWindow::onSmallRemoveAllClicked()
{
    onRemoveAllTriggered();
}

void MainWindow::onRemoveAllTriggered()
{
    m_folderList.clear();
    writeJobFile();
}

void MainWindow::onContextRemoveAllTriggered()
{
    onRemoveAllTriggered();
}

// Clear and the Delete key leave the job file as it is: the merge button writes it anyway.
void MainWindow::onClearTriggered()
{
    m_folderList.clear();
}

bool MainWindow::handleFolderListKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete)
        return false;
    removeSelectedRows();
    return true;
}

} // namespace quillmere
