#pragma once

class QAction;
class QMainWindow;
class QMenu;

namespace quillmere {

// The main menu and the three pop-up menus of the main window, named as the handlers know them.
struct AppFormMenus {
    QMenu *File1 = nullptr;
    QAction *Clear1 = nullptr;
    QAction *Load1 = nullptr;
    QAction *SaveAs1 = nullptr;
    QAction *LoadOperationFile1 = nullptr;
    QAction *SaveOperationFile1 = nullptr;
    QAction *SaveOperationFileAs1 = nullptr;
    QAction *Exit1 = nullptr;

    QMenu *Settings1 = nullptr;
    QAction *AutoClosePopupAfterFinishing1 = nullptr;
    QAction *RE1 = nullptr; // Recognize Environment Variables
    QAction *RN1 = nullptr; // Recognize Network Drives
    QAction *SmallButtons1 = nullptr;
    QAction *StayonTop1 = nullptr;
    QAction *RememberSettings1 = nullptr;
    QAction *ResetToDefaults1 = nullptr;

    QMenu *Help1 = nullptr;
    QAction *OnlineHelp1 = nullptr;
    QAction *UpdateNotifications1 = nullptr;
    QAction *Language1 = nullptr;
    QAction *SendFeedback1 = nullptr;
    QAction *About1 = nullptr;

    QMenu *PopupMenu3 = nullptr; // the list's context menu
    QAction *Explore1 = nullptr; // "Open Folder Location..."
    QAction *CopyAll1 = nullptr;
    QAction *Paste2 = nullptr;
    QAction *DeleteSelected2 = nullptr;
    QAction *RemoveAll2 = nullptr;

    QMenu *PopupMenu6 = nullptr; // the Add drop-down
    QAction *AddFolders2 = nullptr;
    QAction *AddSubfolders2 = nullptr;
    QAction *AddRecursiveSubfolders2 = nullptr;
    QMenu *AddusingEnvironmentVariables1 = nullptr; // filled with one item per variable; no accelerators

    QMenu *PopupMenu5 = nullptr; // the Remove drop-down
    QAction *RemoveS2 = nullptr;
    QAction *RemoveA2 = nullptr;
};

// Builds the menus with translated captions, accelerators, shortcuts and icons. The main menu
// goes into the window's menu bar; the pop-up menus are owned by the window.
AppFormMenus buildAppFormMenus(QMainWindow *window);

// Gives the items of the menu (and of the menu bar's titles) accelerator letters anew,
// unique within the menu. Call after changing captions.
void assignAccelerators(QMenu *menu);

} // namespace quillmere
