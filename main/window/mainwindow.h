#pragma once

#include "common/identity.h"
#include "common/settingsfile.h"
#include "main/core/jobfile.h"
#include "main/core/launchoptions.h"
#include "main/files/fileresult.h"
#include "main/files/operationfile.h"
#include "main/folderlist/folderlistmodel.h"
#include "main/folderlist/popupguard.h"
#include "main/folderlist/subfolderadd.h"
#include "main/window/mainwindowmenus.h"
#include "main/window/mainwindowwidgets.h"
#include "main/shell/dialogs.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QDropEvent;
class QKeyEvent;
class QMenu;
class QRadioButton;

namespace quillmere {

class Shell;
class MainWindow;
struct EnvironmentFolders;

// What the main window is built from. Empty folders mean "as the running program finds them".
struct MainWindowContext {
    QString programFolder;  // where the program and merge lie; empty: the executable's folder
    QString dataFolder;     // empty: resolved from the program folder (own folder or per-user)
    QString configBase;     // the per-user base folder; empty: $XDG_CONFIG_HOME or ~/.config
    QString desktopFolder;  // the target folder's default; empty: the user's Desktop
    // The path recognitions applied to the job file; empty functions pass lines unchanged.
    JobFileRecognitions recognitions;
    // Run in order as the last step of creating the window (environment-variable submenu,
    // drop target, update-check timer, ...).
    std::vector<std::function<void(MainWindow &)>> startupHooks;
    // Run once by m_commandLineTimer, half a second after the window was created (the command line).
    std::function<void(MainWindow &)> commandLineHandler;
    // The millisecond tick counter of the drop-down buttons' re-click guard; empty: the system's.
    PopupReclickGuard::TickSource popupTicks;
};

class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(MainWindowContext context, Dialogs &dialogs, Shell &shell, QWidget *parent = nullptr);
    ~MainWindow() override;
    Q_DISABLE_COPY_MOVE(MainWindow)

    // The parts other features of the window build on.
    const ProgramIdentity &identity() const { return m_identity; }
    const QString &dataFolder() const { return m_dataFolder; }
    const QString &programFolder() const { return m_context.programFolder; }
    SettingsFile &settings() { return *m_settings; }
    FolderListModel &folderList() { return m_folderList; }
    const MainWindowWidgets &widgets() const { return m_widgets; }
    const MainWindowMenus &menus() const { return m_menus; }
    Dialogs &dialogs() { return m_dialogs; }
    Shell &shell() { return m_shell; }

    const QString &lastFolder() const { return m_lastFolder; }
    void setLastFolder(const QString &folder) { m_lastFolder = folder; }
    // Set by an operation file that asks for no warnings; nothing clears it.
    bool noWarning() const { return m_noWarning; }
    void setNoWarning(bool on) { m_noWarning = on; }
    bool placementTracking() const { return m_placementTracking; }

    // The choices the launch hands to the worker, as the controls show them.
    LaunchOptions launchOptions() const;

    // Adds one entry to the folder list (see FolderListModel::addEntry). Does not rewrite merge.txt.
    bool addEntry(const QString &entry);
    // Writes merge.txt from the target field and the list; false (and a message) when it fails.
    bool writeJobFile();
    void setTargetFolder(const QString &folder);

    // Folder list: the drop-downs, the subfolder adds and the environment-variable submenu.
    // Drops the menu under the button unless the click is the one that just closed it.
    void showButtonMenu(QWidget *button, QMenu *menu);
    // Queue the subfolders of folder down to depth for addEntry and set lastFolder; false when
    // folder is blank. The job file is rewritten when the add has finished.
    bool addSubfolders(const QString &folder, SubfolderAdder::Depth depth);
    SubfolderAdder &subfolderAdder() { return m_subfolderAdder; }
    // One item per held variable in "Add using Environment Variables"; clicking it adds the folder.
    void addEnvironmentFolderItems(const EnvironmentFolders &variables);

    // List files, operation files and the command line. The loads return the reason on failure;
    // the handlers show it.
    FileResult loadListFile(const QString &path);
    FileResult loadOperationFile(const QString &path);
    const QString &operationFileName() const { return m_operationFileName; }
    // The window's job as an operation file stores it, and the reverse (through the controls'
    // own handlers, so dependent controls follow).
    OperationJob currentJob() const;
    void applyOperationJob(const OperationJob &job);
    // Loads the path given on the command line into the emptied list and presses the merge
    // button; shows why when the path cannot be read. arguments: without the program name.
    void runCommandLine(const QStringList &arguments);

    DialogButton showMessage(const QString &message, MessageKind kind, const QList<DialogButton> &buttons,
                                 const QString &title, const QStringList &captions);
    // The translated "Warning" dialog with one "OK" button.
    void showWarning(const QString &message);

    int scaled(int length) const;
    void fitRadioButtonToText(QRadioButton *button);
    void setListButtonsSmall(bool small);
    // Switches Stay on Top and stores the choice.
    void setStayOnTop(bool on);

public Q_SLOTS:
    void onMergeClicked();
    void closeOpenWorkers();
    void checkRequiredFiles();
    void handleCommandLine();

    // Settings menu, Exit, Online Help and the option controls.
    void onAutoCloseTriggered();
    void onRecognizeEnvironmentVariablesTriggered();
    void onRecognizeNetworkDrivesTriggered();
    void onSmallButtonsTriggered();
    void onStayOnTopTriggered();
    void onRememberSettingsTriggered();
    void onResetToDefaultsTriggered();
    void onExitTriggered();
    void onOnlineHelpTriggered();
    void onIntoRootChosen();
    void onPreserveStructureChosen();
    void onTargetFolderEdited();
    void onBrowseClicked();
    void onOpenTargetClicked();

    // The list's buttons and menus, list files, operation files, clipboard and file manager.
    void onAddClicked();
    void onRemoveClicked();
    void onLoadClicked();
    void onSaveClicked();
    void onSmallAddClicked();
    void onSmallRemoveSelectedClicked();
    void onSmallRemoveAllClicked();
    void onSmallLoadClicked();
    void onSmallSaveAsClicked();
    void onAddFoldersTriggered();
    void onAddSubfoldersTriggered();
    void onAddRecursiveSubfoldersTriggered();
    void onRemoveSelectedTriggered();
    void onRemoveAllTriggered();
    void onContextRemoveSelectedTriggered();
    void onContextRemoveAllTriggered();
    void onClearTriggered();
    void onLoadListTriggered();
    void onSaveListAsTriggered();
    void onLoadOperationFileTriggered();
    void onSaveOperationFileTriggered();
    void onSaveOperationFileAsTriggered();
    void onCopyAllTriggered();
    void onPasteTriggered();
    void onOpenFolderLocationTriggered();
    // Help menu items of the language chooser, feedback, about and update features.
    void openLanguageChooser();
    void openFeedbackSender();
    void openAboutWindow();
    void switchUpdateNotifications();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void resolveIdentityAndSettings();
    void buildWindow();
    void connectControls();
    void connectListSlots();
    void restorePlacement();
    void writePlacement();
    void restoreRememberedOptions();
    void restoreTargetFolder();
    void fitMethodButtons();
    void setExistingFilesEnabled(bool enabled);
    void applyTopmost(bool on);
    void writeFlag(SettingKey key, bool on);
    void showListContextMenu(const QPoint &position);
    bool writeActionPending();
    void startWorker(const QStringList &words);
    void restartAfterReset();
    void setUpFolderList();
    void setUpFileDrop();
    bool handleFolderListKey(QKeyEvent *event);
    bool listDragOver(QDropEvent *event);
    bool listDrop(QDropEvent *event);
    QList<int> selectedRows() const;
    QStringList selectedCaptions() const;
    void removeSelectedRows();
    QStringList pickFolders(const QString &title, const QString &acceptLabel, bool multiple);
    void setBusyCursor(bool busy);

    MainWindowContext m_context;
    Dialogs &m_dialogs;
    Shell &m_shell;
    ProgramIdentity m_identity;
    QString m_dataFolder;
    std::unique_ptr<SettingsFile> m_settings;
    FolderListModel m_folderList;
    MainWindowWidgets m_widgets;
    MainWindowMenus m_menus;
    PopupReclickGuard m_popupGuard;
    SubfolderAdder m_subfolderAdder; // one for the window's life: requests queue behind each other

    bool m_placementTracking = false;
    bool m_noWarning = false;
    bool m_ending = false; // Exit and restart end without the close-time steps
    QString m_lastFolder;
    QString m_operationFileName;
    bool m_busyCursor = false;

    QTimer m_placementWrite;     // coalesces the size changes of one user action
    QTimer m_requiredFilesTimer;
    QTimer m_commandLineTimer;
};

// Switches Stay on Top off while a modal window is open and back on when it closes, if it
// was on: construct before opening the modal window, let it go out of scope after.
class StayOnTopSuspension final
{
public:
    explicit StayOnTopSuspension(MainWindow &form);
    ~StayOnTopSuspension();
    Q_DISABLE_COPY_MOVE(StayOnTopSuspension)

private:
    MainWindow &m_form;
    bool m_wasOn;
};

} // namespace quillmere
