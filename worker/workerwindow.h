#pragma once

#include "common/optionwords.h"
#include "common/settingsfile.h"
#include "engine/mergerun.h"
#include "engine/progressstatus.h"
#include "platform/closerequest.h"
#include "platform/notifications.h"
#include "platform/taskbarprogress.h"
#include "platform/trash.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace quillmere {
class Dialogs;
class UndoCommand;
} // namespace quillmere

namespace quillmere::worker {

class MergeThread;
class RichLog;

// What the window reaches outside the process. An empty member means the real one; tests pass
// doubles to drive failures that need no root and answer in place of a person.
struct WorkerSeams {
    std::unique_ptr<platform::TaskbarProgress> taskbar;          // default: the launcher entry
    std::unique_ptr<platform::CloseRequestSource> closeRequests; // default: the worker's socket
    platform::Trash *trash = nullptr;                            // default: the user's trash; outlives the window
    // What the window asks of a person ("Save Log As..."); default: the desktop's dialogs.
    // Outlives the window.
    Dialogs *dialogs = nullptr;
    // Opens a file in the desktop's viewer for its type; default: the platform's opener.
    std::function<bool(const QString &path)> openFile;
    std::unique_ptr<platform::Notifications> notifications; // default: the desktop's notification service
};

// The worker's only window: progress bar, live status line, "Hide Details" / "Cancel" and the
// coloured log, whose menu also saves it and opens the run's report.
// It runs the job once after it is first shown and reports how it ended.
class WorkerWindow final : public QWidget
{
    Q_OBJECT

public:
    // programFolder: where the executable (and its Languages folder) lies; arguments: the
    // option words, without the program name.
    WorkerWindow(const QString &programFolder, const QStringList &arguments, WorkerSeams seams = {},
                 QWidget *parent = nullptr);
    ~WorkerWindow() override;
    Q_DISABLE_COPY_MOVE(WorkerWindow)

    // Identity, data folder, settings and language. False when no job is pending: the
    // program then ends without touching any file.
    bool prepare();

    // One step of the run: the bar and the taskbar move on.
    void stepProgress();
    // What Cancel and Esc do: the run stops before its next source folder.
    void onCancelClicked();
    // Writes the log to a file the user picks: a web page for ".html" / ".htm", else plain text.
    void saveLogAs();
    void openReport();
    // The program's exit code: 1 once a run left a file or folder undone (cancelled included),
    // else 0. The main program does not read it; scripts that start the worker may.
    int exitCode() const { return m_exitCode; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class RunState { NotStarted, Armed, Running, Ended };

    void onDetailsClicked();
    void onEscape();
    // The caption the run or the countdown sets; the title adds the share done and the program.
    void setCaption(const QString &caption);
    void updateTitle();
    void startRun();
    void onAutoCloseTick();
    void appendLogLine(const QString &text, engine::LogColor color);
    void updateStatus();
    void showStatusText(const QString &file, const QString &counts);
    void reportWritten(const QString &path);

    void buildLayout();
    void translateCaptions();
    void centreOnScreen();
    void runFinished(engine::RunOutcome outcome);
    void endPath();
    void cancelPath();
    void notifyIfInactive(engine::RunOutcome outcome);
    void raiseFromNotification();
    void showCloseInsteadOfCancel();
    int panelBottom();

    QString m_programFolder;
    QStringList m_arguments;
    QString m_dataFolder;
    std::unique_ptr<SettingsFile> m_settings;
    MergeOptions m_options{};
    RunState m_runState = RunState::NotStarted;
    bool m_closeWhenEnded = false;
    int m_autoCloseTicks = 0;

    QProgressBar *m_progressBar = nullptr;
    QLabel *m_statusLine = nullptr;
    QWidget *m_buttonPanel = nullptr;
    QPushButton *m_detailsButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_closeButton = nullptr; // shown once the run is over
    QPushButton *m_undoButton = nullptr;  // shown once the run is over, when it has a journal
    QString m_journalPath;
    UndoCommand *m_undo = nullptr;
    QString m_caption;
    QString m_programName;
    int m_percentDone = -1; // in the title while the run goes; -1: not shown
    RichLog *m_log = nullptr;
    QTimer *m_startTimer = nullptr;
    QTimer *m_autoCloseTimer = nullptr;
    QTimer *m_statusTimer = nullptr;
    QAction *m_saveLogAction = nullptr;
    QAction *m_openReportAction = nullptr;
    engine::ProgressStatus m_status;
    QElapsedTimer m_runClock;
    bool m_taskbarFollowsBytes = false;
    QString m_reportPath;
    std::unique_ptr<platform::TaskbarProgress> m_taskbar;
    platform::CloseRequestSource *m_closeRequests = nullptr;
    MergeThread *m_run = nullptr;
    std::unique_ptr<Dialogs> m_ownDialogs; // when the seams brought none
    Dialogs *m_dialogs = nullptr;
    std::function<bool(const QString &)> m_openFile;
    platform::Notifications *m_notifications = nullptr;
    MergeJob m_job;
    int m_exitCode = 0;
};

} // namespace quillmere::worker
