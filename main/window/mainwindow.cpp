// The main window's creation: identity, data folder and settings, language, the controls bound
// to the job, the command classes wired to the menus and buttons, the restored placement,
// options and list, then the start-up hooks and the two timers.
#include "main/window/mainwindow.h"

#include "common/datafolder.h"
#include "common/settingsfile.h"
#include "common/translation.h"
#include "engine/runreport.h"
#include "main/window/appicons.h"
#include "main/window/filecommands.h"
#include "main/window/folderlistcommands.h"
#include "main/window/helpcommands.h"
#include "main/window/jobbinding.h"
#include "main/window/mergelauncher.h"
#include "main/window/previewcommand.h"
#include "main/window/settingscommands.h"
#include "main/window/stayontop.h"
#include "main/window/targetfoldercommands.h"
#include "main/window/windowplacement.h"
#include "main/window/windowservices.h"
#include "ui/buttonmenu.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"
#include "ui/undocommand.h"
#include "ui/undodialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

namespace quillmere {

namespace {

// Both delays count from the end of the window's constructor and need a running event loop. Since
// main shows the window before it enters the loop, the timeouts find it already shown.
constexpr int RequiredFilesDelayMs = 1;
// Due 499 ms after the check of the required files, so that check comes first.
constexpr int CommandLineDelayMs = 500;

} // namespace

// The order of the steps is a chain: the settings name the language, the captions need the
// language, the commands need the widgets and menus, and the restored options need the commands
// and their connections.
MainWindow::MainWindow(MainWindowContext context, Dialogs &dialogs, Shell &shell, QWidget *parent)
    : QMainWindow(parent)
    , m_context(std::move(context))
    , m_plainDialogs(dialogs)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("MainWindow"));
    resolveFoldersAndSettings();
    // Has to come before buildWindow, which translates the captions while it creates the controls.
    loadLanguageFile(m_settings->readString(SettingKey::LanguageFile), m_context.programFolder);
    buildWindow();
    createCommands();
    // The window starts with the large buttons; restoreRememberedOptions switches to the small
    // ones when that was stored.
    setListButtonsSmall(m_widgets, false, logicalDpi());
    m_placement->restore();
    // Switched on only after the restore, so that the restore itself runs untracked.
    m_placement->setTracking(true);
    restoreRememberedOptions();
    fitMethodButtons(m_widgets, logicalDpi());
    // By now the services, the menus, the commands and the restored list are in place, so a hook
    // can use them. The hooks run before the timers are started.
    for (const auto &hook : m_context.startupHooks)
        hook(*this, *m_services);
    startTimers();
}

// Defined here because a unique_ptr can delete only a complete type, and the includes above supply
// the command classes.
MainWindow::~MainWindow() = default;

void MainWindow::resolveFoldersAndSettings()
{
    // The identity comes first, because the company and product names go into the choice of the
    // data folder further down.
    m_identity = identityOf(readVersionStrings(Program::Main));
    setWindowTitle(m_identity.appTitle);
    // A folder given in the context wins; only an empty one is filled in. The program folder is
    // settled before the data folder, which is derived from it.
    if (m_context.programFolder.isEmpty())
        m_context.programFolder = quillmere::programFolder();
    if (m_context.dataFolder.isEmpty())
        m_context.dataFolder = mainDataFolder(m_context.programFolder, m_identity.companyName, m_identity.productName,
                                              m_context.configBase);
    m_dataFolder = withTrailingSlash(m_context.dataFolder);
    m_settings = std::make_unique<SettingsFile>(m_dataFolder);
}

void MainWindow::buildWindow()
{
    // The layout is given in the 8-point size of the window font; the desktop chooses the face.
    QFont windowFont = font();
    windowFont.setPointSize(8);
    setFont(windowFont);
    m_job.folderList().setColumnCaption(translateText("Folders"));
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralPanel"));
    setCentralWidget(central);
    setWindowIcon(appIcon("", "quillmere"));
    // The view shows the job's own list model, so a command that changes the list needs no further
    // step to update the window.
    m_widgets = buildMainWindowWidgets(central, &m_job.folderList());
    m_menus = buildMainWindowMenus(this);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setAccessibleName(m_identity.appTitle);
}

void MainWindow::createCommands()
{
    // Each object takes references to ones made above it: the services need the dialogs, the
    // dialogs need StayOnTop, and the preview needs the launcher. Moving a line above something it
    // uses would dereference an empty unique_ptr.
    m_programEnd = std::make_unique<ProgramEnd>(m_shell);
    m_stayOnTop = std::make_unique<StayOnTop>(*this, *m_menus.stayOnTopAction, *m_settings);
    m_dialogs = std::make_unique<StayOnTopDialogs>(m_plainDialogs, *m_stayOnTop);
    // The members are matched by position, so this list has to follow the order in which
    // WindowServices declares them.
    m_services =
        std::make_unique<WindowServices>(WindowServices{*this, m_identity, m_context.programFolder, m_dataFolder,
                                                        *m_settings, *m_dialogs, m_plainDialogs, m_shell});
    m_placement = std::make_unique<WindowPlacement>(*this, *m_settings);
    m_jobFile = std::make_unique<JobFileWriter>(*m_services, m_job, *m_menus.recognizeEnvironmentVariablesAction,
                                                *m_menus.recognizeNetworkDrivesAction, m_context.recognitions);
    m_buttonMenus = std::make_unique<ButtonMenus>(m_context.popupTicks);
    // The list commands keep a reference to m_lastFolder, not a copy. That is how they see the
    // value restoreRememberedOptions assigns later, and how a folder picked there reaches the
    // window.
    m_folderListCommands = std::make_unique<FolderListCommands>(*m_services, m_job.folderList(), *m_jobFile,
                                                                *m_widgets.folderListView, m_lastFolder);
    m_files = std::make_unique<FileCommands>(*m_services, m_job, *m_jobFile, *m_menus.mergeAction, *m_programEnd);
    m_targetFolder = std::make_unique<TargetFolderCommands>(*m_services, m_job, m_lastFolder);
    m_settingsCommands = std::make_unique<SettingsCommands>(*m_services, *m_placement, *m_programEnd);
    m_help = std::make_unique<HelpCommands>(*m_services, *m_programEnd);
    m_launcher = std::make_unique<MergeLauncher>(*m_services, m_job, *m_jobFile, *m_menus.autoCloseAction,
                                                 *m_menus.verifyAction);
    m_launcher->followKeepReplacedFiles(*m_menus.keepReplacedFilesAction);
    m_preview = std::make_unique<PreviewCommand>(*m_services, *m_launcher);
    // The connecting steps come last, because they take raw pointers out of the members filled
    // above. They still precede the restoring of options, which relies on the job's bindings.
    connectFolderList();
    connectFileMenu();
    connectJobControls();
    connectSettingsMenu();
    connectHelpMenu();
}

void MainWindow::connectFolderList()
{
    const MainWindowWidgets &w = m_widgets;
    const MainWindowMenus &m = m_menus;
    // The command object is also the context of its connections. As a member it is destroyed
    // before the QWidget base deletes the child widgets, and its connections end with it.
    FolderListCommands *list = m_folderListCommands.get();
    // Takes a QWidget so that push buttons and tool buttons can share it. The cast is unchecked:
    // pass only widgets that are QAbstractButtons.
    const auto dropDown = [this](QWidget *button, QMenu *menu) {
        connect(static_cast<QAbstractButton *>(button), &QAbstractButton::clicked, this,
                [this, button, menu] { m_buttonMenus->show(*button, *menu); });
    };
    dropDown(w.addButton, m.addMenu);
    dropDown(w.smallAddButton, m.addMenu);
    dropDown(w.removeButton, m.removeMenu);
    // The small buttons trigger the action instead of calling the command, so a disabled action
    // ignores the click as well.
    connect(w.smallRemoveSelectedButton, &QToolButton::clicked, m.removeSelectedAction, &QAction::trigger);
    connect(w.smallRemoveAllButton, &QToolButton::clicked, m.removeAllAction, &QAction::trigger);
    connect(m.addFoldersAction, &QAction::triggered, list, &FolderListCommands::addFolders);
    connect(m.addSubfoldersAction, &QAction::triggered, list,
            [list] { list->addSubfolders(SubfolderAdder::Depth::OneLevel); });
    connect(m.addRecursiveSubfoldersAction, &QAction::triggered, list,
            [list] { list->addSubfolders(SubfolderAdder::Depth::AllLevels); });
    connect(m.removeSelectedAction, &QAction::triggered, list, &FolderListCommands::removeSelected);
    connect(m.removeAllAction, &QAction::triggered, list, &FolderListCommands::removeAll);
    connect(m.clearAction, &QAction::triggered, list, &FolderListCommands::clear);
    QTableView *view = w.folderListView;
    // A scroll area reports this position in viewport coordinates. Mapping it through the view
    // itself would shift the menu by the frame and any visible header.
    connect(view, &QTableView::customContextMenuRequested, this, [this, view](const QPoint &position) {
        m_menus.listContextMenu->popup(view->viewport()->mapToGlobal(position));
    });
}

void MainWindow::connectFileMenu()
{
    const MainWindowWidgets &w = m_widgets;
    const MainWindowMenus &m = m_menus;
    FileCommands *files = m_files.get();
    // The Load and Save buttons of both sizes are the File menu's "Load..." and "Save As...".
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(w.loadButton), static_cast<QAbstractButton *>(w.smallLoadButton)})
        connect(button, &QAbstractButton::clicked, m.loadListAction, &QAction::trigger);
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(w.saveButton), static_cast<QAbstractButton *>(w.smallSaveAsButton)})
        connect(button, &QAbstractButton::clicked, m.saveListAsAction, &QAction::trigger);
    connect(m.loadListAction, &QAction::triggered, files, &FileCommands::loadList);
    connect(m.saveListAsAction, &QAction::triggered, files, &FileCommands::saveListAs);
    connect(m.loadOperationFileAction, &QAction::triggered, files, &FileCommands::loadOperationFile);
    connect(m.saveOperationFileAction, &QAction::triggered, files, &FileCommands::saveOperationFile);
    connect(m.saveOperationFileAsAction, &QAction::triggered, files, &FileCommands::saveOperationFileAs);
    connect(m.copyAllAction, &QAction::triggered, files, &FileCommands::copyAll);
    connect(m.pasteAction, &QAction::triggered, files, &FileCommands::paste);
    // The selection is read at the moment of the trigger and handed over as captions, so
    // FileCommands needs to know nothing of the view.
    connect(m.openFolderLocationAction, &QAction::triggered, files,
            [this] { m_files->openFolderLocations(m_folderListCommands->selectedEntries()); });
    connect(m.exitAction, &QAction::triggered, files, &FileCommands::exit);
    // Drags reach the list's viewport.
    files->acceptDrops(*w.folderListView->viewport());
    // The merge and the preview are actions; their buttons trigger them.
    makeActionButton(*w.mergeButton, *m.mergeAction);
    // Unlike a plain connection to trigger, this also keeps the button enabled or greyed along
    // with its action.
    makeActionButton(*w.previewButton, *m.previewAction);
    connect(m.mergeAction, &QAction::triggered, m_launcher.get(), &MergeLauncher::merge);
    // The launcher only reports that the target is missing; the window answers by moving the focus
    // to "Browse...".
    connect(m_launcher.get(), &MergeLauncher::targetMissing, w.browseButton,
            [button = w.browseButton] { button->setFocus(); });
    connect(m.previewAction, &QAction::triggered, m_preview.get(), &PreviewCommand::preview);
    // Needs m_dialogs, which createCommands has filled before it calls this method.
    m_undo = std::make_unique<UndoCommand>(*m_dialogs, this);
    connect(m.undoMergeAction, &QAction::triggered, this, [this] {
        // The runs of the worker, whose reports lie in the same data folder.
        RecentRunsDialog runs(engine::reportsFolderOf(m_dataFolder), this);
        // With no runs there is nothing to choose from, so a message naming the searched folder
        // takes the place of an empty dialog.
        if (runs.isEmpty()) {
            m_dialogs->showMessage(this,
                                   {translateText("No merge to undo in %1").arg(engine::reportsFolderOf(m_dataFolder)),
                                    MessageKind::Information,
                                    {DialogButton::OK},
                                    {},
                                    {}});
            return;
        }
        // Both conditions are needed: the dialog can be accepted with no journal selected, and
        // undo must not be started with an empty path.
        if (m_dialogs->runModal(runs) == QDialog::Accepted && !runs.selectedJournal().isEmpty())
            m_undo->undo(runs.selectedJournal());
    });
}

void MainWindow::connectJobControls()
{
    // Bound before the options are restored, so that a target or skip-identical value set on the
    // job later shows in its control.
    bindJobControls(m_job, m_widgets);
    connect(m_widgets.browseButton, &QPushButton::clicked, m_targetFolder.get(), &TargetFolderCommands::browse);
    connect(m_widgets.openTargetButton, &QToolButton::clicked, m_targetFolder.get(), &TargetFolderCommands::openTarget);
}

void MainWindow::connectSettingsMenu()
{
    const MainWindowMenus &m = m_menus;
    SettingsCommands *settings = m_settingsCommands.get();
    // Each check item has already flipped its check mark when it is triggered: it shows the
    // state asked for.
    const std::pair<QAction *, SettingKey> flags[] = {
        {m.autoCloseAction, SettingKey::AutoClosePopup},
        {m.recognizeEnvironmentVariablesAction, SettingKey::EnvironmentVariables},
        {m.recognizeNetworkDrivesAction, SettingKey::NetworkDrives},
        {m.verifyAction, SettingKey::Verify},
        {m.rememberSettingsAction, SettingKey::Remember},
        {m.keepReplacedFilesAction, SettingKey::KeepReplacedFiles},
    };
    // The signal is triggered, not toggled: setChecked does not emit it, so restoring the options
    // writes nothing back through these connections. The key is copied into the lambda because the
    // array is gone when this method returns.
    for (const auto &[action, key] : flags)
        connect(action, &QAction::triggered, settings,
                [settings, key = key](bool on) { settings->writeFlag(key, on); });
    // Stores the choice and resizes the buttons at once, with the resolution that holds at the
    // time of the click.
    connect(m.smallButtonsAction, &QAction::triggered, settings, [this, settings](bool small) {
        settings->writeFlag(SettingKey::SmallButtons, small);
        setListButtonsSmall(m_widgets, small, logicalDpi());
    });
    // "Skip identical files" sits with the job's choices but is remembered like the menu's options.
    connect(&m_job, &JobModel::skipIdenticalChanged, settings,
            [settings](bool on) { settings->writeFlag(SettingKey::SkipIdentical, on); });
    connect(m.stayOnTopAction, &QAction::triggered, this, [this](bool on) { m_stayOnTop->set(on); });
    connect(m.resetToDefaultsAction, &QAction::triggered, settings, &SettingsCommands::resetToDefaults);
}

void MainWindow::connectHelpMenu()
{
    const MainWindowMenus &m = m_menus;
    HelpCommands *help = m_help.get();
    connect(m.onlineHelpAction, &QAction::triggered, help, &HelpCommands::openOnlineHelp);
    connect(m.updateNotificationsAction, &QAction::triggered, help, &HelpCommands::switchUpdateNotifications);
    connect(m.languageAction, &QAction::triggered, help, &HelpCommands::openLanguageChooser);
    connect(m.sendFeedbackAction, &QAction::triggered, help, &HelpCommands::openFeedbackSender);
    connect(m.aboutAction, &QAction::triggered, help, &HelpCommands::openAboutWindow);
}

void MainWindow::restoreRememberedOptions()
{
    const SettingsFile &settings = *m_settings;
    const MainWindowMenus &m = m_menus;
    // A missing key counts as 1, so remembering stays on unless a 0 was stored.
    if (settings.readInt(SettingKey::Remember, 1) == 0)
        m.rememberSettingsAction->setChecked(false);
    // Without remembering, the method ends here: the options keep their initial state, the target
    // and the last folder are not set, and the earlier list is not brought back.
    if (!m.rememberSettingsAction->isChecked())
        return;
    if (settings.readFlag(SettingKey::StayOnTop)) {
        // Setting the check mark emits no triggered signal, so the window has to be changed by a
        // call of its own. The same holds for the small buttons below.
        m.stayOnTopAction->setChecked(true);
        m_stayOnTop->applyToWindow(true);
    }
    if (settings.readFlag(SettingKey::SmallButtons)) {
        m.smallButtonsAction->setChecked(true);
        setListButtonsSmall(m_widgets, true, logicalDpi());
    }
    // For these options the check mark is enough: the job file writer and the launcher were given
    // the actions themselves, not their values.
    m.autoCloseAction->setChecked(settings.readFlag(SettingKey::AutoClosePopup));
    m.recognizeEnvironmentVariablesAction->setChecked(settings.readFlag(SettingKey::EnvironmentVariables));
    m.recognizeNetworkDrivesAction->setChecked(settings.readFlag(SettingKey::NetworkDrives));
    m.verifyAction->setChecked(settings.readFlag(SettingKey::Verify));
    // Set on the job, not on the check box; the binding made in connectJobControls carries it to
    // the control.
    m_job.setSkipIdentical(settings.readFlag(SettingKey::SkipIdentical));
    m.keepReplacedFilesAction->setChecked(settings.readFlag(SettingKey::KeepReplacedFiles));
    // The Desktop applies only when the key is absent: a stored empty text stays empty.
    if (settings.contains(SettingKey::OutputFolder))
        m_job.setTarget(settings.readString(SettingKey::OutputFolder));
    else
        m_job.setTarget(m_context.desktopFolder.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                            : m_context.desktopFolder);
    // Folder pickers start in the target folder until the person has chosen another one.
    m_lastFolder = m_job.target();
    m_job.folderList().appendUnchecked(restoredEntries(m_dataFolder));
}

void MainWindow::startTimers()
{
    m_requiredFilesTimer.setSingleShot(true);
    m_requiredFilesTimer.setInterval(RequiredFilesDelayMs);
    connect(&m_requiredFilesTimer, &QTimer::timeout, m_launcher.get(), &MergeLauncher::checkRequiredFiles);
    // Started only now, at the end of construction, so the launcher the timeout calls already
    // exists.
    m_requiredFilesTimer.start();
    m_commandLineTimer.setSingleShot(true);
    m_commandLineTimer.setInterval(CommandLineDelayMs);
    // The handler is optional, so it is tested before the call. Having the window as context drops
    // the connection when the window is destroyed.
    connect(&m_commandLineTimer, &QTimer::timeout, this, [this] {
        if (m_context.commandLineHandler)
            m_context.commandLineHandler(*this);
    });
    m_commandLineTimer.start();
}

void MainWindow::addEnvironmentFolderItems(const EnvironmentFolders &variables)
{
    // Usable once createCommands has run, which makes a start-up hook the earliest place to call
    // it from.
    m_folderListCommands->addEnvironmentFolderItems(*m_menus.environmentVariablesMenu, variables);
}

void MainWindow::runCommandLine(const QStringList &arguments)
{
    m_files->runCommandLine(arguments);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // An ending announced beforehand, as by the language chooser's restart, leaves open workers
    // running. When the window is simply closed, the launcher closes them first.
    if (!m_programEnd->isEnding())
        m_launcher->closeOpenWorkers();
    // Accepted on both paths, so nothing here can keep the window open.
    event->accept();
}

} // namespace quillmere
