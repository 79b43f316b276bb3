#pragma once

class QAction;
class QMainWindow;
class QMenu;

namespace quillmere {

// The main menu and the three pop-up menus of the main window. A command reached from several
// places (menus, buttons, shortcut) is one action that all of them trigger.
struct MainWindowMenus {
    QMenu *fileMenu = nullptr;
    QAction *clearAction = nullptr;
    QAction *loadListAction = nullptr;
    QAction *saveListAsAction = nullptr;
    QAction *loadOperationFileAction = nullptr;
    QAction *saveOperationFileAction = nullptr;
    QAction *saveOperationFileAsAction = nullptr;
    QAction *previewAction = nullptr;
    QAction *undoMergeAction = nullptr;
    QAction *exitAction = nullptr;
    // Not in a menu: the merge button is its button, and the command line triggers it.
    QAction *mergeAction = nullptr;

    QMenu *settingsMenu = nullptr;
    QAction *autoCloseAction = nullptr;
    QAction *recognizeEnvironmentVariablesAction = nullptr;
    QAction *recognizeNetworkDrivesAction = nullptr;
    QAction *verifyAction = nullptr;
    QAction *smallButtonsAction = nullptr;
    QAction *stayOnTopAction = nullptr;
    QAction *keepReplacedFilesAction = nullptr;
    QAction *rememberSettingsAction = nullptr;
    QAction *resetToDefaultsAction = nullptr;

    QMenu *helpMenu = nullptr;
    QAction *onlineHelpAction = nullptr;
    QAction *updateNotificationsAction = nullptr;
    QAction *languageAction = nullptr;
    QAction *sendFeedbackAction = nullptr;
    QAction *aboutAction = nullptr;

    QMenu *listContextMenu = nullptr;
    QAction *openFolderLocationAction = nullptr;
    QAction *copyAllAction = nullptr;
    QAction *pasteAction = nullptr;

    QMenu *addMenu = nullptr; // drops down under the Add buttons
    QAction *addFoldersAction = nullptr;
    QAction *addSubfoldersAction = nullptr;
    QAction *addRecursiveSubfoldersAction = nullptr;
    QMenu *environmentVariablesMenu = nullptr; // filled with one item per variable; no accelerators

    QMenu *removeMenu = nullptr;             // drops down under the Remove button
    QAction *removeSelectedAction = nullptr; // also in the list's context menu
    QAction *removeAllAction = nullptr;      // also in the list's context menu
};

// Builds the menus with translated captions, accelerators, shortcuts and icons. The main menu
// goes into the window's menu bar; the pop-up menus are owned by the window.
MainWindowMenus buildMainWindowMenus(QMainWindow *window);

// Gives the items of the menu (and of the menu bar's titles) accelerator letters anew,
// unique within the menu. Call after changing captions.
void assignAccelerators(QMenu *menu);

} // namespace quillmere
