// The main window's creation: identity, data folder and settings, language, the controls and
// the command classes, the restored placement, options and list, then the start-up hooks and
// the two timers.
#include "main/window/mainwindow.h"

#include "common/datafolder.h"
#include "common/settingsfile.h"
#include "common/translation.h"
#include "main/about/aboutwindow.h"
#include "main/language/languagechooser.h"
#include "main/online/feedbackwindow.h"
#include "main/online/updatenotifier.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"
#include "main/window/appicons.h"
#include "main/window/filecommands.h"
#include "main/window/folderlistcommands.h"
#include "main/window/mergelauncher.h"
#include "main/window/optioncommands.h"
#include "main/window/previewcommand.h"
#include "main/window/stayontop.h"
#include "main/window/windowplacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QStatusBar>

namespace quillmere {

namespace {

constexpr int RequiredFilesDelayMs = 1;
constexpr int CommandLineDelayMs = 500;

} // namespace

MainWindow::MainWindow(MainWindowContext context, Dialogs &dialogs, Shell &shell, QWidget *parent)
    : QMainWindow(parent)
    , m_context(std::move(context))
    , m_plainDialogs(dialogs)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("MainWindow"));
    resolveFoldersAndSettings();
    loadLanguageFile(m_settings->readString(SettingKey::LanguageFile), m_context.programFolder);
    buildWindow();
    createCommands();
    m_options->applyInitialLayout();
    m_placement->restore();
    m_state.placementTracking = true;
    m_options->restoreRememberedOptions(m_context.desktopFolder);
    m_options->fitMethodButtons();
    for (const auto &hook : m_context.startupHooks)
        hook(*this, *m_services);
    startTimers();
}

MainWindow::~MainWindow()
{
    // The command classes work on this window's members (the list, the state, the services):
    // they go first, and a subfolder scan still running stops before the list is gone.
    delete m_preview;
    delete m_launcher;
    delete m_files;
    delete m_folderListCommands;
    delete m_options;
    delete m_placement;
}

void MainWindow::resolveFoldersAndSettings()
{
    m_identity = identityOf(readVersionStrings(Program::Main));
    setWindowTitle(m_identity.appTitle);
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
    m_folderList.setColumnCaption(translateText("Folders"));
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralPanel"));
    setCentralWidget(central);
    setWindowIcon(appIcon("", "quillmere"));
    m_widgets = buildMainWindowWidgets(central, &m_folderList);
    m_menus = buildMainWindowMenus(this);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setAccessibleName(m_identity.appTitle);
}

void MainWindow::createCommands()
{
    m_stayOnTop = std::make_unique<StayOnTop>(*this, *m_menus.stayOnTopAction, *m_settings);
    m_dialogs = std::make_unique<StayOnTopDialogs>(m_plainDialogs, *m_stayOnTop);
    m_services =
        std::make_unique<WindowServices>(WindowServices{*this, m_identity, m_context.programFolder, m_dataFolder,
                                                        *m_settings, *m_dialogs, m_plainDialogs, m_shell});
    const MainWindowParts parts{*m_services, m_widgets, m_menus, m_folderList, m_state};
    m_jobFile = std::make_unique<JobFileWriter>(parts, m_context.recognitions);
    m_placement = new WindowPlacement(*this, *m_settings, m_state);
    m_options = new OptionCommands(parts, *m_stayOnTop, this);
    m_folderListCommands = new FolderListCommands(parts, *m_jobFile, m_context.popupTicks, this);
    m_files = new FileCommands(parts, *m_jobFile, *m_folderListCommands, this);
    m_launcher = new MergeLauncher(parts, *m_jobFile, this);
    m_preview = new PreviewCommand(parts, *m_launcher, this);
    connectHelpMenu();
}

void MainWindow::startTimers()
{
    m_requiredFilesTimer.setSingleShot(true);
    m_requiredFilesTimer.setInterval(RequiredFilesDelayMs);
    connect(&m_requiredFilesTimer, &QTimer::timeout, m_launcher, &MergeLauncher::checkRequiredFiles);
    m_requiredFilesTimer.start();
    m_commandLineTimer.setSingleShot(true);
    m_commandLineTimer.setInterval(CommandLineDelayMs);
    connect(&m_commandLineTimer, &QTimer::timeout, this, [this] {
        if (m_context.commandLineHandler)
            m_context.commandLineHandler(*this);
    });
    m_commandLineTimer.start();
}

void MainWindow::addEnvironmentFolderItems(const EnvironmentFolders &variables)
{
    m_folderListCommands->addEnvironmentFolderItems(variables);
}

void MainWindow::runCommandLine(const QStringList &arguments)
{
    m_files->runCommandLine(arguments);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_state.ending)
        m_launcher->closeOpenWorkers();
    event->accept();
}

void MainWindow::connectHelpMenu()
{
    connect(m_menus.languageAction, &QAction::triggered, this, &MainWindow::openLanguageChooser);
    connect(m_menus.sendFeedbackAction, &QAction::triggered, this, &MainWindow::openFeedbackSender);
    connect(m_menus.aboutAction, &QAction::triggered, this, &MainWindow::openAboutWindow);
    connect(m_menus.updateNotificationsAction, &QAction::triggered, this, &MainWindow::switchUpdateNotifications);
}

// The Help menu's windows run modally through the Stay-on-Top wrapper; what they ask of a person
// inside goes through the plain dialogs, since Stay on Top is already off then.
void MainWindow::openLanguageChooser()
{
    LanguageChooser chooser(runningLanguageContext(m_dataFolder, m_context.programFolder), *m_settings, m_plainDialogs,
                            m_shell, this);
    // The restart ends the program as Exit does: open workers are left running.
    connect(&chooser, &LanguageChooser::endingApplication, this, [this] { m_state.ending = true; });
    m_services->dialogs.runModal(chooser);
}

void MainWindow::openFeedbackSender()
{
    FeedbackWindow window(m_identity, m_plainDialogs, m_shell, this);
    m_services->dialogs.runModal(window);
}

void MainWindow::openAboutWindow()
{
    AboutWindow about({m_identity, m_context.programFolder, windowIcon()}, m_plainDialogs, m_shell, this);
    m_services->dialogs.runModal(about);
}

// The item's check mark has already flipped; the new state counts from the next run on.
void MainWindow::switchUpdateNotifications(bool on)
{
    storeUpdateNotifications(on);
}

} // namespace quillmere
