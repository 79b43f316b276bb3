/*
 * Connects the option items, Exit, Online Help and the target folder controls to their actions,
 * and carries options over from one run to the next. A change made by the user is written to the
 * settings at once; restoreRememberedOptions() reads the values back at start.
 * applyInitialLayout() has to run before that restore, because the restore switches to the small
 * buttons but not back to the large ones. The reset deletes the stored files and restarts the
 * program, using the shared window state to hold back placement writes meanwhile.
 */
#include "main/window/optioncommands.h"

#include "common/datafolder.h"
#include "common/jobfile.h"
#include "common/translation.h"
#include "main/core/onlinehelp.h"
#include "main/core/restartscript.h"
#include "main/core/scaling.h"
#include "main/folderlist/folderlistmodel.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"
#include "main/window/windowlog.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>

namespace quillmere {

namespace {

// The two heights and the radio allowance are lengths at the layout's DPI and go through scaled()
// before use; the margins are added unscaled.
constexpr int SmallButtonRowHeight = 26;
constexpr int LargeButtonRowHeight = 30;
constexpr int ButtonRowMargins = 4; // 2 above and 2 below
constexpr int RadioIndicatorAllowance = 30;

} // namespace

// Menu items are connected through triggered, which setChecked() does not emit, so restoring check
// marks writes nothing back. The merge type buttons and the target field use toggled and
// textChanged, which also fire for changes made by code.
OptionCommands::OptionCommands(const MainWindowParts &parts, StayOnTop &stayOnTop, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_stayOnTop(stayOnTop)
{
    const MainWindowWidgets &w = m_parts.widgets;
    const MainWindowMenus &m = m_parts.menus;
    // Each check item has already flipped its check mark when it is triggered: it shows the
    // state asked for.
    const std::pair<QAction *, SettingKey> flags[] = {
        {m.autoCloseAction, SettingKey::AutoClosePopup},
        {m.recognizeEnvironmentVariablesAction, SettingKey::EnvironmentVariables},
        {m.recognizeNetworkDrivesAction, SettingKey::NetworkDrives},
        {m.rememberSettingsAction, SettingKey::Remember},
    };
    // The key is captured by value because the flags array is gone once the constructor returns.
    for (const auto &[action, key] : flags)
        connect(action, &QAction::triggered, this, [this, key](bool on) { writeFlag(key, on); });
    connect(m.smallButtonsAction, &QAction::triggered, this, &OptionCommands::onSmallButtonsTriggered);
    connect(m.stayOnTopAction, &QAction::triggered, this, [this](bool on) { m_stayOnTop.set(on); });
    connect(m.resetToDefaultsAction, &QAction::triggered, this, &OptionCommands::onResetToDefaultsTriggered);
    connect(m.exitAction, &QAction::triggered, this, &OptionCommands::onExitTriggered);
    connect(m.onlineHelpAction, &QAction::triggered, this, &OptionCommands::onOnlineHelpTriggered);
    // Set from code too (an operation file), the merge type governs the existing-files group.
    connect(w.intoRootRadio, &QRadioButton::toggled, this, [this](bool on) {
        // Switching the merge type makes both buttons emit toggled, one with false and one with
        // true. Acting on true alone leaves one handler to decide, whichever signal comes first.
        if (on)
            setExistingFilesEnabled(true);
    });
    connect(w.preserveStructureRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setExistingFilesEnabled(false);
    });
    // This also stores text set by onBrowseClicked() and by the restore, so neither writes the key
    // itself.
    connect(w.targetFolderEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_parts.services.settings.write(SettingKey::OutputFolder, text); });
    connect(w.browseButton, &QPushButton::clicked, this, &OptionCommands::onBrowseClicked);
    connect(w.openTargetButton, &QToolButton::clicked, this, &OptionCommands::onOpenTargetClicked);
}

void OptionCommands::writeFlag(SettingKey key, bool on) const
{
    // An unwritable settings file only costs the remembered value; the option works meanwhile.
    m_parts.services.settings.writeFlag(key, on);
}

void OptionCommands::applyInitialLayout()
{
    setListButtonsSmall(false);
}

void OptionCommands::restoreRememberedOptions(const QString &desktopFolder)
{
    const SettingsFile &settings = m_parts.services.settings;
    const MainWindowMenus &m = m_parts.menus;
    // A stored 0 clears the item, and the check mark then decides below. With it cleared, the
    // remaining options, the target, the last folder and the list are left as they are.
    if (settings.readInt(SettingKey::Remember, 1) == 0)
        m.rememberSettingsAction->setChecked(false);
    if (!m.rememberSettingsAction->isChecked())
        return;
    if (settings.readFlag(SettingKey::StayOnTop)) {
        m.stayOnTopAction->setChecked(true);
        m_stayOnTop.applyToWindow(true);
    }
    // setChecked() does not run onSmallButtonsTriggered(), so the buttons must be switched here as
    // well.
    if (settings.readFlag(SettingKey::SmallButtons)) {
        m.smallButtonsAction->setChecked(true);
        setListButtonsSmall(true);
    }
    m.autoCloseAction->setChecked(settings.readFlag(SettingKey::AutoClosePopup));
    m.recognizeEnvironmentVariablesAction->setChecked(settings.readFlag(SettingKey::EnvironmentVariables));
    m.recognizeNetworkDrivesAction->setChecked(settings.readFlag(SettingKey::NetworkDrives));
    // The Desktop applies only when the key is absent: a stored empty text stays empty.
    QLineEdit *target = m_parts.widgets.targetFolderEdit;
    if (settings.contains(SettingKey::OutputFolder))
        target->setText(settings.readString(SettingKey::OutputFolder));
    else
        target->setText(desktopFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                                                : desktopFolder);
    // Taken from the field after either branch has filled it, so it holds the stored folder or the
    // Desktop, whichever was used.
    m_parts.state.lastFolder = target->text();
    m_parts.folderList.appendUnchecked(restoredEntries(m_parts.services.dataFolder));
}

void OptionCommands::onSmallButtonsTriggered(bool small)
{
    writeFlag(SettingKey::SmallButtons, small);
    setListButtonsSmall(small);
}

void OptionCommands::setListButtonsSmall(bool small)
{
    const MainWindowWidgets &w = m_parts.widgets;
    for (QWidget *large : {static_cast<QWidget *>(w.addButton), static_cast<QWidget *>(w.removeButton),
                           static_cast<QWidget *>(w.loadButton), static_cast<QWidget *>(w.saveButton)})
        large->setVisible(!small);
    for (QWidget *icon : {static_cast<QWidget *>(w.smallAddButton), static_cast<QWidget *>(w.smallRemoveSelectedButton),
                          static_cast<QWidget *>(w.smallRemoveAllButton), static_cast<QWidget *>(w.smallLoadButton),
                          static_cast<QWidget *>(w.smallSaveAsButton)})
        icon->setVisible(small);
    // At 144 DPI the small row is 26 * 144 / 96 = 39, plus 4 for the margins, 43 in all; the large
    // row is 45 + 4 = 49.
    w.listButtonRow->setFixedHeight(scaled(small ? SmallButtonRowHeight : LargeButtonRowHeight) + ButtonRowMargins);
}

int OptionCommands::scaled(int length) const
{
    // Qt already scales logical pixels to the screen; this covers a logical DPI other than 96.
    return mulDiv(length, m_parts.services.window.logicalDpiY(), LayoutDpi);
}

// The widths are fixed from the captions as they stand now, so the translated texts must be set
// before this call, and it must run again if they change.
void OptionCommands::fitMethodButtons()
{
    fitRadioButtonToText(m_parts.widgets.copyRadio);
    fitRadioButtonToText(m_parts.widgets.moveRadio);
}

void OptionCommands::fitRadioButtonToText(QRadioButton *button) const
{
    const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
    // The text width comes from the button's own font and is not scaled again; only the allowance
    // is. A caption 40 wide gives 40 + 30 = 70 at 96 DPI and, if it measures 60 at 144 DPI, 60 +
    // 45 = 105.
    button->setFixedWidth(textWidth + scaled(RadioIndicatorAllowance));
}

void OptionCommands::onResetToDefaultsTriggered()
{
    const WindowServices &services = m_parts.services;
    const DialogButton answer =
        services.dialogs.showMessage(&services.window, {translateText("Restart Application?"),
                                                        MessageKind::Confirmation,
                                                        {DialogButton::Yes, DialogButton::No},
                                                        translateText("Confirmation"),
                                                        {translateText("Yes"), translateText("No")}});
    if (answer != DialogButton::Yes)
        return;
    // Switched off before the files are deleted, since a placement write after that would create
    // the settings file anew. It comes back on if the deletion fails, because the program then
    // keeps running.
    m_parts.state.placementTracking = false;
    if (!removeSettingsAndJobFile()) {
        m_parts.state.placementTracking = true;
        return;
    }
    // Lets events already queued run while placement tracking is still off.
    QCoreApplication::processEvents();
    restartAfterReset();
}

// Stops at the first file that cannot be deleted, the settings file being tried first. A file that
// does not exist counts as deleted, so a reset without a job file succeeds.
bool OptionCommands::removeSettingsAndJobFile()
{
    const WindowServices &services = m_parts.services;
    for (const QString &path : {services.settings.path(), jobFilePath(services.dataFolder)}) {
        QFile file(path);
        if (file.exists() && !file.remove()) {
            // Restarting would bring back every setting as it was, as if the reset had worked.
            services.warn(problemMessage("The file could not be deleted:", path, file.errorString()));
            return false;
        }
    }
    return true;
}

void OptionCommands::restartAfterReset()
{
    const WindowServices &services = m_parts.services;
    const QString programPath = withTrailingSlash(services.programFolder) + QStringLiteral("quillmere");
    qCDebug(lcMainWindow) << "restarting" << programPath;
    // Without a script (unwritable data folder) start the program directly: the new instance
    // then may overlap this one for a moment, which does no harm.
    if (!writeRestartScript(services.dataFolder, programPath).ok ||
        !services.shell.runRestartScript(restartScriptPath(services.dataFolder), services.dataFolder))
        services.shell.startProgram(programPath, {}, nullptr);
    // Set before endApplication(), so code that runs while the application closes already finds it
    // set.
    m_parts.state.ending = true;
    services.shell.endApplication();
}

void OptionCommands::onExitTriggered()
{
    m_parts.state.ending = true;
    m_parts.services.shell.endApplication();
}

void OptionCommands::onOnlineHelpTriggered()
{
    const WindowServices &services = m_parts.services;
    services.shell.openWebPage(onlineHelpAddress(helpBaseAddress(), services.identity.productName));
}

// Follows the merge type: enabled for merging into the root, disabled for preserving the
// structure. The check box for skipping identical files is left alone, since it applies to both.
void OptionCommands::setExistingFilesEnabled(bool enabled)
{
    // Disabled buttons keep their check: the launch still passes the existing-files word.
    const MainWindowWidgets &w = m_parts.widgets;
    w.existingFilesLabel->setEnabled(enabled);
    for (QRadioButton *choice : {w.preserveOriginalRadio, w.numberedCopyRadio, w.overwriteRadio})
        choice->setEnabled(enabled);
}

// "Browse..." opens its picker with Stay on Top left as it is.
void OptionCommands::onBrowseClicked()
{
    const WindowServices &services = m_parts.services;
    QString &lastFolder = m_parts.state.lastFolder;
    // This refers to the shared state, so the field's text becomes the last folder even when the
    // picker is then cancelled. The picker receives it as well.
    lastFolder = m_parts.widgets.targetFolderEdit->text();
    const QStringList chosen =
        services.plainDialogs.pickFolders(&services.window, {translateText("Select folder:"), translateText("Select"),
                                                             lastFolder, false});
    if (chosen.isEmpty() || chosen.constFirst().isEmpty())
        return;
    // Just the first folder is used, though the picker returns a list.
    lastFolder = chosen.constFirst();
    m_parts.widgets.targetFolderEdit->setText(lastFolder);
}

// An empty field, a path that does not exist and a path to a file all end in the beep.
void OptionCommands::onOpenTargetClicked()
{
    const QString target = m_parts.widgets.targetFolderEdit->text();
    // The file manager opens the target's parent with the target selected, so the user sees
    // where the merged folder lies as well as what it holds one click away.
    if (!target.isEmpty() && QFileInfo(target).isDir())
        m_parts.services.shell.showInFileManager(target);
    else
        m_parts.services.shell.beep();
}

} // namespace quillmere
