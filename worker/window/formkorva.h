#pragma once

#include "common/settingsfile.h"
#include "platform/taskbarprogress.h"
#include "worker/engine/mergerun.h"
#include "worker/engine/options.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QProgressBar;
class QPushButton;
class QTimer;

namespace quillmere::platform {
class CloseRequestListener;
}

namespace quillmere::worker {

class MergeThread;
class RichLog;

// The worker's only window: progress bar, "Hide Details" / "Cancel" and the coloured log.
// It runs the job once after it is first shown and reports how it ended.
class TFormKORVA final : public QWidget
{
    Q_OBJECT

public:
    // programFolder: where the executable (and its Languages folder) lies; arguments: the
    // option words, without the program name.
    TFormKORVA(const QString &programFolder, const QStringList &arguments, QWidget *parent = nullptr);
    ~TFormKORVA() override;
    Q_DISABLE_COPY_MOVE(TFormKORVA)

    // Identity, data folder, settings and language. False when no job is pending: the
    // program then ends without touching any file.
    bool FormCreate();

    void ProgressArtir();
    void BitBtn1Click();
    void BitBtn2Click();
    void Timer1Timer();
    void TimerAutoCloseTimer();

    void appendLogLine(const QString &text, LogColor color);
    const platform::TaskbarProgress &taskbar() const { return Taskbar1; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class RunState { NotStarted, Armed, Running, Ended };

    void buildLayout();
    void translateCaptions();
    void centreOnScreen();
    void runFinished(RunOutcome outcome);
    void endPath();
    void cancelPath();
    int panelBottom();

    QString m_programFolder;
    QStringList m_arguments;
    QString m_dataFolder;
    std::unique_ptr<SettingsFile> m_settings;
    MergeOptions m_options{};
    RunState m_runState = RunState::NotStarted;
    bool m_closeWhenEnded = false;
    int AutoCloseTicks = 0;

    QProgressBar *ProgressBar1 = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    RichLog *RichEdit1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *TimerAutoClose = nullptr;
    platform::TaskbarProgress Taskbar1;
    platform::CloseRequestListener *m_closeListener = nullptr;
    MergeThread *m_run = nullptr;
};

} // namespace quillmere::worker
