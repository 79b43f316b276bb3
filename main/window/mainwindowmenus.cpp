// The main window's menus. Captions are translated; accelerator letters are given per menu
// afterwards, so translations need not carry "&" markers of their own.
#include "main/window/mainwindowmenus.h"

#include "common/accelerators.h"
#include "common/translation.h"
#include "main/window/appicons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace quillmere {

namespace {

// Creates the window's actions and menus and gives their captions accelerator letters. Each
// builder fills its part of one MainWindowMenus, which is returned by value and holds plain
// pointers; the window, or a menu under it, owns the objects. Items and menu titles keep their
// translated caption in a "caption" property, and the accelerator pass reads it, marks a whole
// menu's captions together and writes the results as the visible texts. That pass has to follow
// the building, because it sees only the actions a menu already holds. Actions with shortcuts are
// finally added to the window as well.
QAction *item(QMenu *menu, const char *objectName, const char *caption, const QIcon &icon = QIcon())
{
    QAction *action = menu->addAction(icon, translateText(caption));
    action->setObjectName(QLatin1String(objectName));
    // The plain translated caption, kept apart from the text that carries the accelerator.
    action->setProperty("caption", translateText(caption));
    return action;
}

// The starting tick is set before the action is returned, so no handler can be connected yet and
// none is told of it.
QAction *checkItem(QMenu *menu, const char *objectName, const char *caption, bool checked = false)
{
    QAction *action = item(menu, objectName, caption);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

QMenu *menu(QWidget *owner, const char *objectName, const char *caption)
{
    auto *result = new QMenu(translateText(caption), owner);
    result->setObjectName(QLatin1String(objectName));
    // In a menu bar or a parent menu the title is shown by the menu's own action, so the caption
    // is kept on that action, where the accelerator pass looks for it.
    result->menuAction()->setProperty("caption", translateText(caption));
    return result;
}

void buildFileMenu(MainWindowMenus &m, QMainWindow *window)
{
    m.fileMenu = menu(window, "fileMenu", "File");
    m.clearAction = item(m.fileMenu, "clearAction", "Clear", appIcon("edit-clear", "page_white"));
    m.loadListAction = item(m.fileMenu, "loadListAction", "Load...", appIcon("document-open", "folder48"));
    // A standard key, so Qt supplies the platform's own binding for Open.
    m.loadListAction->setShortcut(QKeySequence::Open);
    m.saveListAsAction = item(m.fileMenu, "saveListAsAction", "Save As...", appIcon("document-save-as", "save48"));
    // The list is the document of this window, and Save As is the only way to save it.
    m.saveListAsAction->setShortcut(QKeySequence::Save);
    m.fileMenu->addSeparator();
    m.loadOperationFileAction = item(m.fileMenu, "loadOperationFileAction", "Load Operation File...");
    m.saveOperationFileAction = item(m.fileMenu, "saveOperationFileAction", "Save Operation File...");
    m.saveOperationFileAsAction = item(m.fileMenu, "saveOperationFileAsAction", "Save Operation File As...");
    m.fileMenu->addSeparator();
    m.previewAction = item(m.fileMenu, "previewAction", "Preview...");
    // Ctrl+P means Print everywhere else; F8 means nothing in either desktop's standard set.
    m.previewAction->setShortcut(QKeySequence(Qt::Key_F8));
    m.undoMergeAction = item(m.fileMenu, "undoMergeAction", "Undo a Merge...");
    m.fileMenu->addSeparator();
    m.exitAction = item(m.fileMenu, "exitAction", "Exit", appIcon("application-exit", "exit"));
    // Ctrl+W as the window has always had it, and Ctrl+Q where desktops put Quit.
    m.exitAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // Made directly rather than through item(), since it joins no menu. The window is its parent,
    // and the accelerator pass never sees it.
    m.mergeAction = new QAction(translateText("QUILLMERE INTO ONE"), window);
    m.mergeAction->setObjectName(QStringLiteral("mergeAction"));
}

void buildSettingsMenu(MainWindowMenus &m, QMainWindow *window)
{
    m.settingsMenu = menu(window, "settingsMenu", "Settings");
    m.autoCloseAction = checkItem(m.settingsMenu, "autoCloseAction", "Auto-Close Popup Window After Finishing");
    // This tick and the network drive one are read when the job file is written; they are not
    // among the option words built by launchOptions().
    m.recognizeEnvironmentVariablesAction =
        checkItem(m.settingsMenu, "recognizeEnvironmentVariablesAction", "Recognize Environment Variables");
    m.recognizeNetworkDrivesAction =
        checkItem(m.settingsMenu, "recognizeNetworkDrivesAction", "Recognize Network Drives");
    m.verifyAction = checkItem(m.settingsMenu, "verifyAction", "Verify Copied Files");
    // Starts ticked, as do Remember Settings and Update Notifications; the other check items start
    // clear.
    m.keepReplacedFilesAction =
        checkItem(m.settingsMenu, "keepReplacedFilesAction", "Keep Replaced Files in the Trash", true);
    m.smallButtonsAction = checkItem(m.settingsMenu, "smallButtonsAction", "Small Buttons");
    m.stayOnTopAction = checkItem(m.settingsMenu, "stayOnTopAction", "Stay on Top");
    m.settingsMenu->addSeparator();
    m.rememberSettingsAction = checkItem(m.settingsMenu, "rememberSettingsAction", "Remember Settings", true);
    m.resetToDefaultsAction = item(m.settingsMenu, "resetToDefaultsAction", "Reset to Defaults");
}

void buildHelpMenu(MainWindowMenus &m, QMainWindow *window)
{
    m.helpMenu = menu(window, "helpMenu", "Help");
    m.onlineHelpAction = item(m.helpMenu, "onlineHelpAction", "Online Help", appIcon("help-contents", "help"));
    m.onlineHelpAction->setShortcut(QKeySequence(Qt::Key_F1));
    m.helpMenu->addSeparator();
    m.updateNotificationsAction = checkItem(m.helpMenu, "updateNotificationsAction", "Update Notifications", true);
    m.updateNotificationsAction->setEnabled(false); // usable once the update check has ended
    m.helpMenu->addSeparator();
    m.languageAction = item(m.helpMenu, "languageAction", "Language...", appIcon("preferences-desktop-locale", "flag"));
    m.sendFeedbackAction =
        item(m.helpMenu, "sendFeedbackAction", "Send Feedback...", appIcon("mail-message-new", "feedback"));
    m.aboutAction = item(m.helpMenu, "aboutAction", "About...", appIcon("help-about", "about"));
}

void buildPopupMenus(MainWindowMenus &m, QMainWindow *window)
{
    m.listContextMenu = menu(window, "listContextMenu", "Folders");
    m.openFolderLocationAction = item(m.listContextMenu, "openFolderLocationAction", "Open Folder Location...");
    m.listContextMenu->addSeparator();
    m.copyAllAction = item(m.listContextMenu, "copyAllAction", "Copy All");
    m.pasteAction = item(m.listContextMenu, "pasteAction", "Paste");
    // The two remove actions are created here and so belong to the context menu. The Remove menu
    // below only refers to them, which means this menu has to be built first and must live as long
    // as that one is used.
    m.removeSelectedAction = item(m.listContextMenu, "removeSelectedAction", "Remove Selected");
    m.removeAllAction = item(m.listContextMenu, "removeAllAction", "Remove All");

    m.addMenu = menu(window, "addMenu", "Add");
    m.addFoldersAction = item(m.addMenu, "addFoldersAction", "Add Folders...");
    m.addSubfoldersAction = item(m.addMenu, "addSubfoldersAction", "Add Subfolders...");
    m.addRecursiveSubfoldersAction = item(m.addMenu, "addRecursiveSubfoldersAction", "Add Recursive Subfolders...");
    m.environmentVariablesMenu = menu(m.addMenu, "environmentVariablesMenu", "Add using Environment Variables");
    // Adding a submenu does not transfer ownership, hence the parent given when it was created.
    // Its title counts as an item of the Add menu and gets a letter there.
    m.addMenu->addMenu(m.environmentVariablesMenu);

    m.removeMenu = menu(window, "removeMenu", "Remove");
    m.removeMenu->addAction(m.removeSelectedAction);
    m.removeMenu->addAction(m.removeAllAction);
}

// Shortcuts must work while the pop-up menus are closed, so the window carries the actions too.
void addShortcutsToWindow(QMainWindow *window, const MainWindowMenus &m)
{
    // The five actions given a shortcut by the builders above. A new shortcut on a pop-up menu's
    // action needs a line here too.
    window->addAction(m.exitAction);
    window->addAction(m.loadListAction);
    window->addAction(m.saveListAsAction);
    window->addAction(m.previewAction);
    window->addAction(m.onlineHelpAction);
}

// Works on one menu's worth of actions at a time, since letters only have to differ among items
// shown together.
void assignAcceleratorsToActions(const QList<QAction *> &actions)
{
    QList<QAction *> items;
    QStringList captions;
    for (QAction *action : actions) {
        // Separators get no letter. Skipping them here keeps items and captions in step: in the
        // File menu the action at position 4, after the first separator, is entry 3 in both lists.
        if (action->isSeparator())
            continue;
        items << action;
        // The visible text may already carry a marker from an earlier pass, so the stored caption
        // is preferred. Whoever changes a caption must update the property as well, or the next
        // pass brings the old one back. Actions without the property fall back to their text.
        const QVariant caption = action->property("caption");
        captions << (caption.isValid() ? caption.toString() : action->text());
    }
    const QStringList marked = withAccelerators(captions);
    // Relies on one marked caption for each one passed in, in the same order.
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setText(marked[i]);
}

} // namespace

// Covers the menu's own items only; the items of a submenu need a call of their own.
void assignAccelerators(QMenu *menu)
{
    assignAcceleratorsToActions(menu->actions());
}

MainWindowMenus buildMainWindowMenus(QMainWindow *window)
{
    MainWindowMenus m;
    buildFileMenu(m, window);
    buildSettingsMenu(m, window);
    buildHelpMenu(m, window);
    buildPopupMenus(m, window);
    // QMainWindow creates the menu bar on first request, so none has to exist beforehand.
    QMenuBar *bar = window->menuBar();
    bar->addMenu(m.fileMenu);
    bar->addMenu(m.settingsMenu);
    bar->addMenu(m.helpMenu);
    // The bar's actions are the title actions of the three menus added above, so their letters are
    // unique among the titles.
    assignAcceleratorsToActions(bar->actions());
    // The environment variables menu is left out: it has no items yet, and its title is covered as
    // an item of the Add menu.
    for (QMenu *each : {m.fileMenu, m.settingsMenu, m.helpMenu, m.listContextMenu, m.addMenu, m.removeMenu})
        assignAccelerators(each);
    addShortcutsToWindow(window, m);
    return m;
}

} // namespace quillmere
