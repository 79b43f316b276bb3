// The main window's creation: identity, data folder and settings, language, the controls,
// the restored placement, options and list, then the start-up hooks and the two timers.
#include "main/window/mainwindow.h"

#include "common/datafolder.h"
#include "common/translation.h"
#include "main/core/scaling.h"
#include "main/window/appicons.h"
#include "main/shell/desktopshell.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

namespace quillmere {

namespace {

constexpr int RequiredFilesDelayMs = 1;
constexpr int CommandLineDelayMs = 500;

} // namespace

MainWindow::MainWindow(MainWindowContext context, Dialogs &dialogs, Shell &shell, QWidget *parent)
    : QMainWindow(parent)
    , m_context(std::move(context))
    , m_dialogs(dialogs)
    , m_shell(shell)
    , m_popupGuard(m_context.popupTicks ? m_context.popupTicks : PopupReclickGuard::TickSource(systemTickCount))
    , m_subfolderAdder(m_folderList, this)
{
    setObjectName(QStringLiteral("MainWindow"));
    resolveIdentityAndSettings();
    LoadLanguageFile(m_settings->readString(SettingKey::LanguageFile), m_context.programFolder);
    buildWindow();
    connectControls();
    setListButtonsSmall(false);
    restorePlacement();
    m_placementTracking = true;
    if (m_settings->readInt(SettingKey::Remember, 1) == 0)
        m_menus.rememberSettingsAction->setChecked(false);
    if (m_menus.rememberSettingsAction->isChecked())
        restoreRememberedOptions();
    fitMethodButtons();
    for (const auto &hook : m_context.startupHooks)
        hook(*this);

    m_requiredFilesTimer.setSingleShot(true);
    m_requiredFilesTimer.setInterval(RequiredFilesDelayMs);
    connect(&m_requiredFilesTimer, &QTimer::timeout, this, &MainWindow::checkRequiredFiles);
    m_requiredFilesTimer.start();
    m_commandLineTimer.setSingleShot(true);
    m_commandLineTimer.setInterval(CommandLineDelayMs);
    connect(&m_commandLineTimer, &QTimer::timeout, this, &MainWindow::handleCommandLine);
    m_commandLineTimer.start();
}

MainWindow::~MainWindow()
{
    // A recursive add still running ends with the window, without telling it so.
    setBusyCursor(false);
}

void MainWindow::resolveIdentityAndSettings()
{
    m_identity = identityOf(ReadVersionStrings(Program::Main));
    setWindowTitle(m_identity.AppTitle);
    if (m_context.programFolder.isEmpty())
        m_context.programFolder = quillmere::programFolder();
    if (m_context.dataFolder.isEmpty())
        m_context.dataFolder = mainDataFolder(m_context.programFolder, m_identity.CompanyName,
                                              m_identity.ProductName, m_context.configBase);
    m_dataFolder = withTrailingSlash(m_context.dataFolder);
    m_settings = std::make_unique<SettingsFile>(m_dataFolder);
}

void MainWindow::buildWindow()
{
    // The layout is given in the 8-point size of the window font; the desktop chooses the face.
    QFont windowFont = font();
    windowFont.setPointSize(8);
    setFont(windowFont);
    m_folderList.setColumnCaption(TranslateText("Folders"));
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralPanel"));
    setCentralWidget(central);
    setWindowIcon(appIcon("", "quillmere"));
    m_widgets = buildMainWindowWidgets(central, &m_folderList);
    m_menus = buildMainWindowMenus(this);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setAccessibleName(m_identity.AppTitle);
}

void MainWindow::connectControls()
{
    const MainWindowWidgets &w = m_widgets;
    const MainWindowMenus &m = m_menus;
    connect(w.mergeButton, &QPushButton::clicked, this, &MainWindow::onMergeClicked);
    connect(w.targetFolderEdit, &QLineEdit::textChanged, this, &MainWindow::onTargetFolderEdited);
    connect(w.browseButton, &QPushButton::clicked, this, &MainWindow::onBrowseClicked);
    connect(w.openTargetButton, &QToolButton::clicked, this, &MainWindow::onOpenTargetClicked);
    connect(w.intoRootRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onIntoRootChosen();
    });
    connect(w.preserveStructureRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onPreserveStructureChosen();
    });
    connect(m.autoCloseAction, &QAction::triggered, this, &MainWindow::onAutoCloseTriggered);
    connect(m.recognizeEnvironmentVariablesAction, &QAction::triggered, this, &MainWindow::onRecognizeEnvironmentVariablesTriggered);
    connect(m.recognizeNetworkDrivesAction, &QAction::triggered, this, &MainWindow::onRecognizeNetworkDrivesTriggered);
    connect(m.smallButtonsAction, &QAction::triggered, this, &MainWindow::onSmallButtonsTriggered);
    connect(m.stayOnTopAction, &QAction::triggered, this, &MainWindow::onStayOnTopTriggered);
    connect(m.rememberSettingsAction, &QAction::triggered, this, &MainWindow::onRememberSettingsTriggered);
    connect(m.resetToDefaultsAction, &QAction::triggered, this, &MainWindow::onResetToDefaultsTriggered);
    connect(m.exitAction, &QAction::triggered, this, &MainWindow::onExitTriggered);
    connect(m.onlineHelpAction, &QAction::triggered, this, &MainWindow::onOnlineHelpTriggered);
    connect(w.folderListView, &QTableView::customContextMenuRequested, this, &MainWindow::showListContextMenu);
    connect(&m_placementWrite, &QTimer::timeout, this, &MainWindow::writePlacement);
    m_placementWrite.setSingleShot(true);
    m_placementWrite.setInterval(0);
    connectListSlots();
}

void MainWindow::restoreRememberedOptions()
{
    const MainWindowMenus &m = m_menus;
    if (m_settings->readFlag(SettingKey::StayOnTop)) {
        m.stayOnTopAction->setChecked(true);
        applyTopmost(true);
    }
    if (m_settings->readFlag(SettingKey::SmallButtons)) {
        m.smallButtonsAction->setChecked(true);
        setListButtonsSmall(true);
    }
    m.autoCloseAction->setChecked(m_settings->readFlag(SettingKey::AutoClosePopup));
    m.recognizeEnvironmentVariablesAction->setChecked(m_settings->readFlag(SettingKey::EnvironmentVariables));
    m.recognizeNetworkDrivesAction->setChecked(m_settings->readFlag(SettingKey::NetworkDrives));
    restoreTargetFolder();
    m_lastFolder = m_widgets.targetFolderEdit->text();
    m_folderList.appendUnchecked(restoredEntries(m_dataFolder));
}

void MainWindow::restoreTargetFolder()
{
    // The Desktop applies only when the key is absent: a stored empty text stays empty.
    QString target;
    if (m_settings->contains(SettingKey::OutputFolder))
        target = m_settings->readString(SettingKey::OutputFolder);
    else
        target = m_context.desktopFolder.isEmpty()
                     ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                     : m_context.desktopFolder;
    setTargetFolder(target);
}

void MainWindow::fitMethodButtons()
{
    fitRadioButtonToText(m_widgets.copyRadio);
    fitRadioButtonToText(m_widgets.moveRadio);
}

bool MainWindow::addEntry(const QString &entry)
{
    return m_folderList.addEntry(entry);
}

int MainWindow::scaled(int length) const
{
    // Qt already scales logical pixels to the screen; this covers a logical DPI other than 96.
    return mulDiv(length, logicalDpiY(), LayoutDpi);
}

DialogButton MainWindow::showMessage(const QString &message, MessageKind kind, const QList<DialogButton> &buttons,
                                       const QString &title, const QStringList &captions)
{
    return m_dialogs.showMessage(this, {message, kind, buttons, title, captions});
}

void MainWindow::showWarning(const QString &message)
{
    showMessage(message, MessageKind::Warning, {DialogButton::OK}, TranslateText("Warning"),
                    {TranslateText("OK")});
}

void MainWindow::showListContextMenu(const QPoint &position)
{
    m_menus.listContextMenu->popup(m_widgets.folderListView->viewport()->mapToGlobal(position));
}

void MainWindow::handleCommandLine()
{
    m_commandLineTimer.stop();
    if (m_context.commandLineHandler)
        m_context.commandLineHandler(*this);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_ending)
        closeOpenWorkers();
    event->accept();
}

} // namespace quillmere
