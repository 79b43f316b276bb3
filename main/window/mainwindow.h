#pragma once

#include "common/jobfile.h"
#include "main/folderlist/folderlistmodel.h"
#include "ui/popupguard.h"
#include "main/window/mainwindowmenus.h"
#include "main/window/mainwindowwidgets.h"
#include "main/window/windowservices.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace quillmere {

class Dialogs;
class FileCommands;
class FolderListCommands;
class JobFileWriter;
class MainWindow;
class MergeLauncher;
class OptionCommands;
class PreviewCommand;
class SettingsFile;
class Shell;
class StayOnTop;
class StayOnTopDialogs;
class WindowPlacement;
struct EnvironmentFolders;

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

// The main window, where a merge job is put together. It builds the controls and menus and
// hands them to one command class per feature: the folder list, its files, the options, the
// launch and the preview.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(MainWindowContext context, Dialogs &dialogs, Shell &shell, QWidget *parent = nullptr);
    ~MainWindow() override;
    Q_DISABLE_COPY_MOVE(MainWindow)

    // One item per held variable in "Add using Environment Variables"; clicking it adds the folder.
    void addEnvironmentFolderItems(const EnvironmentFolders &variables);
    // Loads the path given on the command line into the emptied list and presses the merge
    // button; shows why when the path cannot be read. arguments: without the program name.
    void runCommandLine(const QStringList &arguments);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void resolveFoldersAndSettings();
    void buildWindow();
    void createCommands();
    void startTimers();
    void connectHelpMenu();
    // The Help menu's windows, each opened through m_services (dialogs with Stay on Top suspended).
    void openLanguageChooser();
    void openFeedbackSender();
    void openAboutWindow();
    void switchUpdateNotifications(bool on);

    MainWindowContext m_context;
    Dialogs &m_plainDialogs;
    Shell &m_shell;
    ProgramIdentity m_identity;
    QString m_dataFolder;
    std::unique_ptr<SettingsFile> m_settings;
    FolderListModel m_folderList;
    MainWindowWidgets m_widgets;
    MainWindowMenus m_menus;
    WindowState m_state;
    std::unique_ptr<StayOnTop> m_stayOnTop;
    std::unique_ptr<StayOnTopDialogs> m_dialogs;
    std::unique_ptr<WindowServices> m_services;
    std::unique_ptr<JobFileWriter> m_jobFile;
    WindowPlacement *m_placement = nullptr;
    OptionCommands *m_options = nullptr;
    FolderListCommands *m_folderListCommands = nullptr;
    FileCommands *m_files = nullptr;
    MergeLauncher *m_launcher = nullptr;
    PreviewCommand *m_preview = nullptr;
    QTimer m_requiredFilesTimer;
    QTimer m_commandLineTimer;
};

} // namespace quillmere
