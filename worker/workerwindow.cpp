#include "worker/workerwindow.h"

#include "common/datafolder.h"
#include "common/handoff.h"
#include "common/identity.h"
#include "common/jobfile.h"
#include "common/sizetext.h"
#include "common/textfile.h"
#include "common/translation.h"
#include "common/versioninfo.h"
#include "engine/runreport.h"
#include "platform/closerequest.h"
#include "platform/shell.h"
#include "platform/trash.h"
#include "ui/dialogs.h"
#include "ui/mnemonics.h"
#include "ui/undocommand.h"
#include "worker/mergethread.h"
#include "worker/richlog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Diagnostics of the worker window; debug messages are off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcWorkerWindow, "quillmere.worker", QtWarningMsg)

namespace quillmere::worker {

namespace {

constexpr int ClientWidth = 536;
constexpr int ClientHeight = 260;
constexpr int DetailsHeight = 300;
constexpr int TaskbarRunCeiling = 95;
constexpr int StartDelayMs = 10;
constexpr int AutoCloseIntervalMs = 1000;
constexpr int AutoCloseCountdown = 3;
constexpr int StatusIntervalMs = 250;
constexpr int StatusLineHeight = 16;
constexpr int StatusLineGap = 4;
const QString StatusSeparator = QStringLiteral(" \u2014 ");

QColor colorOf(engine::LogColor color)
{
    switch (color) {
    case engine::LogColor::Red:
        return QColor(255, 0, 0);
    case engine::LogColor::Yellow:
        return QColor(255, 255, 0);
    case engine::LogColor::Lime:
        break;
    }
    return QColor(0, 255, 0);
}

QPushButton *makeButton(const char *objectName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedSize(140, 28);
    button->setAutoDefault(false);
    return button;
}

QTimer *makeTimer(const char *objectName, int intervalMs, QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(objectName));
    timer->setInterval(intervalMs);
    return timer;
}

bool isHtmlFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

} // namespace

WorkerWindow::WorkerWindow(const QString &programFolder, const QStringList &arguments, WorkerSeams seams,
                           QWidget *parent)
    : QWidget(parent)
    , m_programFolder(programFolder)
    , m_arguments(arguments)
    , m_startTimer(makeTimer("startTimer", StartDelayMs, this))
    , m_autoCloseTimer(makeTimer("autoCloseTimer", AutoCloseIntervalMs, this))
    , m_statusTimer(makeTimer("statusTimer", StatusIntervalMs, this))
    , m_taskbar(seams.taskbar
                    ? std::move(seams.taskbar)
                    : std::make_unique<platform::LauncherEntryProgress>(QStringLiteral(QUILLMERE_APP_ID ".desktop")))
    , m_closeRequests(seams.closeRequests ? seams.closeRequests.release()
                                          : new platform::CloseRequestListener(QLatin1String(CloseRequestSocketPrefix)))
    , m_run(new MergeThread(seams.trash ? *seams.trash : platform::systemTrash(), this))
    , m_ownDialogs(seams.dialogs ? nullptr : std::make_unique<QtDialogs>())
    , m_dialogs(seams.dialogs ? seams.dialogs : m_ownDialogs.get())
    , m_openFile(seams.openFile ? std::move(seams.openFile) : platform::openFileWithDefaultViewer)
    , m_notifications(seams.notifications ? seams.notifications.release() : new platform::DesktopNotifications)
{
    setObjectName(QStringLiteral("WorkerWindow"));
    m_run->setObjectName(QStringLiteral("mergeThread"));
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);
    buildLayout();
    resize(ClientWidth, ClientHeight);

    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, &WorkerWindow::startRun);
    connect(m_autoCloseTimer, &QTimer::timeout, this, &WorkerWindow::onAutoCloseTick);
    connect(m_statusTimer, &QTimer::timeout, this, &WorkerWindow::updateStatus);
    connect(m_detailsButton, &QPushButton::clicked, this, &WorkerWindow::onDetailsClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &WorkerWindow::onCancelClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &WorkerWindow::onEscape);
    // Ctrl+W as in every other window; while the run goes it closes only once the run is over.
    connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QWidget::close);
    m_notifications->setParent(this);
    connect(m_notifications, &platform::Notifications::actionInvoked, this, &WorkerWindow::raiseFromNotification);
    m_closeRequests->setParent(this);
    connect(m_closeRequests, &platform::CloseRequestSource::closeRequested, this, &QWidget::close);

    connect(m_run, &MergeThread::captionChanged, this, &WorkerWindow::setCaption);
    connect(m_run, &MergeThread::logLineAppended, this, &WorkerWindow::appendLogLine);
    connect(m_run, &MergeThread::progressMaximumChanged, m_progressBar, &QProgressBar::setMaximum);
    connect(m_run, &MergeThread::progressStepped, this, &WorkerWindow::stepProgress);
    connect(m_run, &MergeThread::reportWritten, this, &WorkerWindow::reportWritten);
    connect(m_run, &MergeThread::finished, this, &WorkerWindow::runFinished);
    // The job stays marked as pending: say so rather than end as if all were well.
    connect(m_run, &MergeThread::jobMarkFailed, this, [this] {
        appendLogLine(translateText("The settings file could not be written:") + QLatin1Char(' ') + m_settings->path(),
                      engine::LogColor::Red);
    });
    connect(m_run, &MergeThread::journalWritten, this, [this](const QString &path) { m_journalPath = path; });
    m_undo = new UndoCommand(*m_dialogs, this, this);
    connect(m_undoButton, &QPushButton::clicked, this, [this] {
        m_autoCloseTimer->stop(); // a window that is being used stays
        m_undoButton->setEnabled(false);
        m_undo->undo(m_journalPath);
    });
    // A run undone, or one whose journal is refused, cannot be offered again.
    connect(m_undo, &UndoCommand::finished, this,
            [this](UndoEnd how) { m_undoButton->setEnabled(how == UndoEnd::Cancelled); });
}

WorkerWindow::~WorkerWindow() = default;

void WorkerWindow::buildLayout()
{
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedHeight(17);
    m_progressBar->setTextVisible(false);
    m_progressBar->setValue(0);

    // The file being copied and the figures of the folder; the layout ignores its text's width,
    // so a long path never widens the window (the path is shortened in its middle instead).
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setFixedHeight(StatusLineHeight);
    m_statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_statusLine->setTextFormat(Qt::PlainText);

    m_buttonPanel = new QWidget(this);
    m_buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    m_buttonPanel->setFixedHeight(35);
    m_detailsButton = makeButton("detailsButton", m_buttonPanel);
    m_cancelButton = makeButton("cancelButton", m_buttonPanel);
    // Cancel stops the run; a trash can would say it throws something away.
    m_cancelButton->setIcon(
        QIcon::fromTheme(QStringLiteral("process-stop"), style()->standardIcon(QStyle::SP_BrowserStop)));
    m_closeButton = makeButton("closeButton", m_buttonPanel);
    m_closeButton->setIcon(
        QIcon::fromTheme(QStringLiteral("window-close"), style()->standardIcon(QStyle::SP_DialogCloseButton)));
    m_closeButton->hide();
    m_undoButton = makeButton("undoButton", m_buttonPanel);
    m_undoButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
    m_undoButton->hide();
    auto *buttonRow = new QHBoxLayout(m_buttonPanel);
    buttonRow->setContentsMargins(10, 0, 0, 7);
    buttonRow->setSpacing(6);
    buttonRow->addWidget(m_detailsButton);
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addWidget(m_closeButton);
    buttonRow->addWidget(m_undoButton);
    buttonRow->addStretch(1);

    m_log = new RichLog(this);
    m_log->setObjectName(QStringLiteral("log"));
    m_log->contextMenu()->addSeparator();
    m_saveLogAction = m_log->contextMenu()->addAction(QIcon::fromTheme(QStringLiteral("document-save-as")), QString());
    m_saveLogAction->setObjectName(QStringLiteral("saveLogAction"));
    m_openReportAction = m_log->contextMenu()->addAction(QString());
    m_openReportAction->setObjectName(QStringLiteral("openReportAction"));
    m_openReportAction->setEnabled(false);
    connect(m_saveLogAction, &QAction::triggered, this, &WorkerWindow::saveLogAs);
    connect(m_openReportAction, &QAction::triggered, this, &WorkerWindow::openReport);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *progressRow = new QVBoxLayout;
    progressRow->setContentsMargins(10, 10, 10, 10);
    progressRow->setSpacing(StatusLineGap);
    progressRow->addWidget(m_progressBar);
    progressRow->addWidget(m_statusLine);
    column->addLayout(progressRow);
    column->addWidget(m_buttonPanel);
    column->addWidget(m_log, 1);
    // Takes the height the hidden log leaves, so the rows above keep their place.
    column->addStretch(0);
}

bool WorkerWindow::prepare()
{
    const ProgramIdentity identity = identityOf(readVersionStrings(Program::Worker));
    m_programName = identity.productName;
    m_dataFolder = workerDataFolder(m_programFolder, identity.companyName, identity.productName);
    m_settings = std::make_unique<SettingsFile>(m_dataFolder);
    if (m_settings->readFlag(SettingKey::StayOnTop))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (!isJobPending(*m_settings))
        return false;

    loadLanguageFile(m_settings->readString(SettingKey::LanguageFile), m_programFolder);
    translateCaptions();
    centreOnScreen();
    // Without a private socket folder the worker still runs; it just cannot be asked to close.
    m_closeRequests->listen();
    return true;
}

void WorkerWindow::translateCaptions()
{
    setCaption(QString());
    quillmere::setCaption(m_detailsButton, translateText("Hide Details"));
    quillmere::setCaption(m_cancelButton, translateText("Cancel"));
    quillmere::setCaption(m_closeButton, translateText("Close"));
    quillmere::setCaption(m_undoButton, translateText("Undo"));
    m_undoButton->setAccessibleName(captionOf(m_undoButton));
    m_detailsButton->setAccessibleName(captionOf(m_detailsButton));
    m_cancelButton->setAccessibleName(captionOf(m_cancelButton));
    m_closeButton->setAccessibleName(captionOf(m_closeButton));
    m_progressBar->setAccessibleName(translateText("Progress"));
    m_statusLine->setAccessibleName(translateText("Status"));
    assignMnemonics(this);
    m_log->setAccessibleName(translateText("Log"));
    m_log->setMenuCaptions(translateText("Copy"), translateText("Select All"));
    m_saveLogAction->setText(translateText("Save Log As..."));
    m_openReportAction->setText(translateText("Open Report"));
}

void WorkerWindow::centreOnScreen()
{
    if (const QScreen *display = screen())
        move(display->availableGeometry().center() - rect().center());
}

void WorkerWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_runState != RunState::NotStarted)
        return;
    m_runState = RunState::Armed;
    m_startTimer->start();
}

void WorkerWindow::closeEvent(QCloseEvent *event)
{
    // Closing never cuts a run short (Cancel does that): the window goes once the run is over.
    if (m_runState == RunState::Armed || m_runState == RunState::Running) {
        m_closeWhenEnded = true;
        event->ignore();
        return;
    }
    m_autoCloseTimer->stop();
    event->accept();
}

void WorkerWindow::startRun()
{
    m_startTimer->stop();
    m_runState = RunState::Running;
    m_options = readOptionWords(m_arguments);
    qCDebug(lcWorkerWindow) << "run starts with" << m_arguments << "from" << m_dataFolder;
    m_runClock.start();
    m_statusTimer->start();
    m_job = readJobFile(jobFilePath(m_dataFolder));
    // A mark left at 1 would make a worker started by hand run this job again (after a move, on
    // sources already in the trash). It is written on the run's thread, through settings of its
    // own: saving them waits for the disk, which after a large run is still busy writing the
    // copies (a third of a second at a million files, and the window would stand still meanwhile),
    // and the window's settings would also save themselves once more on the window's thread.
    m_run->start(m_options, m_job, engine::reportsFolderOf(m_dataFolder), [dataFolder = m_dataFolder] {
        SettingsFile settings(dataFolder);
        return setJobMark(settings, JobMark::Done);
    });
}

void WorkerWindow::stepProgress()
{
    // The taskbar counts steps, not a share of the job, until the run knows how many bytes the
    // folder holds (then updateStatus moves it by bytes); only the end shows 100.
    if (!m_taskbarFollowsBytes && m_taskbar->value() < TaskbarRunCeiling)
        m_taskbar->setProgress(m_taskbar->value() + 1, platform::TaskbarProgress::State::Normal);
    m_progressBar->setValue(std::min(m_progressBar->value() + 1, m_progressBar->maximum()));
}

void WorkerWindow::updateStatus()
{
    m_status.addReading(engine::ProgressReading::of(std::as_const(*m_run).progress()), m_runClock.elapsed());
    showStatusText(m_status.fileText(), m_status.countsText());
    if (m_status.bytesKnown())
        m_taskbarFollowsBytes = true;
    const int value = m_status.taskbarValue(TaskbarRunCeiling);
    // Never backwards: the counters are read one by one while the run moves on.
    if (m_taskbarFollowsBytes && value > m_taskbar->value())
        m_taskbar->setProgress(value, platform::TaskbarProgress::State::Normal);
    const int percent = m_status.taskbarValue(100);
    if (percent != m_percentDone && m_runState == RunState::Running) {
        m_percentDone = percent;
        updateTitle();
    }
}

void WorkerWindow::setCaption(const QString &caption)
{
    m_caption = caption;
    updateTitle();
}

// "Copying... 45% — Quillmere", "Completed! — Quillmere": the taskbar and the window switcher
// show what the window is and how far it got, not a bare "Completed!".
void WorkerWindow::updateTitle()
{
    QString title = m_caption;
    if (m_runState == RunState::Running && m_percentDone >= 0)
        title += QLatin1Char(' ') + translateText("%1%").arg(languageLocale().toString(m_percentDone));
    const QString program = m_programName.isEmpty() ? QStringLiteral("Quillmere") : m_programName;
    setWindowTitle(title.trimmed().isEmpty() ? program : title.trimmed() + StatusSeparator + program);
}

void WorkerWindow::onEscape()
{
    // Esc cancels a run, as the Cancel button does; once the run is over it closes the window.
    if (m_cancelButton->isVisible())
        m_cancelButton->click();
    else if (m_runState == RunState::Ended)
        close();
}

void WorkerWindow::showStatusText(const QString &file, const QString &counts)
{
    m_statusLine->setToolTip(file);
    if (file.isEmpty()) {
        m_statusLine->setText(counts);
        return;
    }
    const QFontMetrics metrics = m_statusLine->fontMetrics();
    const QString tail = counts.isEmpty() ? QString() : StatusSeparator + counts;
    const int room = std::max(m_statusLine->contentsRect().width() - metrics.horizontalAdvance(tail), 0);
    m_statusLine->setText(metrics.elidedText(file, Qt::ElideMiddle, room) + tail);
}

void WorkerWindow::reportWritten(const QString &path)
{
    m_reportPath = path;
    m_openReportAction->setEnabled(true);
}

void WorkerWindow::openReport()
{
    // No program for CSV files, or none that would start: the log says where the report is.
    if (!m_reportPath.isEmpty() && !m_openFile(m_reportPath))
        appendLogLine(translateText("The report could not be opened: %1").arg(m_reportPath), engine::LogColor::Yellow);
}

void WorkerWindow::saveLogAs()
{
    const QString textFilter = translateText("Text File") + QStringLiteral(" (*.txt)");
    const QString htmlFilter = translateText("HTML File") + QStringLiteral(" (*.html *.htm)");
    const QString startFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Named like the run's report when there is one, so the two are easy to pair up later.
    const QString baseName =
        m_reportPath.isEmpty()
            ? QStringLiteral("merge-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))
            : QFileInfo(m_reportPath).completeBaseName();
    const QString path =
        m_dialogs->saveFileName(this, {translateText("Save Log As..."), textFilter + QStringLiteral(";;") + htmlFilter,
                                       QStringLiteral("txt"), startFolder.isEmpty() ? QDir::homePath() : startFolder,
                                       baseName + QStringLiteral(".txt")});
    if (path.isEmpty())
        return;
    const QString text =
        isHtmlFile(path) ? m_log->toColoredHtml(QFileInfo(path).completeBaseName()) : m_log->toPlainText();
    const platform::Status written = writeTextLines(path, splitLines(text));
    if (!written)
        appendLogLine(translateText("The log could not be saved: %1")
                          .arg(path + QStringLiteral(" - ") + written.errorText()),
                      engine::LogColor::Yellow);
}

void WorkerWindow::appendLogLine(const QString &text, engine::LogColor color)
{
    m_log->appendColoredLine(text, colorOf(color));
}

void WorkerWindow::runFinished(engine::RunOutcome outcome)
{
    m_runState = RunState::Ended;
    m_statusTimer->stop();
    m_status.addReading(engine::ProgressReading::of(std::as_const(*m_run).progress()), m_runClock.elapsed());
    showStatusText(QString(), m_status.summaryText(m_runClock.elapsed()));
    qCDebug(lcWorkerWindow) << "run ended" << (outcome == engine::RunOutcome::Finished ? "finished" : "cancelled");
    m_percentDone = -1;
    if (outcome == engine::RunOutcome::Finished)
        endPath();
    else
        cancelPath();
    const bool allDone =
        outcome == engine::RunOutcome::Finished && m_run->tally().allDone(int(m_job.sourceFolders().size()));
    m_exitCode = allDone ? 0 : 1;
    notifyIfInactive(outcome);

    if (m_closeWhenEnded)
        close();
    else if (outcome == engine::RunOutcome::Finished && m_options.autoClose)
        m_autoCloseTimer->start();
}

void WorkerWindow::endPath()
{
    showCloseInsteadOfCancel();
    setCaption(translateText("Completed!"));
    // The caption stays as it is; the last line says when files did not get there.
    const QString leftOut = engine::leftOutText(m_run->tally());
    appendLogLine(translateText("Completed!") + (leftOut.isEmpty() ? QString() : QStringLiteral(" - ") + leftOut),
                  engine::LogColor::Lime);
    m_taskbar->setProgress(100, platform::TaskbarProgress::State::Normal);
    QApplication::beep();
}

void WorkerWindow::cancelPath()
{
    QApplication::beep();
    setCaption(translateText("Canceled!"));
    m_progressBar->setValue(0);
    appendLogLine(translateText("CANCELED upon User Request"), engine::LogColor::Red);
    showCloseInsteadOfCancel();
}

void WorkerWindow::showCloseInsteadOfCancel()
{
    // The focus stays in the button row, so Enter or Space closes a finished window at once.
    const bool hadFocus = m_cancelButton->hasFocus();
    m_cancelButton->hide();
    m_closeButton->show();
    m_undoButton->setVisible(!m_journalPath.isEmpty());
    if (hadFocus || !focusWidget() || !focusWidget()->isVisible())
        m_closeButton->setFocus();
}

void WorkerWindow::notifyIfInactive(engine::RunOutcome outcome)
{
    // Someone looking at the window sees the end there; a notification is for one who is not.
    if (isActiveWindow())
        return;
    platform::Notification notification;
    notification.appName = QString::fromLatin1(ApplicationTitle);
    notification.desktopEntry = QStringLiteral(QUILLMERE_APP_ID);
    notification.summary = translateText(outcome == engine::RunOutcome::Finished ? "Completed!" : "Canceled!");
    notification.body = engine::tallyText(m_run->tally(), m_job.targetFolder);
    notification.actionLabel = translateText("Show");
    m_notifications->show(notification);
}

void WorkerWindow::raiseFromNotification()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void WorkerWindow::onAutoCloseTick()
{
    if (m_autoCloseTicks < AutoCloseCountdown) {
        const int secondsLeft = AutoCloseCountdown - m_autoCloseTicks;
        setCaption(translateText("Auto-Closing...") + QStringLiteral(" (%1)").arg(secondsLeft));
    } else {
        m_autoCloseTimer->stop();
        close();
    }
    ++m_autoCloseTicks;
}

void WorkerWindow::onCancelClicked()
{
    m_run->requestCancel();
}

int WorkerWindow::panelBottom()
{
    layout()->activate();
    return m_buttonPanel->y() + m_buttonPanel->height();
}

void WorkerWindow::onDetailsClicked()
{
    const bool showing = captionOf(m_detailsButton) == translateText("Show Details");
    quillmere::setCaption(m_detailsButton, translateText(showing ? "Hide Details" : "Show Details"));
    m_detailsButton->setAccessibleName(captionOf(m_detailsButton));
    assignMnemonics(this);
    m_log->setVisible(showing);
    resize(width(), panelBottom() + (showing ? DetailsHeight : 0));
}

} // namespace quillmere::worker
