/*
 * Takes one merge job through its whole life in a window, with the taskbar, the close requests and
 * the trash replaceable from outside. The caller runs prepare() and shows the window only if it
 * returns true, since the later steps rely on the settings and data folder it sets. Showing starts
 * a timer, the timer starts the MergeThread, and the signals of that thread drive the display
 * until runFinished() chooses between the two endings. m_runState guards the way: it lets the run
 * start once and makes closeEvent() wait for its end.
 */
#include "worker/window/workerwindow.h"

#include "common/datafolder.h"
#include "common/identity.h"
#include "common/jobfile.h"
#include "common/translation.h"
#include "platform/closerequest.h"
#include "platform/trash.h"
#include "worker/window/mergethread.h"
#include "worker/window/richlog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// Diagnostics of the worker window; debug messages are off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcWorkerWindow, "quillmere.worker", QtWarningMsg)

namespace quillmere::worker {

namespace {

constexpr int ClientWidth = 536;
constexpr int ClientHeight = 260;
// Added below the button row when the log is shown again; the first layout leaves it 188, which is
// 260 less 72.
constexpr int DetailsHeight = 300;
// Highest value that steps alone can reach on the taskbar. A job of many steps stands at 95 until
// endPath() sets 100.
constexpr int TaskbarRunCeiling = 95;
// The run starts from the event loop shortly after the window is shown, not from inside the show
// event.
constexpr int StartDelayMs = 10;
constexpr int AutoCloseIntervalMs = 1000;
// Number of ticks that show the seconds left; the tick after them closes the window.
constexpr int AutoCloseCountdown = 3;

// Lime leaves the switch for the return at the end, which also covers a value that is no
// enumerator.
QColor colorOf(LogColor color)
{
    switch (color) {
    case LogColor::Red:
        return QColor(255, 0, 0);
    case LogColor::Yellow:
        return QColor(255, 255, 0);
    case LogColor::Lime:
        break;
    }
    return QColor(0, 255, 0);
}

// Gives a button without text; translateCaptions() fills it in. One fixed size for both keeps them
// from moving when a caption changes.
QPushButton *makeButton(const char *objectName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedSize(140, 28);
    button->setAutoDefault(false);
    return button;
}

// Only sets the interval: starting the timer is left to showEvent() and runFinished().
QTimer *makeTimer(const char *objectName, int intervalMs, QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(objectName));
    timer->setInterval(intervalMs);
    return timer;
}

} // namespace

// Each seam left empty falls back to the real service. A trash passed in must outlive this window,
// because the MergeThread keeps a reference to it, while the taskbar and the close requests become
// the window's own.
WorkerWindow::WorkerWindow(const QString &programFolder, const QStringList &arguments, WorkerSeams seams,
                           QWidget *parent)
    : QWidget(parent)
    , m_programFolder(programFolder)
    , m_arguments(arguments)
    , m_startTimer(makeTimer("startTimer", StartDelayMs, this))
    , m_autoCloseTimer(makeTimer("autoCloseTimer", AutoCloseIntervalMs, this))
    , m_taskbar(seams.taskbar ? std::move(seams.taskbar) : std::make_unique<platform::LauncherEntryProgress>())
    , m_closeRequests(seams.closeRequests ? seams.closeRequests.release() : new platform::CloseRequestListener)
    , m_run(new MergeThread(seams.trash ? *seams.trash : platform::systemTrash(), this))
{
    setObjectName(QStringLiteral("WorkerWindow"));
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);
    // Creates the widgets that the connections below use as senders and receivers, so it has to
    // come first.
    buildLayout();
    resize(ClientWidth, ClientHeight);

    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, &WorkerWindow::startRun);
    connect(m_autoCloseTimer, &QTimer::timeout, this, &WorkerWindow::onAutoCloseTick);
    connect(m_detailsButton, &QPushButton::clicked, this, &WorkerWindow::onDetailsClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &WorkerWindow::onCancelClicked);
    // Works only while Cancel is visible, so pressing Escape after either ending has no effect.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (m_cancelButton->isVisible())
            m_cancelButton->click();
    });
    // The pointer was released from its owner or made without a parent, so this is what gets it
    // deleted with the window.
    m_closeRequests->setParent(this);
    connect(m_closeRequests, &platform::CloseRequestSource::closeRequested, this, &QWidget::close);

    // All connected before the run can start, so no report is missed. The signals are emitted on
    // the run's thread and queued, so these slots may touch widgets.
    connect(m_run, &MergeThread::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_run, &MergeThread::logLineAppended, this, &WorkerWindow::appendLogLine);
    connect(m_run, &MergeThread::progressMaximumChanged, m_progressBar, &QProgressBar::setMaximum);
    connect(m_run, &MergeThread::progressStepped, this, &WorkerWindow::stepProgress);
    connect(m_run, &MergeThread::finished, this, &WorkerWindow::runFinished);
}

// Destroying the window in mid-run waits: m_run is deleted as a child, and its destructor asks the
// run to stop and blocks until it has.
WorkerWindow::~WorkerWindow() = default;

void WorkerWindow::buildLayout()
{
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedHeight(17);
    m_progressBar->setTextVisible(false);
    // Without this the bar would stand at -1, and the first step would only bring it to 0.
    m_progressBar->setValue(0);

    m_buttonPanel = new QWidget(this);
    m_buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    // Button height 28 plus the bottom margin of 7.
    m_buttonPanel->setFixedHeight(35);
    m_detailsButton = makeButton("detailsButton", m_buttonPanel);
    m_cancelButton = makeButton("cancelButton", m_buttonPanel);
    // The style's trash icon is used when the icon theme has no edit-delete.
    m_cancelButton->setIcon(
        QIcon::fromTheme(QStringLiteral("edit-delete"), style()->standardIcon(QStyle::SP_TrashIcon)));
    auto *buttonRow = new QHBoxLayout(m_buttonPanel);
    buttonRow->setContentsMargins(10, 0, 0, 7);
    buttonRow->setSpacing(6);
    buttonRow->addWidget(m_detailsButton);
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addStretch(1);

    m_log = new RichLog(this);
    m_log->setObjectName(QStringLiteral("log"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *progressRow = new QVBoxLayout;
    progressRow->setContentsMargins(10, 10, 10, 10);
    progressRow->addWidget(m_progressBar);
    column->addLayout(progressRow);
    column->addWidget(m_buttonPanel);
    // Stretch 1 against the 0 below: a visible log gets all the spare height.
    column->addWidget(m_log, 1);
    // Takes the height the hidden log leaves, so the rows above keep their place.
    column->addStretch(0);
}

// The order matters: the identity gives the data folder, and the folder gives the settings that
// decide the rest. On false, main() returns without showing the window.
bool WorkerWindow::prepare()
{
    const ProgramIdentity identity = identityOf(readVersionStrings(Program::Worker));
    m_dataFolder = workerDataFolder(m_programFolder, identity.companyName, identity.productName);
    m_settings = std::make_unique<SettingsFile>(m_dataFolder);
    // The flag is set while the window is still hidden; on a visible one the change would hide it.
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
    // Empty until the run's first captionChanged().
    setWindowTitle(QString());
    // The log is visible at the start, and onDetailsClicked() tells its state by this caption, so
    // the two have to agree.
    m_detailsButton->setText(translateText("Hide Details"));
    m_cancelButton->setText(translateText("Cancel"));
    m_detailsButton->setAccessibleName(m_detailsButton->text());
    m_cancelButton->setAccessibleName(m_cancelButton->text());
    m_log->setAccessibleName(translateText("Log"));
    m_log->setMenuCaptions(translateText("Copy"), translateText("Select All"));
}

// Subtracts the window's own centre from that of the free screen area. An area of 1920 x 1040 at
// the origin gives (959, 519) less (267, 129), so (692, 390).
void WorkerWindow::centreOnScreen()
{
    if (const QScreen *display = screen())
        move(display->availableGeometry().center() - rect().center());
}

void WorkerWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later show events, such as after hiding the window, must not start a second run.
    if (m_runState != RunState::NotStarted)
        return;
    m_runState = RunState::Armed;
    m_startTimer->start();
}

void WorkerWindow::closeEvent(QCloseEvent *event)
{
    // Closing never cuts a run short (Cancel does that): the window goes once the run is over.
    if (m_runState == RunState::Armed || m_runState == RunState::Running) {
        // The request is kept, not dropped: runFinished() closes the window once the run has
        // ended. This holds even in the short wait before the run starts.
        m_closeWhenEnded = true;
        event->ignore();
        return;
    }
    // Stops a countdown under way, so that no tick calls close() on a window already closed.
    m_autoCloseTimer->stop();
    event->accept();
}

void WorkerWindow::startRun()
{
    m_startTimer->stop();
    m_runState = RunState::Running;
    // Stored, since autoClose is not looked at until runFinished().
    m_options = readOptionWords(m_arguments);
    qCDebug(lcWorkerWindow) << "run starts with" << m_arguments << "from" << m_dataFolder;
    // Options and job are copied into the run, which therefore does not depend on this window's
    // members. MergeThread allows a single start, which m_runState and the single-shot timer
    // ensure.
    m_run->start(m_options, readJobFile(jobFilePath(m_dataFolder)));
}

void WorkerWindow::stepProgress()
{
    // The taskbar counts steps, not a share of the job; only the end shows 100.
    if (m_taskbar->value() < TaskbarRunCeiling)
        m_taskbar->setProgress(m_taskbar->value() + 1, platform::TaskbarProgress::State::Normal);
    // Holds at the maximum when more steps come than were announced.
    m_progressBar->setValue(std::min(m_progressBar->value() + 1, m_progressBar->maximum()));
}

void WorkerWindow::appendLogLine(const QString &text, LogColor color)
{
    m_log->appendColoredLine(text, colorOf(color));
}

void WorkerWindow::runFinished(RunOutcome outcome)
{
    // Comes first, because close() below is refused while the state is still Running.
    m_runState = RunState::Ended;
    qCDebug(lcWorkerWindow) << "run ended" << (outcome == RunOutcome::Finished ? "finished" : "cancelled");
    if (outcome == RunOutcome::Finished)
        endPath();
    else
        cancelPath();

    // A remembered close wins over the countdown, whatever the outcome. The countdown itself
    // follows only a finished run, so a cancelled one stays on screen.
    if (m_closeWhenEnded)
        close();
    else if (outcome == RunOutcome::Finished && m_options.autoClose)
        m_autoCloseTimer->start();
}

void WorkerWindow::endPath()
{
    // A mark left at 1 would make a worker started by hand run this job again (after a move,
    // on sources already in the trash): say so rather than end as if all were well.
    if (!setJobMark(*m_settings, JobMark::Done))
        appendLogLine(translateText("The settings file could not be written:") + QLatin1Char(' ') + m_settings->path(),
                      LogColor::Red);
    // Hiding Cancel also switches off the Escape shortcut.
    m_cancelButton->hide();
    setWindowTitle(translateText("Completed!"));
    appendLogLine(translateText("Completed!"), LogColor::Lime);
    m_taskbar->setProgress(100, platform::TaskbarProgress::State::Normal);
    QApplication::beep();
}

// Does not touch the job mark, which stays pending, so the next start of the worker takes the job
// up again.
void WorkerWindow::cancelPath()
{
    QApplication::beep();
    setWindowTitle(translateText("Canceled!"));
    m_progressBar->setValue(0);
    appendLogLine(translateText("CANCELED upon User Request"), LogColor::Red);
    m_cancelButton->hide();
}

void WorkerWindow::onAutoCloseTick()
{
    // With 0 ticks handled the title shows (3), with 1 (2), with 2 (1); the fourth tick, about
    // four seconds after the run ended, closes the window.
    if (m_autoCloseTicks < AutoCloseCountdown) {
        const int secondsLeft = AutoCloseCountdown - m_autoCloseTicks;
        setWindowTitle(translateText("Auto-Closing...") + QStringLiteral(" (%1)").arg(secondsLeft));
    } else {
        m_autoCloseTimer->stop();
        close();
    }
    ++m_autoCloseTicks;
}

// Returns at once. The run goes on until it checks the flag before its next source folder, and the
// button stays until the outcome arrives.
void WorkerWindow::onCancelClicked()
{
    m_run->requestCancel();
}

int WorkerWindow::panelBottom()
{
    // The change of the log's visibility reaches the layout only with later events. Forcing it
    // here gives current positions and lowers the minimum height, so the resize that follows can
    // take effect.
    layout()->activate();
    return m_buttonPanel->y() + m_buttonPanel->height();
}

void WorkerWindow::onDetailsClicked()
{
    // There is no separate flag: the caption tells whether the log is hidden. That needs different
    // translations for the two captions and no change of language in between.
    const bool showing = m_detailsButton->text() == translateText("Show Details");
    m_detailsButton->setText(translateText(showing ? "Hide Details" : "Show Details"));
    m_detailsButton->setAccessibleName(m_detailsButton->text());
    m_log->setVisible(showing);
    // Comes after setVisible(), as panelBottom() has to measure the new layout. The button row
    // ends at 72, giving a height of 72 without the log and 372 with it; any height the user had
    // set is lost.
    resize(width(), panelBottom() + (showing ? DetailsHeight : 0));
}

} // namespace quillmere::worker
