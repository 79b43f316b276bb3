/*
 * Carries one pending merge job from program start to its end in a single window. FormCreate()
 * settles whether there is a job and fills m_settings and m_dataFolder, so it has to succeed
 * before the window is shown; the first showing arms a short timer, which hands options and job to
 * the MergeThread. The thread's queued signals then move the title, log and progress on the
 * user-interface thread, and runFinished() picks the ending. m_runState ties this together: while
 * it is Armed or Running, a close is only remembered.
 */
#include "worker/window/formkorva.h"

#include "common/datafolder.h"
#include "common/identity.h"
#include "common/translation.h"
#include "platform/closerequest.h"
#include "worker/engine/jobfile.h"
#include "worker/window/mergethread.h"
#include "worker/window/richlog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmere::worker {

namespace {

constexpr int ClientWidth = 536;
constexpr int ClientHeight = 260;
// Height the log gets when the details are opened again. At first it gets less: 260 less the 72 of
// the rows above it, so 188.
constexpr int DetailsHeight = 300;
// Steps raise the taskbar value up to here and no further: 94 becomes 95, then it waits there
// until endPath() sets 100.
constexpr int TaskbarRunCeiling = 95;
constexpr int StartDelayMs = 10;
constexpr int AutoCloseIntervalMs = 1000;
// Ticks that show a number before the one that closes the window: 3, 2, 1, then closing on the
// fourth tick, about four seconds after the run.
constexpr int AutoCloseCountdown = 3;

// Lime shares the final return with any value outside the enum, so a colour always comes back.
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

// The caption comes later, from translateCaptions(). The fixed size keeps the row steady when a
// caption changes length.
QPushButton *makeButton(const char *objectName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedSize(140, 28);
    button->setAutoDefault(false);
    return button;
}

// The timer comes back stopped; its parent deletes it.
QTimer *makeTimer(const char *objectName, int intervalMs, QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(objectName));
    timer->setInterval(intervalMs);
    return timer;
}

} // namespace

TFormKORVA::TFormKORVA(const QString &programFolder, const QStringList &arguments, QWidget *parent)
    : QWidget(parent)
    , m_programFolder(programFolder)
    , m_arguments(arguments)
    , Timer1(makeTimer("Timer1", StartDelayMs, this))
    , TimerAutoClose(makeTimer("TimerAutoClose", AutoCloseIntervalMs, this))
    , m_closeListener(new platform::CloseRequestListener(this))
    , m_run(new MergeThread(this))
{
    setObjectName(QStringLiteral("FormKORVA"));
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);
    // Must come before the connections below: the buttons and the progress bar are null until it
    // has run.
    buildLayout();
    resize(ClientWidth, ClientHeight);

    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TFormKORVA::Timer1Timer);
    connect(TimerAutoClose, &QTimer::timeout, this, &TFormKORVA::TimerAutoCloseTimer);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormKORVA::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormKORVA::BitBtn2Click);
    // Escape acts as a click on Cancel. Both endings hide that button, so after the run the key
    // does nothing.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (BitBtn2->isVisible())
            BitBtn2->click();
    });
    // Goes through close(), so a request from outside waits for the run just as the user's own
    // does.
    connect(m_closeListener, &platform::CloseRequestListener::closeRequested, this, &QWidget::close);

    connect(m_run, &MergeThread::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_run, &MergeThread::logLineAppended, this, &TFormKORVA::appendLogLine);
    connect(m_run, &MergeThread::progressMaximumChanged, ProgressBar1, &QProgressBar::setMaximum);
    connect(m_run, &MergeThread::progressStepped, this, &TFormKORVA::ProgressArtir);
    connect(m_run, &MergeThread::finished, this, &TFormKORVA::runFinished);
}

// The base class deletes m_run as a child, and MergeThread's destructor waits for a run still
// going, so this can block until the run reaches its next source folder.
TFormKORVA::~TFormKORVA() = default;

void TFormKORVA::buildLayout()
{
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedHeight(17);
    ProgressBar1->setTextVisible(false);
    // A new QProgressBar stands at -1, below its minimum; from 0 the first step shows as 1.
    ProgressBar1->setValue(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // 28 for the buttons and 7 for the margin below them.
    Panel1->setFixedHeight(35);
    BitBtn1 = makeButton("BitBtn1", Panel1);
    BitBtn2 = makeButton("BitBtn2", Panel1);
    BitBtn2->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete"), style()->standardIcon(QStyle::SP_TrashIcon)));
    auto *buttonRow = new QHBoxLayout(Panel1);
    buttonRow->setContentsMargins(10, 0, 0, 7);
    buttonRow->setSpacing(6);
    buttonRow->addWidget(BitBtn1);
    buttonRow->addWidget(BitBtn2);
    buttonRow->addStretch(1);

    RichEdit1 = new RichLog(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *progressRow = new QVBoxLayout;
    progressRow->setContentsMargins(10, 10, 10, 10);
    progressRow->addWidget(ProgressBar1);
    column->addLayout(progressRow);
    column->addWidget(Panel1);
    // The only row with a stretch factor, so while visible the log takes all the height the fixed
    // rows leave.
    column->addWidget(RichEdit1, 1);
    // Takes the height the hidden log leaves, so the rows above keep their place.
    column->addStretch(0);
}

// On false the window is not ready to be shown: captions are unset and nothing listens for close
// requests.
bool TFormKORVA::FormCreate()
{
    const ProgramIdentity identity = identityOf(ReadVersionStrings(Program::Worker));
    m_dataFolder = workerDataFolder(m_programFolder, identity.CompanyName, identity.ProductName);
    m_settings = std::make_unique<SettingsFile>(m_dataFolder);
    // Done before the first showing, because changing a window flag hides a window that is already
    // visible.
    if (m_settings->readFlag(SettingKey::StayOnTop))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Only the exact text 1 counts as a pending job; any other value ends here.
    if (m_settings->readString(SettingKey::Action) != QLatin1String("1"))
        return false;

    LoadLanguageFile(m_settings->readString(SettingKey::LanguageFile), m_programFolder);
    translateCaptions();
    centreOnScreen();
    // Without a private socket folder the worker still runs; it just cannot be asked to close.
    m_closeListener->listen();
    return true;
}

void TFormKORVA::translateCaptions()
{
    // The title stays empty until the run sends its first caption.
    setWindowTitle(QString());
    // Has to match the log, which starts out visible: BitBtn1Click() reads its state from this
    // caption.
    BitBtn1->setText(TranslateText("Hide Details"));
    BitBtn2->setText(TranslateText("Cancel"));
    BitBtn1->setAccessibleName(BitBtn1->text());
    BitBtn2->setAccessibleName(BitBtn2->text());
    RichEdit1->setAccessibleName(TranslateText("Log"));
    RichEdit1->setMenuCaptions(TranslateText("Copy"), TranslateText("Select All"));
}

// Uses the window's current size, so it comes after resize(). On a free area of 1920 x 1040 at the
// origin, the centres (959, 519) and (267, 129) put the corner at (692, 390). With no screen the
// window stays put.
void TFormKORVA::centreOnScreen()
{
    if (const QScreen *display = screen())
        move(display->availableGeometry().center() - rect().center());
}

void TFormKORVA::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown more than once, after being hidden for instance; only the first time
    // may arm the run.
    if (m_runState != RunState::NotStarted)
        return;
    m_runState = RunState::Armed;
    Timer1->start();
}

void TFormKORVA::closeEvent(QCloseEvent *event)
{
    // Closing never cuts a run short (Cancel does that): the window goes once the run is over.
    if (m_runState == RunState::Armed || m_runState == RunState::Running) {
        // Read by runFinished(), which then closes the window. A close asked for while Armed does
        // not stop the run from starting either.
        m_closeWhenEnded = true;
        event->ignore();
        return;
    }
    TimerAutoClose->stop();
    event->accept();
}

void TFormKORVA::Timer1Timer()
{
    Timer1->stop();
    m_runState = RunState::Running;
    // Kept in a member because runFinished() needs the auto-close option after the run.
    m_options = readOptionWords(m_arguments);
    // The file name is joined on directly, so m_dataFolder has to end in a separator. MergeThread
    // asserts that it is started only once.
    m_run->start(m_options, readJobFile(m_dataFolder + QStringLiteral("merge.txt")));
}

void TFormKORVA::ProgressArtir()
{
    // The taskbar counts steps, not a share of the job; only the end shows 100.
    if (Taskbar1.value() < TaskbarRunCeiling)
        Taskbar1.setProgress(Taskbar1.value() + 1, platform::TaskbarProgress::State::Normal);
    // Steps beyond the maximum leave the bar full: at 10 of 10 it stays at 10.
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
}

void TFormKORVA::appendLogLine(const QString &text, LogColor color)
{
    RichEdit1->appendColoredLine(text, colorOf(color));
}

void TFormKORVA::runFinished(RunOutcome outcome)
{
    // Set before anything below can call close(), or closeEvent() would still hold the window
    // back.
    m_runState = RunState::Ended;
    if (outcome == RunOutcome::Finished)
        endPath();
    else
        cancelPath();

    // A close asked for during the run goes ahead of the countdown, and applies to a cancelled run
    // too. Without one, a cancelled run leaves the window open.
    if (m_closeWhenEnded)
        close();
    else if (outcome == RunOutcome::Finished && m_options.OptAutoClose)
        TimerAutoClose->start();
}

void TFormKORVA::endPath()
{
    // A mark left at 1 would make a worker started by hand run this job again (after a move,
    // on sources already in the trash): say so rather than end as if all were well.
    if (!m_settings->write(SettingKey::Action, QStringLiteral("0")))
        appendLogLine(TranslateText("The settings file could not be written:") + QLatin1Char(' ') + m_settings->path(),
                      LogColor::Red);
    BitBtn2->hide();
    setWindowTitle(TranslateText("Completed!"));
    appendLogLine(TranslateText("Completed!"), LogColor::Lime);
    Taskbar1.setProgress(100, platform::TaskbarProgress::State::Normal);
    QApplication::beep();
}

// Leaves the Action setting as it is, so a cancelled job still counts as pending at the next
// start.
void TFormKORVA::cancelPath()
{
    QApplication::beep();
    setWindowTitle(TranslateText("Canceled!"));
    ProgressBar1->setValue(0);
    appendLogLine(TranslateText("CANCELED upon User Request"), LogColor::Red);
    BitBtn2->hide();
}

void TFormKORVA::TimerAutoCloseTimer()
{
    // AutoCloseTicks counts the ticks already handled: 0 shows (3), 2 shows (1), and 3 closes.
    if (AutoCloseTicks < AutoCloseCountdown) {
        const int secondsLeft = AutoCloseCountdown - AutoCloseTicks;
        setWindowTitle(TranslateText("Auto-Closing...") + QStringLiteral(" (%1)").arg(secondsLeft));
    } else {
        TimerAutoClose->stop();
        close();
    }
    ++AutoCloseTicks;
}

// Only raises a flag that the run looks at before its next source folder. The window changes once
// finished() arrives, and clicking again alters nothing.
void TFormKORVA::BitBtn2Click()
{
    m_run->requestCancel();
}

int TFormKORVA::panelBottom()
{
    // Showing or hiding the log leaves the layout stale until events are handled. Activating it
    // now refreshes the positions and the window's minimum height, which could otherwise stop it
    // from shrinking.
    layout()->activate();
    return Panel1->y() + Panel1->height();
}

void TFormKORVA::BitBtn1Click()
{
    // The caption itself is the state, so the two captions need different translations.
    const bool showing = BitBtn1->text() == TranslateText("Show Details");
    BitBtn1->setText(TranslateText(showing ? "Hide Details" : "Show Details"));
    BitBtn1->setAccessibleName(BitBtn1->text());
    RichEdit1->setVisible(showing);
    // The width stays as the user left it. The rows above the log end at 10 + 17 + 10 + 35 = 72,
    // so the height becomes 72 when hiding and 372 when showing.
    resize(width(), panelBottom() + (showing ? DetailsHeight : 0));
}

} // namespace quillmere::worker
