/*
 * Builds the two undo windows. The steps window is filled whole from a finished plan, while the
 * recent-runs window opens empty and fills as its reader thread goes through the journals. That
 * thread touches no widget: it queues addRun for each usable run and finishReading at the end,
 * both to run on the dialog's thread. Queued calls keep their order, so finishReading comes after
 * the rows and can judge by their number whether to show the notice.
 */
#include "ui/undodialogs.h"

#include "common/translation.h"
#include "platform/filesystem.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr int DialogWidth = 720;
constexpr int DialogHeight = 420;
// Holds the journal's path on column 0 of a run's row; roles from UserRole up are free of Qt's
// own.
constexpr int JournalRole = Qt::UserRole + 1;

QTreeWidget *makeList(QWidget *parent, const QStringList &headers, const char *objectName)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(objectName));
    list->setRootIsDecorated(false);
    // Lets Qt measure one row instead of each, which matters for long lists; the rows must then be
    // equally high.
    list->setUniformRowHeights(true);
    list->setHeaderLabels(headers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

} // namespace

// The plan is read only during construction: the rows hold their own texts, so the dialog keeps no
// reference to it.
UndoStepsDialog::UndoStepsDialog(const engine::UndoPlan &undo, Stage stage, QWidget *parent)
    : QDialog(parent)
    , m_list(makeList(this, {translateText("Action"), translateText("Path")}, "undoSteps"))
{
    setWindowTitle(translateText("Undo a Merge"));
    resize(DialogWidth, DialogHeight);
    for (const engine::UndoStep &step : undo.steps())
        new QTreeWidgetItem(m_list, {engine::undoStepText(step), platform::displayPath(step.path)});

    auto *layout = new QVBoxLayout(this);
    auto *target = new QLabel(translateText("Target Folder:") + QLatin1Char(' ') + undo.journal().targetFolder, this);
    target->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(target);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(this);
    if (stage == Stage::Confirm) {
        QPushButton *undoButton = buttons->addButton(translateText("Undo"), QDialogButtonBox::AcceptRole);
        undoButton->setObjectName(QStringLiteral("undoButton"));
        // Nothing to take back (every entry gone or changed): the list only informs.
        undoButton->setEnabled(!undo.steps().empty());
        buttons->addButton(translateText("Cancel"), QDialogButtonBox::RejectRole);
    } else {
        // With the accept role, Close ends the dialog through the same connection as Undo does.
        buttons->addButton(translateText("Close"), QDialogButtonBox::AcceptRole);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

RecentRunsDialog::RecentRunsDialog(const QString &reportsFolder, QWidget *parent)
    : QDialog(parent)
    , m_journals(engine::journalPaths(reportsFolder))
    , m_list(makeList(this, {translateText("Date"), translateText("Target"), translateText("Files")}, "recentRuns"))
    , m_nothing(new QLabel(translateText("No merge to undo in %1").arg(reportsFolder), this))
{
    setWindowTitle(translateText("Undo a Merge"));
    resize(DialogWidth, DialogHeight);
    m_nothing->setObjectName(QStringLiteral("noRunLabel"));
    m_nothing->setWordWrap(true);
    m_nothing->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_nothing);
    auto *buttons = new QDialogButtonBox(this);
    m_undoButton = buttons->addButton(translateText("Undo..."), QDialogButtonBox::AcceptRole);
    m_undoButton->setObjectName(QStringLiteral("undoButton"));
    // Off until addRun puts in the first row, as there is no journal to hand back before.
    m_undoButton->setEnabled(false);
    buttons->addButton(translateText("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);

    // No thread starts, so isReading() is false from the outset. The notice stays hidden here;
    // isEmpty() is what tells the caller.
    if (m_journals.isEmpty())
        return;
    m_list->viewport()->setCursor(Qt::BusyCursor);
    // The thread works on its own copy of the path list. The stop token is checked between
    // journals, so closing the dialog early waits for the journal being read, not for the rest.
    m_reader = std::jthread([this, journals = m_journals](const std::stop_token &stop) {
        for (const QString &path : journals) {
            if (stop.stop_requested())
                return;
            QString errorText;
            // A journal that cannot be read or was already undone gives no row and no message.
            const engine::JournalContents run = engine::readJournal(path, &errorText);
            if (!errorText.isEmpty() || run.undone)
                continue;
            // Shown on the dialog's thread; dropped with the dialog if that is gone first.
            QMetaObject::invokeMethod(
                this,
                [this, path, started = QLocale::system().toString(run.started, QLocale::ShortFormat),
                 target = run.targetFolder, files = run.publishedFiles()] { addRun(path, started, target, files); },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            this, [this] { finishReading(); }, Qt::QueuedConnection);
    });
}

// m_reader is declared last and so destroyed first: it asks the thread to stop and joins it while
// the other members and the QObject that invokeMethod needs still exist. Declaring a member after
// it would break this for that member.
RecentRunsDialog::~RecentRunsDialog() = default;

void RecentRunsDialog::addRun(const QString &journal, const QString &started, const QString &target, qint64 files)
{
    auto *item = new QTreeWidgetItem(m_list, {started, target, QString::number(files)});
    item->setData(0, JournalRole, journal);
    // Only the first row is made current, so rows arriving later do not move a selection the
    // person has made.
    if (m_list->topLevelItemCount() == 1) {
        m_list->setCurrentItem(item);
        m_undoButton->setEnabled(true);
    }
}

void RecentRunsDialog::finishReading()
{
    // Queueing this call was the thread's last step, so the wait is short. Joining also makes the
    // thread no longer joinable, which is how isReading() turns false.
    m_reader.join();
    m_list->viewport()->unsetCursor();
    // Every journal was undone already or could not be read.
    m_nothing->setVisible(m_list->topLevelItemCount() == 0);
}

bool RecentRunsDialog::isEmpty() const
{
    return m_journals.isEmpty();
}

QString RecentRunsDialog::selectedJournal() const
{
    // No row is current while the list is empty, and the result is then an empty path.
    const QTreeWidgetItem *item = m_list->currentItem();
    return item ? item->data(0, JournalRole).toString() : QString();
}

} // namespace quillmere
