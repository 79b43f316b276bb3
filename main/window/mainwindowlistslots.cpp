// Where the folder list's buttons, menu items, keys and drops meet the window. What they do
// lies in mainwindowfolderlist.cpp (adding and removing rows) and mainwindowfiles.cpp (list files,
// operation files, clipboard, drops); the Help windows are features of their own and fill
// their handlers below when they are added.
#include "main/window/mainwindow.h"

#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace quillmere {

// Wires the buttons and menu actions to their handlers and routes the list's key and drag events.
// Clicks and menu picks arrive through connections made once here; keys and drags come through the
// event filter, which passes them to handlers and leaves everything else to the base class. The
// widgets and menus must be built before the connections are made, since their pointers are used
// directly. A second call would connect everything twice and run each handler twice per click.
// Several button handlers only forward to the handler of the matching menu command, so both ways
// in do the same work.
void MainWindow::connectListSlots()
{
    const MainWindowWidgets &w = m_widgets;
    const MainWindowMenus &m = m_menus;
    connect(w.addButton, &QPushButton::clicked, this, &MainWindow::onAddClicked);
    connect(w.removeButton, &QPushButton::clicked, this, &MainWindow::onRemoveClicked);
    connect(w.loadButton, &QPushButton::clicked, this, &MainWindow::onLoadClicked);
    connect(w.saveButton, &QPushButton::clicked, this, &MainWindow::onSaveClicked);
    connect(w.smallAddButton, &QToolButton::clicked, this, &MainWindow::onSmallAddClicked);
    connect(w.smallRemoveSelectedButton, &QToolButton::clicked, this, &MainWindow::onSmallRemoveSelectedClicked);
    connect(w.smallRemoveAllButton, &QToolButton::clicked, this, &MainWindow::onSmallRemoveAllClicked);
    connect(w.smallLoadButton, &QToolButton::clicked, this, &MainWindow::onSmallLoadClicked);
    connect(w.smallSaveAsButton, &QToolButton::clicked, this, &MainWindow::onSmallSaveAsClicked);
    connect(m.addFoldersAction, &QAction::triggered, this, &MainWindow::onAddFoldersTriggered);
    connect(m.addSubfoldersAction, &QAction::triggered, this, &MainWindow::onAddSubfoldersTriggered);
    connect(m.addRecursiveSubfoldersAction, &QAction::triggered, this, &MainWindow::onAddRecursiveSubfoldersTriggered);
    connect(m.removeSelectedAction, &QAction::triggered, this, &MainWindow::onRemoveSelectedTriggered);
    connect(m.removeAllAction, &QAction::triggered, this, &MainWindow::onRemoveAllTriggered);
    connect(m.contextRemoveSelectedAction, &QAction::triggered, this, &MainWindow::onContextRemoveSelectedTriggered);
    connect(m.contextRemoveAllAction, &QAction::triggered, this, &MainWindow::onContextRemoveAllTriggered);
    connect(m.clearAction, &QAction::triggered, this, &MainWindow::onClearTriggered);
    // One connection serves the menu item and its keyboard shortcut, since the shortcut triggers
    // this same action.
    connect(m.loadListAction, &QAction::triggered, this, &MainWindow::onLoadListTriggered);
    connect(m.saveListAsAction, &QAction::triggered, this, &MainWindow::onSaveListAsTriggered);
    connect(m.loadOperationFileAction, &QAction::triggered, this, &MainWindow::onLoadOperationFileTriggered);
    connect(m.saveOperationFileAction, &QAction::triggered, this, &MainWindow::onSaveOperationFileTriggered);
    connect(m.saveOperationFileAsAction, &QAction::triggered, this, &MainWindow::onSaveOperationFileAsTriggered);
    connect(m.copyAllAction, &QAction::triggered, this, &MainWindow::onCopyAllTriggered);
    connect(m.pasteAction, &QAction::triggered, this, &MainWindow::onPasteTriggered);
    connect(m.openFolderLocationAction, &QAction::triggered, this, &MainWindow::onOpenFolderLocationTriggered);
    connect(m.languageAction, &QAction::triggered, this, &MainWindow::openLanguageChooser);
    connect(m.sendFeedbackAction, &QAction::triggered, this, &MainWindow::openFeedbackSender);
    connect(m.aboutAction, &QAction::triggered, this, &MainWindow::openAboutWindow);
    // Unlike toggled, triggered stays silent when code calls setChecked(), so setting the tick
    // from code does not reach this handler.
    connect(m.updateNotificationsAction, &QAction::triggered, this, &MainWindow::switchUpdateNotifications);
    setUpFolderList();
    setUpFileDrop();
}

// The list's keys reach the view itself; drags reach its viewport.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    QTableView *list = m_widgets.folderListView;
    // The handler's result decides the key's fate: true ends its processing here, false lets the
    // view handle it as usual.
    if (list && watched == list && event->type() == QEvent::KeyPress)
        return handleFolderListKey(static_cast<QKeyEvent *>(event));
    if (list && watched == list->viewport()) {
        // Qt's drag enter and drag move events both derive from the drop event, so one cast fits
        // all three cases. Other viewport events, such as painting and the mouse, must fall
        // through to the base class.
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return listDragOver(static_cast<QDropEvent *>(event));
        case QEvent::Drop:
            return listDrop(static_cast<QDropEvent *>(event));
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The Load and Save buttons of both sizes are the File menu's "Load..." and "Save As...".
void MainWindow::onLoadClicked()
{
    // Calls the handler directly instead of triggering the action, so the button works
    // independently of whether the menu item is enabled.
    onLoadListTriggered();
}

void MainWindow::onSaveClicked()
{
    onSaveListAsTriggered();
}

void MainWindow::onSmallLoadClicked()
{
    onLoadListTriggered();
}

void MainWindow::onSmallSaveAsClicked()
{
    onSaveListAsTriggered();
}

// Help windows: language chooser, feedback, about, update notifications.
void MainWindow::openLanguageChooser() {}
void MainWindow::openFeedbackSender() {}
void MainWindow::openAboutWindow() {}
void MainWindow::switchUpdateNotifications() {}

} // namespace quillmere
