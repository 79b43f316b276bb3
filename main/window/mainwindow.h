#pragma once

#include "common/identity.h"
#include "common/jobfile.h"
#include "main/job/jobmodel.h"
#include "main/window/mainwindowmenus.h"
#include "main/window/mainwindowwidgets.h"
#include "ui/popupguard.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace quillmere {

class ButtonMenus;
class Dialogs;
class FileCommands;
class FolderListCommands;
class HelpCommands;
class JobFileWriter;
class MainWindow;
class MergeLauncher;
class PreviewCommand;
class ProgramEnd;
class SettingsCommands;
class SettingsFile;
class Shell;
class StayOnTop;
class UndoCommand;
class StayOnTopDialogs;
class TargetFolderCommands;
class WindowPlacement;
struct EnvironmentFolders;
struct WindowServices;

// What the main window is built from. Empty folders mean "as the running program finds them".
struct MainWindowContext {
    QString programFolder; // where the program and merge lie; empty: the executable's folder
    QString dataFolder;    // empty: resolved from the program folder (own folder or per-user)
    QString configBase;    // the per-user base folder; empty: $XDG_CONFIG_HOME or ~/.config
    QString desktopFolder; // the target folder's default; empty: the user's Desktop
    // The path recognitions applied to the job file; empty functions pass lines unchanged.
    JobFileRecognitions recognitions;
    // Run in order as the last step of creating the window (environment-variable submenu,
    // drop target, update-check timer, ...), with what the window's commands work with.
    std::vector<std::function<void(MainWindow &, const WindowServices &)>> startupHooks;
    // Run once, half a second after the window was created (the command line).
    std::function<void(MainWindow &)> commandLineHandler;
    // The millisecond tick counter of the drop-down buttons' re-click guard; empty: the system's.
    PopupReclickGuard::TickSource popupTicks;
};

// The main window, where a merge job is put together. The job lives in a model without widgets;
// the controls bind to it and the menus' actions reach one command class per menu or feature
// (the folder list, the File menu, the target row, the Settings and Help menus, the launch and
// the preview), each given only what it works with.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(MainWindowContext context, Dialogs &dialogs, Shell &shell, QWidget *parent = nullptr);
    ~MainWindow() override;
    Q_DISABLE_COPY_MOVE(MainWindow)

    // One item per held variable in "Add using Environment Variables"; clicking it adds the folder.
    void addEnvironmentFolderItems(const EnvironmentFolders &variables);
    // Loads the path given on the command line into the emptied list and triggers the merge
    // action; shows why when the path cannot be read. arguments: without the program name.
    void runCommandLine(const QStringList &arguments);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void resolveFoldersAndSettings();
    void buildWindow();
    void createCommands();
    void connectFolderList();
    void connectFileMenu();
    void connectJobControls();
    void connectSettingsMenu();
    void connectHelpMenu();
    // Only while Remember Settings is on: the remembered options, the target folder and the list
    // of merge.txt.
    void restoreRememberedOptions();
    void startTimers();
    int logicalDpi() const { return logicalDpiY(); }

    MainWindowContext m_context;
    Dialogs &m_plainDialogs;
    Shell &m_shell;
    ProgramIdentity m_identity;
    QString m_dataFolder;
    std::unique_ptr<SettingsFile> m_settings;
    JobModel m_job;
    QString m_lastFolder; // where the next folder picker starts
    MainWindowWidgets m_widgets;
    MainWindowMenus m_menus;
    std::unique_ptr<ProgramEnd> m_programEnd;
    std::unique_ptr<StayOnTop> m_stayOnTop;
    std::unique_ptr<StayOnTopDialogs> m_dialogs;
    std::unique_ptr<WindowServices> m_services;
    std::unique_ptr<WindowPlacement> m_placement;
    std::unique_ptr<JobFileWriter> m_jobFile;
    // The commands work on the members above (the job, the services): declared after them, they
    // are destroyed first, and a subfolder scan still running stops before the list is gone.
    std::unique_ptr<ButtonMenus> m_buttonMenus;
    std::unique_ptr<FolderListCommands> m_folderListCommands;
    std::unique_ptr<FileCommands> m_files;
    std::unique_ptr<TargetFolderCommands> m_targetFolder;
    std::unique_ptr<SettingsCommands> m_settingsCommands;
    std::unique_ptr<HelpCommands> m_help;
    std::unique_ptr<MergeLauncher> m_launcher;
    std::unique_ptr<PreviewCommand> m_preview;
    std::unique_ptr<UndoCommand> m_undo;
    QTimer m_requiredFilesTimer;
    QTimer m_commandLineTimer;
};

} // namespace quillmere
