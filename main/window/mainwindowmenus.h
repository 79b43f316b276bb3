#pragma once

class QAction;
class QMainWindow;
class QMenu;

namespace quillmere {

// The main menu and the three pop-up menus of the main window, named as the handlers know them.
struct MainWindowMenus {
    QMenu *fileMenu = nullptr;
    QAction *clearAction = nullptr;
    QAction *loadListAction = nullptr;
    QAction *saveListAsAction = nullptr;
    QAction *loadOperationFileAction = nullptr;
    QAction *saveOperationFileAction = nullptr;
    QAction *saveOperationFileAsAction = nullptr;
    QAction *exitAction = nullptr;

    QMenu *settingsMenu = nullptr;
    QAction *autoCloseAction = nullptr;
    QAction *recognizeEnvironmentVariablesAction = nullptr; // Recognize Environment Variables
    QAction *recognizeNetworkDrivesAction = nullptr; // Recognize Network Drives
    QAction *smallButtonsAction = nullptr;
    QAction *stayOnTopAction = nullptr;
    QAction *rememberSettingsAction = nullptr;
    QAction *resetToDefaultsAction = nullptr;

    QMenu *helpMenu = nullptr;
    QAction *onlineHelpAction = nullptr;
    QAction *updateNotificationsAction = nullptr;
    QAction *languageAction = nullptr;
    QAction *sendFeedbackAction = nullptr;
    QAction *aboutAction = nullptr;

    QMenu *listContextMenu = nullptr; // the list's context menu
    QAction *openFolderLocationAction = nullptr; // "Open Folder Location..."
    QAction *copyAllAction = nullptr;
    QAction *pasteAction = nullptr;
    QAction *contextRemoveSelectedAction = nullptr;
    QAction *contextRemoveAllAction = nullptr;

    QMenu *addMenu = nullptr; // the Add drop-down
    QAction *addFoldersAction = nullptr;
    QAction *addSubfoldersAction = nullptr;
    QAction *addRecursiveSubfoldersAction = nullptr;
    QMenu *environmentVariablesMenu = nullptr; // filled with one item per variable; no accelerators

    QMenu *removeMenu = nullptr; // the Remove drop-down
    QAction *removeSelectedAction = nullptr;
    QAction *removeAllAction = nullptr;
};

// Builds the menus with translated captions, accelerators, shortcuts and icons. The main menu
// goes into the window's menu bar; the pop-up menus are owned by the window.
MainWindowMenus buildMainWindowMenus(QMainWindow *window);

// Gives the items of the menu (and of the menu bar's titles) accelerator letters anew,
// unique within the menu. Call after changing captions.
void assignAccelerators(QMenu *menu);

} // namespace quillmere
