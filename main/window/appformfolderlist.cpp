// The folder list's own commands: the Add and Remove drop-downs, the folder pickers and the
// subfolder adds, the environment-variable submenu, removal and the Delete key. The rows, the
// scans and the re-click guard are the folder-list library's; this only wires them to controls.
#include "main/window/appform.h"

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

void TAppForm::setUpFolderList()
{
    // Whatever a subfolder add came to, also when it was stopped part-way, the job file
    // follows the list.
    connect(&m_subfolderAdder, &SubfolderAdder::finished, this, [this] { MergeTxtKaydet(); });
    connect(&m_subfolderAdder, &SubfolderAdder::busyChanged, this, &TAppForm::setBusyCursor);
    m_widgets.ListView1->installEventFilter(this);
}

void TAppForm::setBusyCursor(bool busy)
{
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void TAppForm::ShowButtonMenu(QWidget *button, QMenu *menu)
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

void TAppForm::Button21Click()
{
    ShowButtonMenu(m_widgets.Button21, m_menus.PopupMenu6);
}

void TAppForm::Button25Click()
{
    ShowButtonMenu(m_widgets.Button25, m_menus.PopupMenu6);
}

void TAppForm::Button22Click()
{
    ShowButtonMenu(m_widgets.Button22, m_menus.PopupMenu5);
}

QStringList TAppForm::pickFolders(const QString &title, const QString &acceptLabel, bool multiple)
{
    StayOnTopSuspension suspended(*this);
    QStringList chosen = m_dialogs.pickFolders(this, {title, acceptLabel, m_lastFolder, multiple});
    chosen.removeAll(QString());
    if (!chosen.isEmpty())
        m_lastFolder = chosen.constFirst();
    return chosen;
}

void TAppForm::AddFolders2Click()
{
    const QStringList chosen = pickFolders(translateText("Select folder:"), translateText("Select"), true);
    m_folderList.ekleAll(chosen);
    MergeTxtKaydet();
}

// The subfolder pickers keep their English title in every language.
void TAppForm::AddSubfolders2Click()
{
    const QStringList chosen = pickFolders(QStringLiteral("Select folder:"), QStringLiteral("Select"), false);
    // A started add rewrites the job file when it has finished.
    if (chosen.isEmpty() || !AltKlasorlerEkle2(chosen.constFirst()))
        MergeTxtKaydet();
}

void TAppForm::AddRecursiveSubfolders2Click()
{
    const QStringList chosen = pickFolders(QStringLiteral("Select folder:"), QStringLiteral("Select"), false);
    if (chosen.isEmpty() || !IciceAltKlasorlerEkle2(chosen.constFirst()))
        MergeTxtKaydet();
}

bool TAppForm::AltKlasorlerEkle2(const QString &klasor)
{
    return addSubfolders(klasor, SubfolderAdder::Depth::Immediate);
}

bool TAppForm::IciceAltKlasorlerEkle2(const QString &klasor)
{
    return addSubfolders(klasor, SubfolderAdder::Depth::Recursive);
}

bool TAppForm::addSubfolders(const QString &klasor, SubfolderAdder::Depth depth)
{
    if (!m_subfolderAdder.add(klasor, depth))
        return false;
    m_lastFolder = klasor;
    return true;
}

void TAppForm::AddEnvironmentVariables(const EnvironmentFolders &variables)
{
    QMenu *submenu = m_menus.AddusingEnvironmentVariables1;
    for (qsizetype k = 0; k < variables.count(); ++k) {
        QAction *action = submenu->addAction(variables.actionText(k));
        // Adding a variable's folder is not written to the job file (the next change or the
        // merge button writes it).
        connect(action, &QAction::triggered, this, [this, folder = variables.folderToAdd(k)] { Ekle(folder); });
    }
}

QList<int> TAppForm::selectedRows() const
{
    // Read from the selection's ranges: QItemSelectionModel::selectedRows() checks every row
    // against every range, which takes minutes for thousands of scattered rows. The list has
    // one column and selects whole rows, so every row a range covers is selected.
    QList<int> rows;
    for (const QItemSelectionRange &range : m_widgets.ListView1->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QStringList TAppForm::selectedCaptions() const
{
    QStringList captions;
    for (int row : selectedRows())
        captions << m_folderList.entryAt(row);
    return captions;
}

void TAppForm::removeSelectedRows()
{
    m_folderList.removeRowsAt(selectedRows());
}

void TAppForm::Button26Click()
{
    RemoveS2Click();
}

void TAppForm::RemoveS2Click()
{
    removeSelectedRows();
    MergeTxtKaydet();
}

void TAppForm::DeleteSelected2Click()
{
    RemoveS2Click();
}

void TAppForm::ButtonRemoveAll2Click()
{
    RemoveA2Click();
}

void TAppForm::RemoveA2Click()
{
    m_folderList.clear();
    MergeTxtKaydet();
}

void TAppForm::RemoveAll2Click()
{
    RemoveA2Click();
}

// Clear and the Delete key leave the job file as it is: the merge button writes it anyway.
void TAppForm::Clear1Click()
{
    m_folderList.clear();
}

bool TAppForm::ListView1KeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete)
        return false;
    removeSelectedRows();
    return true;
}

} // namespace quillmere
