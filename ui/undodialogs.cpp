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
constexpr int JournalRole = Qt::UserRole + 1;

QTreeWidget *makeList(QWidget *parent, const QStringList &headers, const char *objectName)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(objectName));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(headers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

} // namespace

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
        buttons->addButton(translateText("Close"), QDialogButtonBox::AcceptRole);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

RecentRunsDialog::RecentRunsDialog(const QString &reportsFolder, QWidget *parent)
    : QDialog(parent)
    , m_list(makeList(this, {translateText("Date"), translateText("Target"), translateText("Files")}, "recentRuns"))
{
    setWindowTitle(translateText("Undo a Merge"));
    resize(DialogWidth, DialogHeight);
    for (const QString &path : engine::journalPaths(reportsFolder)) {
        QString errorText;
        const engine::JournalContents run = engine::readJournal(path, &errorText);
        if (!errorText.isEmpty() || run.undone)
            continue;
        auto *item = new QTreeWidgetItem(m_list, {QLocale::system().toString(run.started, QLocale::ShortFormat),
                                                  run.targetFolder, QString::number(run.publishedFiles())});
        item->setData(0, JournalRole, path);
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *undoButton = buttons->addButton(translateText("Undo..."), QDialogButtonBox::AcceptRole);
    undoButton->setObjectName(QStringLiteral("undoButton"));
    undoButton->setEnabled(!isEmpty());
    buttons->addButton(translateText("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

bool RecentRunsDialog::isEmpty() const
{
    return m_list->topLevelItemCount() == 0;
}

QString RecentRunsDialog::selectedJournal() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    return item ? item->data(0, JournalRole).toString() : QString();
}

} // namespace quillmere
