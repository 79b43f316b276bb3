#pragma once

#include "common/identity.h"
#include "common/settingsfile.h"
#include "common/jobfile.h"
#include "common/optionwords.h"
#include "main/files/fileresult.h"
#include "main/files/operationfile.h"
#include "main/folderlist/folderlistmodel.h"
#include "main/folderlist/popupguard.h"
#include "main/folderlist/subfolderadd.h"
#include "main/window/appformmenus.h"
#include "main/window/appformwidgets.h"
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
class TAppForm;
struct EnvironmentFolders;

// What the main window is built from. Empty folders mean "as the running program finds them".
struct AppFormContext {
    QString programFolder;  // where the program and merge lie; empty: the executable's folder
    QString dataFolder;     // empty: resolved from the program folder (own folder or per-user)
    QString configBase;     // the per-user base folder; empty: $XDG_CONFIG_HOME or ~/.config
    QString desktopFolder;  // the target folder's default; empty: the user's Desktop
    // The path recognitions applied to the job file; empty functions pass lines unchanged.
    JobFileRecognitions recognitions;
    // Run in order as the last step of creating the window (environment-variable submenu,
    // drop target, update-check timer, ...).
    std::vector<std::function<void(TAppForm &)>> startupHooks;
    // Run once by TimerParam, half a second after the window was created (the command line).
    std::function<void(TAppForm &)> commandLineHandler;
    // The millisecond tick counter of the drop-down buttons' re-click guard; empty: the system's.
    PopupReclickGuard::TickSource popupTicks;
};

class TAppForm final : public QMainWindow
{
    Q_OBJECT

public:
    TAppForm(AppFormContext context, Dialogs &dialogs, Shell &shell, QWidget *parent = nullptr);
    ~TAppForm() override;
    Q_DISABLE_COPY_MOVE(TAppForm)

    // The parts other features of the window build on.
    const ProgramIdentity &identity() const { return m_identity; }
    const QString &DataFolder() const { return m_dataFolder; }
    const QString &programFolder() const { return m_context.programFolder; }
    SettingsFile &settings() { return *m_settings; }
    FolderListModel &folderList() { return m_folderList; }
    const AppFormWidgets &widgets() const { return m_widgets; }
    const AppFormMenus &menus() const { return m_menus; }
    Dialogs &dialogs() { return m_dialogs; }
    Shell &shell() { return m_shell; }

    const QString &LastFolder() const { return m_lastFolder; }
    void setLastFolder(const QString &folder) { m_lastFolder = folder; }
    // Set by an operation file that asks for no warnings; nothing clears it.
    bool NoWarning() const { return m_noWarning; }
    void setNoWarning(bool on) { m_noWarning = on; }
    bool PlacementTracking() const { return m_placementTracking; }

    // The choices the launch hands to the worker, as the controls show them.
    LaunchOptions launchOptions() const;

    // Adds one entry to the folder list (see FolderListModel::Ekle). Does not rewrite merge.txt.
    bool Ekle(const QString &eklenecek);
    // Writes merge.txt from the target field and the list; false (and a message) when it fails.
    bool MergeTxtKaydet();
    void AddMyFolder(const QString &foldername);

    // Folder list: the drop-downs, the subfolder adds and the environment-variable submenu.
    // Drops the menu under the button unless the click is the one that just closed it.
    void ShowButtonMenu(QWidget *button, QMenu *menu);
    // Queue the immediate (or every nested) subfolder of klasor for Ekle and set LastFolder;
    // false when klasor is blank. The job file is rewritten when the add has finished.
    bool AltKlasorlerEkle2(const QString &klasor);
    bool IciceAltKlasorlerEkle2(const QString &klasor);
    SubfolderAdder &subfolderAdder() { return m_subfolderAdder; }
    // One item per held variable in "Add using Environment Variables"; clicking it adds the folder.
    void AddEnvironmentVariables(const EnvironmentFolders &variables);

    // List files, operation files and the command line. The loads return the reason on failure;
    // the handlers show it.
    FileResult DosyaYukle(const QString &dosyaadi);
    FileResult IslemDosyasiYukle(const QString &dosyaadi);
    const QString &OperationFileName() const { return m_operationFileName; }
    // The window's job as an operation file stores it, and the reverse (through the controls'
    // own handlers, so dependent controls follow).
    OperationJob currentJob() const;
    void applyOperationJob(const OperationJob &job);
    // Loads the path given on the command line into the emptied list and presses the merge
    // button; shows why when the path cannot be read. arguments: without the program name.
    void runCommandLine(const QStringList &arguments);

    DialogButton MyMessageDialog(const QString &message, MessageKind kind, const QList<DialogButton> &buttons,
                                 const QString &title, const QStringList &captions);
    // The translated "Warning" dialog with one "OK" button.
    void showWarning(const QString &message);

    int ScaleDimension(int length) const;
    void ResizeMyRadioButton(QRadioButton *button);
    void SmallButtons();
    void LargeButtons();
    void StayOnTopYap();
    void StayOnTopYapMa();

public Q_SLOTS:
    void ButtonMergeClick();
    void AcikKalanCopyExeleriKapat();
    void TimerRequiredFilesTimer();
    void TimerParamTimer();

    // Settings menu, Exit, Online Help and the option controls.
    void AutoClosePopupAfterFinishing1Click();
    void RE1Click();
    void RN1Click();
    void SmallButtons1Click();
    void StayonTop1Click();
    void RememberSettings1Click();
    void ResetToDefaults1Click();
    void Exit1Click();
    void OnlineHelp1Click();
    void RadioButtonRootClick();
    void RadioButtonPreserveClick();
    void Edit2Change();
    void Button3Click();
    void ButtonOpenTargetClick();

    // The list's buttons and menus, list files, operation files, clipboard and file manager.
    void Button21Click();
    void Button22Click();
    void Button23Click();
    void Button24Click();
    void Button25Click();
    void Button26Click();
    void ButtonRemoveAll2Click();
    void Button27Click();
    void Button28Click();
    void AddFolders2Click();
    void AddSubfolders2Click();
    void AddRecursiveSubfolders2Click();
    void RemoveS2Click();
    void RemoveA2Click();
    void DeleteSelected2Click();
    void RemoveAll2Click();
    void Clear1Click();
    void Load1Click();
    void SaveAs1Click();
    void LoadOperationFile1Click();
    void SaveOperationFile1Click();
    void SaveOperationFileAs1Click();
    void CopyAll1Click();
    void Paste2Click();
    void Explore1Click();
    // Help menu items of the language chooser, feedback, about and update features.
    void Language1Click();
    void SendFeedback1Click();
    void About1Click();
    void UpdateNotifications1Click();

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
    void setListButtonsSmall(bool small);
    void setExistingFilesEnabled(bool enabled);
    void applyTopmost(bool on);
    void writeFlag(SettingKey key, bool on);
    void showListContextMenu(const QPoint &position);
    bool writeActionPending();
    void startWorker(const QStringList &words);
    void restartAfterReset();
    void setUpFolderList();
    void setUpFileDrop();
    bool ListView1KeyDown(QKeyEvent *event);
    bool listDragOver(QDropEvent *event);
    bool listDrop(QDropEvent *event);
    QList<int> selectedRows() const;
    QStringList selectedCaptions() const;
    void removeSelectedRows();
    QStringList pickFolders(const QString &title, const QString &acceptLabel, bool multiple);
    bool addSubfolders(const QString &klasor, SubfolderAdder::Depth depth);
    void setBusyCursor(bool busy);

    AppFormContext m_context;
    Dialogs &m_dialogs;
    Shell &m_shell;
    ProgramIdentity m_identity;
    QString m_dataFolder;
    std::unique_ptr<SettingsFile> m_settings;
    FolderListModel m_folderList;
    AppFormWidgets m_widgets;
    AppFormMenus m_menus;
    PopupReclickGuard m_popupGuard;
    SubfolderAdder m_subfolderAdder; // one for the window's life: requests queue behind each other

    bool m_placementTracking = false;
    bool m_noWarning = false;
    bool m_ending = false; // Exit and restart end without the close-time steps
    QString m_lastFolder;
    QString m_operationFileName;
    bool m_busyCursor = false;

    QTimer m_placementWrite;     // coalesces the size changes of one user action
    QTimer TimerRequiredFiles;
    QTimer TimerParam;
};

// Switches Stay on Top off while a modal window is open and back on when it closes, if it
// was on: construct before opening the modal window, let it go out of scope after.
class StayOnTopSuspension final
{
public:
    explicit StayOnTopSuspension(TAppForm &form);
    ~StayOnTopSuspension();
    Q_DISABLE_COPY_MOVE(StayOnTopSuspension)

private:
    TAppForm &m_form;
    bool m_wasOn;
};

} // namespace quillmere
