// The Settings menu, Exit, Online Help and the option controls on the window. Every option is
// written to settings.ini the moment it changes.
#include "main/window/appform.h"

#include "common/datafolder.h"
#include "common/translation.h"
#include "common/jobfile.h"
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

void TAppForm::writeFlag(SettingKey key, bool on)
{
    // An unwritable settings file only costs the remembered value; the option works meanwhile.
    m_settings->writeFlag(key, on);
}

void TAppForm::AutoClosePopupAfterFinishing1Click()
{
    writeFlag(SettingKey::AutoClosePopup, m_menus.AutoClosePopupAfterFinishing1->isChecked());
}

void TAppForm::RE1Click()
{
    writeFlag(SettingKey::EnvironmentVariables, m_menus.RE1->isChecked());
}

void TAppForm::RN1Click()
{
    writeFlag(SettingKey::NetworkDrives, m_menus.RN1->isChecked());
}

void TAppForm::SmallButtons1Click()
{
    const bool small = m_menus.SmallButtons1->isChecked();
    writeFlag(SettingKey::SmallButtons, small);
    setListButtonsSmall(small);
}

void TAppForm::SmallButtons()
{
    setListButtonsSmall(true);
}

void TAppForm::LargeButtons()
{
    setListButtonsSmall(false);
}

void TAppForm::setListButtonsSmall(bool small)
{
    const AppFormWidgets &w = m_widgets;
    for (QWidget *large : {static_cast<QWidget *>(w.Button21), static_cast<QWidget *>(w.Button22),
                           static_cast<QWidget *>(w.Button23), static_cast<QWidget *>(w.Button24)})
        large->setVisible(!small);
    for (QWidget *icon : {static_cast<QWidget *>(w.Button25), static_cast<QWidget *>(w.Button26),
                          static_cast<QWidget *>(w.ButtonRemoveAll2), static_cast<QWidget *>(w.Button27),
                          static_cast<QWidget *>(w.Button28)})
        icon->setVisible(small);
    w.Panel4->setFixedHeight(ScaleDimension(small ? SmallButtonRowHeight : LargeButtonRowHeight) +
                             ButtonRowMargins);
}

void TAppForm::ResizeMyRadioButton(QRadioButton *button)
{
    const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
    button->setFixedWidth(textWidth + ScaleDimension(RadioIndicatorAllowance));
}

void TAppForm::StayonTop1Click()
{
    // The item has already flipped its check mark: it shows the state asked for.
    if (m_menus.StayonTop1->isChecked())
        StayOnTopYap();
    else
        StayOnTopYapMa();
}

void TAppForm::StayOnTopYap()
{
    writeFlag(SettingKey::StayOnTop, true);
    m_menus.StayonTop1->setChecked(true);
    applyTopmost(true);
    QCoreApplication::processEvents();
}

void TAppForm::StayOnTopYapMa()
{
    writeFlag(SettingKey::StayOnTop, false);
    m_menus.StayonTop1->setChecked(false);
    applyTopmost(false);
    QCoreApplication::processEvents();
}

void TAppForm::applyTopmost(bool on)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a window flag re-creates the native window hidden; show it again in place.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void TAppForm::RememberSettings1Click()
{
    writeFlag(SettingKey::Remember, m_menus.RememberSettings1->isChecked());
}

void TAppForm::ResetToDefaults1Click()
{
    const bool wasOnTop = m_menus.StayonTop1->isChecked();
    if (wasOnTop)
        StayOnTopYapMa();
    const DialogButton answer =
        MyMessageDialog(translateText("Restart Application?"), MessageKind::Confirmation,
                        {DialogButton::Yes, DialogButton::No}, translateText("Confirmation"),
                        {translateText("Yes"), translateText("No")});
    if (answer != DialogButton::Yes) {
        if (wasOnTop)
            StayOnTopYap();
        return;
    }
    m_placementTracking = false;
    for (const QString &path : {m_settings->path(), jobFilePath(m_dataFolder)}) {
        QFile file(path);
        if (file.exists() && !file.remove()) {
            // Restarting would bring back every setting as it was, as if the reset had worked.
            showWarning(translateText("The file could not be deleted:") + QStringLiteral("\n\n") + path +
                        QStringLiteral("\n\n") + file.errorString());
            m_placementTracking = true;
            if (wasOnTop)
                StayOnTopYap();
            return;
        }
    }
    QCoreApplication::processEvents();
    restartAfterReset();
}

void TAppForm::restartAfterReset()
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

void TAppForm::Exit1Click()
{
    m_ending = true;
    m_shell.endApplication();
}

void TAppForm::OnlineHelp1Click()
{
    m_shell.openWebPage(onlineHelpAddress(helpBaseAddress(), m_identity.productName));
}

void TAppForm::RadioButtonRootClick()
{
    setExistingFilesEnabled(true);
}

void TAppForm::RadioButtonPreserveClick()
{
    setExistingFilesEnabled(false);
}

void TAppForm::setExistingFilesEnabled(bool enabled)
{
    // Disabled buttons keep their check: the launch still passes the existing-files word.
    const AppFormWidgets &w = m_widgets;
    w.LabelExistingFiles->setEnabled(enabled);
    for (QRadioButton *choice : {w.RadioButton1, w.RadioButton2, w.RadioButton3})
        choice->setEnabled(enabled);
}

void TAppForm::Edit2Change()
{
    m_settings->write(SettingKey::OutputFolder, m_widgets.Edit2->text());
}

void TAppForm::AddMyFolder(const QString &foldername)
{
    m_widgets.Edit2->setText(foldername);
}

void TAppForm::Button3Click()
{
    m_lastFolder = m_widgets.Edit2->text();
    const QStringList chosen = m_dialogs.pickFolders(
        this, {translateText("Select folder:"), translateText("Select"), m_lastFolder, false});
    if (chosen.isEmpty() || chosen.constFirst().isEmpty())
        return;
    m_lastFolder = chosen.constFirst();
    AddMyFolder(m_lastFolder);
}

void TAppForm::ButtonOpenTargetClick()
{
    const QString target = m_widgets.Edit2->text();
    // The file manager opens the target's parent with the target selected, so the user sees
    // where the merged folder lies as well as what it holds one click away.
    if (!target.isEmpty() && QFileInfo(target).isDir())
        m_shell.showInFileManager(target);
    else
        m_shell.beep();
}

StayOnTopSuspension::StayOnTopSuspension(TAppForm &form)
    : m_form(form)
    , m_wasOn(form.menus().StayonTop1->isChecked())
{
    if (m_wasOn)
        m_form.StayOnTopYapMa();
}

StayOnTopSuspension::~StayOnTopSuspension()
{
    if (m_wasOn)
        m_form.StayOnTopYap();
}

} // namespace quillmere
