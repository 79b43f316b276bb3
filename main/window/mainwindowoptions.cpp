// The Settings menu, Exit, Online Help and the option controls on the window. Every option is
// written to settings.ini the moment it changes.
#include "main/window/mainwindow.h"

#include "common/datafolder.h"
#include "common/translation.h"
#include "main/core/jobfile.h"
#include "main/core/onlinehelp.h"
#include "main/core/restartscript.h"
#include "main/shell/desktopshell.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace quillmere {

namespace {

constexpr int SmallButtonRowHeight = 26;
constexpr int LargeButtonRowHeight = 30;
constexpr int ButtonRowMargins = 4; // 2 above and 2 below
constexpr int RadioIndicatorAllowance = 30;

} // namespace

void MainWindow::writeFlag(SettingKey key, bool on)
{
    // An unwritable settings file only costs the remembered value; the option works meanwhile.
    m_settings->writeFlag(key, on);
}

void MainWindow::onAutoCloseTriggered()
{
    writeFlag(SettingKey::AutoClosePopup, m_menus.autoCloseAction->isChecked());
}

void MainWindow::onRecognizeEnvironmentVariablesTriggered()
{
    writeFlag(SettingKey::EnvironmentVariables, m_menus.recognizeEnvironmentVariablesAction->isChecked());
}

void MainWindow::onRecognizeNetworkDrivesTriggered()
{
    writeFlag(SettingKey::NetworkDrives, m_menus.recognizeNetworkDrivesAction->isChecked());
}

void MainWindow::onSmallButtonsTriggered()
{
    const bool small = m_menus.smallButtonsAction->isChecked();
    writeFlag(SettingKey::SmallButtons, small);
    setListButtonsSmall(small);
}

void MainWindow::setListButtonsSmall(bool small)
{
    const MainWindowWidgets &w = m_widgets;
    for (QWidget *large : {static_cast<QWidget *>(w.addButton), static_cast<QWidget *>(w.removeButton),
                           static_cast<QWidget *>(w.loadButton), static_cast<QWidget *>(w.saveButton)})
        large->setVisible(!small);
    for (QWidget *icon : {static_cast<QWidget *>(w.smallAddButton), static_cast<QWidget *>(w.smallRemoveSelectedButton),
                          static_cast<QWidget *>(w.smallRemoveAllButton), static_cast<QWidget *>(w.smallLoadButton),
                          static_cast<QWidget *>(w.smallSaveAsButton)})
        icon->setVisible(small);
    w.listButtonRow->setFixedHeight(scaled(small ? SmallButtonRowHeight : LargeButtonRowHeight) +
                             ButtonRowMargins);
}

void MainWindow::fitRadioButtonToText(QRadioButton *button)
{
    const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
    button->setFixedWidth(textWidth + scaled(RadioIndicatorAllowance));
}

void MainWindow::onStayOnTopTriggered()
{
    // The item has already flipped its check mark: it shows the state asked for.
    setStayOnTop(m_menus.stayOnTopAction->isChecked());
}

void MainWindow::setStayOnTop(bool on)
{
    writeFlag(SettingKey::StayOnTop, on);
    m_menus.stayOnTopAction->setChecked(on);
    applyTopmost(on);
    QCoreApplication::processEvents();
}

void MainWindow::applyTopmost(bool on)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a window flag re-creates the native window hidden; show it again in place.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void MainWindow::onRememberSettingsTriggered()
{
    writeFlag(SettingKey::Remember, m_menus.rememberSettingsAction->isChecked());
}

void MainWindow::onResetToDefaultsTriggered()
{
    const bool wasOnTop = m_menus.stayOnTopAction->isChecked();
    if (wasOnTop)
        setStayOnTop(false);
    const DialogButton answer =
        showMessage(TranslateText("Restart Application?"), MessageKind::Confirmation,
                        {DialogButton::Yes, DialogButton::No}, TranslateText("Confirmation"),
                        {TranslateText("Yes"), TranslateText("No")});
    if (answer != DialogButton::Yes) {
        if (wasOnTop)
            setStayOnTop(true);
        return;
    }
    m_placementTracking = false;
    for (const QString &path : {m_settings->path(), jobFilePath(m_dataFolder)}) {
        QFile file(path);
        if (file.exists() && !file.remove()) {
            // Restarting would bring back every setting as it was, as if the reset had worked.
            showWarning(TranslateText("The file could not be deleted:") + QStringLiteral("\n\n") + path +
                        QStringLiteral("\n\n") + file.errorString());
            m_placementTracking = true;
            if (wasOnTop)
                setStayOnTop(true);
            return;
        }
    }
    QCoreApplication::processEvents();
    restartAfterReset();
}

void MainWindow::restartAfterReset()
{
    const QString programPath = withTrailingSlash(m_context.programFolder) + QStringLiteral("quillmere");
    // Without a script (unwritable data folder) start the program directly: the new instance
    // then may overlap this one for a moment, which does no harm.
    if (!writeRestartScript(m_dataFolder, programPath).ok ||
        !m_shell.runRestartScript(restartScriptPath(m_dataFolder), m_dataFolder))
        m_shell.startProgram(programPath, {}, nullptr);
    m_ending = true;
    m_shell.endApplication();
}

void MainWindow::onExitTriggered()
{
    m_ending = true;
    m_shell.endApplication();
}

void MainWindow::onOnlineHelpTriggered()
{
    m_shell.openWebPage(onlineHelpAddress(helpBaseAddress(), m_identity.ProductName));
}

void MainWindow::onIntoRootChosen()
{
    setExistingFilesEnabled(true);
}

void MainWindow::onPreserveStructureChosen()
{
    setExistingFilesEnabled(false);
}

void MainWindow::setExistingFilesEnabled(bool enabled)
{
    // Disabled buttons keep their check: the launch still passes the existing-files word.
    const MainWindowWidgets &w = m_widgets;
    w.existingFilesLabel->setEnabled(enabled);
    for (QRadioButton *choice : {w.preserveOriginalRadio, w.numberedCopyRadio, w.overwriteRadio})
        choice->setEnabled(enabled);
}

void MainWindow::onTargetFolderEdited()
{
    m_settings->write(SettingKey::OutputFolder, m_widgets.targetFolderEdit->text());
}

void MainWindow::setTargetFolder(const QString &folder)
{
    m_widgets.targetFolderEdit->setText(folder);
}

void MainWindow::onBrowseClicked()
{
    m_lastFolder = m_widgets.targetFolderEdit->text();
    const QStringList chosen = m_dialogs.pickFolders(
        this, {TranslateText("Select folder:"), TranslateText("Select"), m_lastFolder, false});
    if (chosen.isEmpty() || chosen.constFirst().isEmpty())
        return;
    m_lastFolder = chosen.constFirst();
    setTargetFolder(m_lastFolder);
}

void MainWindow::onOpenTargetClicked()
{
    const QString target = m_widgets.targetFolderEdit->text();
    // The file manager opens the target's parent with the target selected, so the user sees
    // where the merged folder lies as well as what it holds one click away.
    if (!target.isEmpty() && QFileInfo(target).isDir())
        m_shell.showInFileManager(target);
    else
        m_shell.beep();
}

StayOnTopSuspension::StayOnTopSuspension(MainWindow &form)
    : m_form(form)
    , m_wasOn(form.menus().stayOnTopAction->isChecked())
{
    if (m_wasOn)
        m_form.setStayOnTop(false);
}

StayOnTopSuspension::~StayOnTopSuspension()
{
    if (m_wasOn)
        m_form.setStayOnTop(true);
}

} // namespace quillmere
