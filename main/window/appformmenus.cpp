// The main window's menus. Captions are translated; accelerator letters are given per menu
// afterwards, so translations need not carry "&" markers of their own.
#include "main/window/appformmenus.h"

#include "common/translation.h"
#include "main/core/accelerators.h"
#include "main/window/appicons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace quillmere {

namespace {

// Builds the File, Settings and Help menus and three pop-up menus, and returns pointers to them
// and their actions in an AppFormMenus; the window owns them through Qt's parent chain. The
// helpers store each translated caption a second time in the "caption" property. The accelerator
// pass reads that copy and overwrites the visible text, so it can run repeatedly without piling up
// markers, but a renamed item needs its property changed as well. The menus must be complete
// before accelerators are assigned, and handlers are connected elsewhere.
QAction *item(QMenu *menu, const char *objectName, const char *caption, const QIcon &icon = QIcon())
{
    QAction *action = menu->addAction(icon, translateText(caption));
    action->setObjectName(QLatin1String(objectName));
    // The plain translated caption, kept apart from the text that carries the accelerator.
    action->setProperty("caption", translateText(caption));
    return action;
}

// The check mark given here is the starting state, set before any handler can be connected. On a
// click Qt flips the mark first and then emits triggered, so handlers read isChecked as the new
// state.
QAction *checkItem(QMenu *menu, const char *objectName, const char *caption, bool checked = false)
{
    QAction *action = item(menu, objectName, caption);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// The caption is stored on menuAction, the action that stands for the menu in a menu bar or parent
// menu, because the accelerator pass sees menu titles only as actions. Setting that action's text
// also changes the menu's title.
QMenu *menu(QWidget *owner, const char *objectName, const char *caption)
{
    auto *result = new QMenu(translateText(caption), owner);
    result->setObjectName(QLatin1String(objectName));
    result->menuAction()->setProperty("caption", translateText(caption));
    return result;
}

void buildFileMenu(AppFormMenus &m, QMainWindow *window)
{
    m.File1 = menu(window, "File1", "File");
    m.Clear1 = item(m.File1, "Clear1", "Clear", appIcon("edit-clear", "page_white"));
    m.Load1 = item(m.File1, "Load1", "Load...", appIcon("document-open", "folder48"));
    m.SaveAs1 = item(m.File1, "SaveAs1", "Save As...", appIcon("document-save-as", "save48"));
    m.File1->addSeparator();
    m.LoadOperationFile1 = item(m.File1, "LoadOperationFile1", "Load Operation File...");
    m.SaveOperationFile1 = item(m.File1, "SaveOperationFile1", "Save Operation File...");
    m.SaveOperationFileAs1 = item(m.File1, "SaveOperationFileAs1", "Save Operation File As...");
    m.File1->addSeparator();
    m.Exit1 = item(m.File1, "Exit1", "Exit", appIcon("application-exit", "exit"));
    m.Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
}

void buildSettingsMenu(AppFormMenus &m, QMainWindow *window)
{
    m.Settings1 = menu(window, "Settings1", "Settings");
    m.AutoClosePopupAfterFinishing1 =
        checkItem(m.Settings1, "AutoClosePopupAfterFinishing1", "Auto-Close Popup Window After Finishing");
    m.RE1 = checkItem(m.Settings1, "RE1", "Recognize Environment Variables");
    m.RN1 = checkItem(m.Settings1, "RN1", "Recognize Network Drives");
    m.SmallButtons1 = checkItem(m.Settings1, "SmallButtons1", "Small Buttons");
    m.StayonTop1 = checkItem(m.Settings1, "StayonTop1", "Stay on Top");
    m.Settings1->addSeparator();
    // The only item of this menu that starts checked.
    m.RememberSettings1 = checkItem(m.Settings1, "RememberSettings1", "Remember Settings", true);
    m.ResetToDefaults1 = item(m.Settings1, "ResetToDefaults1", "Reset to Defaults");
}

void buildHelpMenu(AppFormMenus &m, QMainWindow *window)
{
    m.Help1 = menu(window, "Help1", "Help");
    m.OnlineHelp1 = item(m.Help1, "OnlineHelp1", "Online Help", appIcon("help-contents", "help"));
    m.OnlineHelp1->setShortcut(QKeySequence(Qt::Key_F1));
    m.Help1->addSeparator();
    m.UpdateNotifications1 = checkItem(m.Help1, "UpdateNotifications1", "Update Notifications", true);
    m.UpdateNotifications1->setEnabled(false); // usable once the update check has ended
    m.Help1->addSeparator();
    m.Language1 = item(m.Help1, "Language1", "Language...", appIcon("preferences-desktop-locale", "flag"));
    m.SendFeedback1 = item(m.Help1, "SendFeedback1", "Send Feedback...", appIcon("mail-message-new", "feedback"));
    m.About1 = item(m.Help1, "About1", "About...", appIcon("help-about", "about"));
}

// Some commands exist here twice as separate actions: DeleteSelected2 and RemoveS2 both read
// "Remove Selected", RemoveAll2 and RemoveA2 both "Remove All". Enabling, disabling or renaming
// one leaves its twin as it was.
void buildPopupMenus(AppFormMenus &m, QMainWindow *window)
{
    m.PopupMenu3 = menu(window, "PopupMenu3", "Folders");
    m.Explore1 = item(m.PopupMenu3, "Explore1", "Open Folder Location...");
    m.PopupMenu3->addSeparator();
    m.CopyAll1 = item(m.PopupMenu3, "CopyAll1", "Copy All");
    m.Paste2 = item(m.PopupMenu3, "Paste2", "Paste");
    m.DeleteSelected2 = item(m.PopupMenu3, "DeleteSelected2", "Remove Selected");
    m.RemoveAll2 = item(m.PopupMenu3, "RemoveAll2", "Remove All");

    m.PopupMenu6 = menu(window, "PopupMenu6", "Add");
    m.AddFolders2 = item(m.PopupMenu6, "AddFolders2", "Add Folders...");
    m.AddSubfolders2 = item(m.PopupMenu6, "AddSubfolders2", "Add Subfolders...");
    m.AddRecursiveSubfolders2 = item(m.PopupMenu6, "AddRecursiveSubfolders2", "Add Recursive Subfolders...");
    // Parented to PopupMenu6 because addMenu does not take ownership. It is empty at this point;
    // only its title gets an accelerator, as an entry of PopupMenu6.
    m.AddusingEnvironmentVariables1 =
        menu(m.PopupMenu6, "AddusingEnvironmentVariables1", "Add using Environment Variables");
    m.PopupMenu6->addMenu(m.AddusingEnvironmentVariables1);

    m.PopupMenu5 = menu(window, "PopupMenu5", "Remove");
    m.RemoveS2 = item(m.PopupMenu5, "RemoveS2", "Remove Selected");
    m.RemoveA2 = item(m.PopupMenu5, "RemoveA2", "Remove All");
}

// Shortcuts must work while the pop-up menus are closed, so the window carries the actions too.
void addShortcutsToWindow(QMainWindow *window, const AppFormMenus &m)
{
    // The actions still belong to their menus; the window merely refers to them. These are the two
    // actions given a shortcut in this file, so a further shortcut needs a line here too.
    window->addAction(m.Exit1);
    window->addAction(m.OnlineHelp1);
}

// Gathers the captions of one menu or menu bar, has them marked in a single call so that letters
// can be told apart across the whole list, and writes the results back as the visible texts.
void assignAcceleratorsToActions(const QList<QAction *> &actions)
{
    QList<QAction *> items;
    QStringList captions;
    for (QAction *action : actions) {
        // Skipping separators makes positions differ from those in the menu, hence the separate
        // items list. The Settings menu has 8 actions but 7 captions: Remember Settings is
        // actions[6], yet its text comes from marked[5].
        if (action->isSeparator())
            continue;
        items << action;
        // An action created without the helpers has no such property, so its current text is used
        // instead.
        const QVariant caption = action->property("caption");
        captions << (caption.isValid() ? caption.toString() : action->text());
    }
    const QStringList marked = withAccelerators(captions);
    // Relies on withAccelerators returning one text per caption in the same order.
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setText(marked[i]);
}

} // namespace

// Covers this menu's own entries. A submenu counts only through its title; its items keep their
// texts.
void assignAccelerators(QMenu *menu)
{
    assignAcceleratorsToActions(menu->actions());
}

AppFormMenus buildAppFormMenus(QMainWindow *window)
{
    AppFormMenus m;
    buildFileMenu(m, window);
    buildSettingsMenu(m, window);
    buildHelpMenu(m, window);
    buildPopupMenus(m, window);
    // QMainWindow creates an empty menu bar on the first call if it has none.
    QMenuBar *bar = window->menuBar();
    bar->addMenu(m.File1);
    bar->addMenu(m.Settings1);
    bar->addMenu(m.Help1);
    // Runs after the three addMenu calls, since only titles already in the bar are listed. Titles
    // are marked as a group of their own, apart from the items inside the menus.
    assignAcceleratorsToActions(bar->actions());
    for (QMenu *each : {m.File1, m.Settings1, m.Help1, m.PopupMenu3, m.PopupMenu6, m.PopupMenu5})
        assignAccelerators(each);
    addShortcutsToWindow(window, m);
    return m;
}

} // namespace quillmere
