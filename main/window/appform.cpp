// The main window's creation: identity, data folder and settings, language, the controls,
// the restored placement, options and list, then the start-up hooks and the two timers.
#include "main/window/appform.h"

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

// Both delays count from the end of the constructor, and the timers fire only from the event loop,
// so their slots meet a fully built window.
constexpr int RequiredFilesDelayMs = 1;
constexpr int CommandLineDelayMs = 500;

} // namespace

// m_popupGuard reads m_context, because the parameter has been moved from by then; m_context must
// therefore stay declared before it in the class.
TAppForm::TAppForm(AppFormContext context, Dialogs &dialogs, Shell &shell, QWidget *parent)
    : QMainWindow(parent)
    , m_context(std::move(context))
    , m_dialogs(dialogs)
    , m_shell(shell)
    , m_popupGuard(m_context.popupTicks ? m_context.popupTicks : PopupReclickGuard::TickSource(systemTickCount))
    , m_subfolderAdder(m_folderList, this)
{
    setObjectName(QStringLiteral("AppForm"));
    // The order matters: this call opens the settings and fills in the program folder, which
    // loading the language needs, and the language must be loaded before buildWindow() asks for
    // translated texts.
    resolveIdentityAndSettings();
    loadLanguageFile(m_settings->readString(SettingKey::LanguageFile), m_context.programFolder);
    buildWindow();
    connectControls();
    // The large size is the starting state; restoreRememberedOptions() may switch to
    // SmallButtons() further down.
    LargeButtons();
    restorePlacement();
    // Set only now, so that the moves and resizes made by restoring the placement come before
    // tracking starts.
    m_placementTracking = true;
    // A missing key reads as 1, so options are left unremembered only after a 0 was stored.
    if (m_settings->readInt(SettingKey::Remember, 1) == 0)
        m_menus.RememberSettings1->setChecked(false);
    if (m_menus.RememberSettings1->isChecked())
        restoreRememberedOptions();
    fitMethodButtons();
    // Hooks run in list order, with the options already restored and neither timer started yet.
    for (const auto &hook : m_context.startupHooks)
        hook(*this);

    TimerRequiredFiles.setSingleShot(true);
    TimerRequiredFiles.setInterval(RequiredFilesDelayMs);
    connect(&TimerRequiredFiles, &QTimer::timeout, this, &TAppForm::TimerRequiredFilesTimer);
    TimerRequiredFiles.start();
    TimerParam.setSingleShot(true);
    TimerParam.setInterval(CommandLineDelayMs);
    connect(&TimerParam, &QTimer::timeout, this, &TAppForm::TimerParamTimer);
    TimerParam.start();
}

TAppForm::~TAppForm()
{
    // A recursive add still running ends with the window, without telling it so.
    setBusyCursor(false);
}

// Each step feeds the next: the identity gives the company and product names for the data folder,
// and the data folder holds the settings. Folders already set in the context win over the ones
// worked out here, which are written back to the context.
void TAppForm::resolveIdentityAndSettings()
{
    m_identity = identityOf(readVersionStrings(Program::Main));
    setWindowTitle(m_identity.appTitle);
    if (m_context.programFolder.isEmpty())
        m_context.programFolder = quillmere::programFolder();
    if (m_context.dataFolder.isEmpty())
        m_context.dataFolder = mainDataFolder(m_context.programFolder, m_identity.companyName,
                                              m_identity.productName, m_context.configBase);
    m_dataFolder = withTrailingSlash(m_context.dataFolder);
    m_settings = std::make_unique<SettingsFile>(m_dataFolder);
}

void TAppForm::buildWindow()
{
    // The layout is given in the 8-point size of the window font; the desktop chooses the face.
    QFont windowFont = font();
    // Set before the controls are built, so anything measured while building them uses this font.
    windowFont.setPointSize(8);
    setFont(windowFont);
    m_folderList.setColumnCaption(translateText("Folders"));
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    setCentralWidget(central);
    m_widgets = buildAppFormWidgets(central, &m_folderList);
    m_menus = buildAppFormMenus(this);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setAccessibleName(m_identity.appTitle);
}

// Needs the pointers that buildWindow() stored. It runs before the remembered options are
// restored, so a change to the target's text made while restoring reaches Edit2Change() too.
void TAppForm::connectControls()
{
    const AppFormWidgets &w = m_widgets;
    const AppFormMenus &m = m_menus;
    connect(w.ButtonMerge, &QPushButton::clicked, this, &TAppForm::ButtonMergeClick);
    connect(w.Edit2, &QLineEdit::textChanged, this, &TAppForm::Edit2Change);
    connect(w.Button3, &QPushButton::clicked, this, &TAppForm::Button3Click);
    connect(w.ButtonOpenTarget, &QToolButton::clicked, this, &TAppForm::ButtonOpenTargetClick);
    // Choosing one button of a pair makes both emit toggled(), one with true and one with false;
    // the test keeps the handler to the button switched on.
    connect(w.RadioButtonRoot, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButtonRootClick();
    });
    connect(w.RadioButtonPreserve, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButtonPreserveClick();
    });
    // triggered() comes from the user's choice and not from setChecked(), so restoring a check
    // mark does not run these handlers.
    connect(m.AutoClosePopupAfterFinishing1, &QAction::triggered, this, &TAppForm::AutoClosePopupAfterFinishing1Click);
    connect(m.RE1, &QAction::triggered, this, &TAppForm::RE1Click);
    connect(m.RN1, &QAction::triggered, this, &TAppForm::RN1Click);
    connect(m.SmallButtons1, &QAction::triggered, this, &TAppForm::SmallButtons1Click);
    connect(m.StayonTop1, &QAction::triggered, this, &TAppForm::StayonTop1Click);
    connect(m.RememberSettings1, &QAction::triggered, this, &TAppForm::RememberSettings1Click);
    connect(m.ResetToDefaults1, &QAction::triggered, this, &TAppForm::ResetToDefaults1Click);
    connect(m.Exit1, &QAction::triggered, this, &TAppForm::Exit1Click);
    connect(m.OnlineHelp1, &QAction::triggered, this, &TAppForm::OnlineHelp1Click);
    connect(w.ListView1, &QTableView::customContextMenuRequested, this, &TAppForm::showListContextMenu);
    connect(&m_placementWrite, &QTimer::timeout, this, &TAppForm::writePlacement);
    // Single shot with an interval of 0: several starts before the event loop gets its turn end in
    // one writePlacement().
    m_placementWrite.setSingleShot(true);
    m_placementWrite.setInterval(0);
    connectListSlots();
}

void TAppForm::restoreRememberedOptions()
{
    const AppFormMenus &m = m_menus;
    // setChecked() only sets the mark here, so the effect has to be applied by a call of its own;
    // the same holds for the small buttons. The three options further down get their mark alone.
    if (m_settings->readFlag(SettingKey::StayOnTop)) {
        m.StayonTop1->setChecked(true);
        applyTopmost(true);
    }
    if (m_settings->readFlag(SettingKey::SmallButtons)) {
        m.SmallButtons1->setChecked(true);
        SmallButtons();
    }
    m.AutoClosePopupAfterFinishing1->setChecked(m_settings->readFlag(SettingKey::AutoClosePopup));
    m.RE1->setChecked(m_settings->readFlag(SettingKey::EnvironmentVariables));
    m.RN1->setChecked(m_settings->readFlag(SettingKey::NetworkDrives));
    restoreTargetFolder();
    // Read back from the edit, so it holds what the control shows after restoring, which need not
    // be the stored text.
    m_lastFolder = m_widgets.Edit2->text();
    m_folderList.appendUnchecked(restoredEntries(m_dataFolder));
}

void TAppForm::restoreTargetFolder()
{
    // The Desktop applies only when the key is absent: a stored empty text stays empty.
    QString target;
    if (m_settings->contains(SettingKey::OutputFolder))
        target = m_settings->readString(SettingKey::OutputFolder);
    else
        target = m_context.desktopFolder.isEmpty()
                     ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                     : m_context.desktopFolder;
    AddMyFolder(target);
}

// Called after the remembered options are in, so a switch to small buttons comes before this
// resizing.
void TAppForm::fitMethodButtons()
{
    ResizeMyRadioButton(m_widgets.RadioButtonCopy);
    ResizeMyRadioButton(m_widgets.RadioButtonMove);
}

bool TAppForm::Ekle(const QString &eklenecek)
{
    return m_folderList.Ekle(eklenecek);
}

// At a logical DPI of 120 a length of 100 becomes 100 * 120 / 96 = 125; at 96 it stays 100.
int TAppForm::ScaleDimension(int length) const
{
    // Qt already scales logical pixels to the screen; this covers a logical DPI other than 96.
    return mulDiv(length, logicalDpiY(), LayoutDpi);
}

DialogButton TAppForm::MyMessageDialog(const QString &message, MessageKind kind, const QList<DialogButton> &buttons,
                                       const QString &title, const QStringList &captions)
{
    // The Dialogs object handed to the constructor shows the message, and its answer is returned
    // unchanged.
    return m_dialogs.showMessage(this, {message, kind, buttons, title, captions});
}

void TAppForm::showWarning(const QString &message)
{
    MyMessageDialog(message, MessageKind::Warning, {DialogButton::OK}, translateText("Warning"),
                    {translateText("OK")});
}

void TAppForm::showListContextMenu(const QPoint &position)
{
    // The position is in the viewport's coordinates; mapped from the table itself, the menu would
    // be off by the size of the headers. popup() returns at once, without waiting for a choice.
    m_menus.PopupMenu3->popup(m_widgets.ListView1->viewport()->mapToGlobal(position));
}

void TAppForm::TimerParamTimer()
{
    TimerParam.stop();
    // The handler is optional: without one the timer passes with no effect.
    if (m_context.commandLineHandler)
        m_context.commandLineHandler(*this);
}

void TAppForm::closeEvent(QCloseEvent *event)
{
    // With m_ending set this call is skipped; the close is accepted either way, so nothing here
    // can keep the window open.
    if (!m_ending)
        AcikKalanCopyExeleriKapat();
    event->accept();
}

} // namespace quillmere
