#include "main/preview/previewdialog.h"

#include "common/translation.h"
#include "main/preview/previewcsv.h"
#include "ui/dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr int InitialWidth = 900;
constexpr int InitialHeight = 560;
// Rows measured to fit a column to its texts.
constexpr int ColumnSampleRows = 200;

template <typename Widget>
Widget *named(Widget *widget, const char *objectName)
{
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

QPushButton *button(const char *objectName, const char *caption)
{
    auto *result = named(new QPushButton(translateText(caption)), objectName);
    result->setAutoDefault(false);
    return result;
}

} // namespace

PreviewDialog::PreviewDialog(const MergeOptions &options, const MergeJob &job, Dialogs &dialogs, QWidget *parent,
                             PreviewPlanner::Pace pace)
    : QDialog(parent)
    , m_dialogs(dialogs)
    , m_planner(m_model, pace)
{
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(translateText("Preview"));
    setSizeGripEnabled(true);
    buildControls();
    connect(&m_model, &PreviewModel::totalsChanged, this, &PreviewDialog::updateSummary);
    // A long list sorts on a thread of its own: the table says it is busy until the rows move.
    connect(&m_model, &PreviewModel::sortingChanged, this, [this](bool sorting) {
        if (sorting)
            m_table->viewport()->setCursor(Qt::BusyCursor);
        else
            m_table->viewport()->unsetCursor();
    });
    connect(m_onlyClashesAndFailures, &QCheckBox::toggled, &m_model, &PreviewModel::setOnlyClashesAndFailures);
    connect(m_onlyClashesAndFailures, &QCheckBox::toggled, m_alsoIdentical, &QCheckBox::setEnabled);
    connect(m_alsoIdentical, &QCheckBox::toggled, &m_model, &PreviewModel::setAlsoIdentical);
    connect(m_cancelButton, &QPushButton::clicked, &m_planner, &PreviewPlanner::cancel);
    connect(m_exportButton, &QPushButton::clicked, this, &PreviewDialog::onExportClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(&m_planner, &PreviewPlanner::finished, this, &PreviewDialog::onPlanningFinished);
    updateSummary();
    m_planner.start(options, job);
}

// The planner stops its thread as it goes; the view lets go of the models before they go.
PreviewDialog::~PreviewDialog()
{
    m_planner.cancel();
    m_table->setModel(nullptr);
}

void PreviewDialog::buildControls()
{
    m_summary = named(new QLabel, "summaryLabel");
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_onlyClashesAndFailures =
        named(new QCheckBox(translateText("Only clashes and failures")), "onlyClashesAndFailures");
    // Meaningful only under the filter above, so greyed out while everything shows.
    m_alsoIdentical = named(new QCheckBox(translateText("Also identical files")), "alsoIdenticalFiles");
    m_alsoIdentical->setEnabled(false);
    m_status = named(new QLabel(translateText("Planning...")), "statusLabel");
    m_table = named(new QTableView, "previewTable");
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    // Tab leaves the table for the buttons; the arrow keys move within it.
    m_table->setTabKeyNavigation(false);
    m_table->setAccessibleName(translateText("Preview"));
    m_table->verticalHeader()->hide();
    // Fixed row heights keep a million rows quick to lay out and scroll. The name takes what the
    // other columns leave; those fit their texts, measured on a bounded sample of rows so that
    // sizing stays cheap however long the list grows.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    QHeaderView *columns = m_table->horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setResizeContentsPrecision(ColumnSampleRows);
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(PreviewModel::SourceColumn, QHeaderView::Stretch);
    // The job's order until a column is chosen.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    m_exportButton = button("exportCsvButton", "Export as CSV...");
    m_exportButton->setEnabled(false);
    m_cancelButton = button("cancelPlanningButton", "Cancel");
    m_closeButton = button("closeButton", "Close");

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_onlyClashesAndFailures);
    filterRow->addWidget(m_alsoIdentical);
    filterRow->addStretch(1);
    filterRow->addWidget(m_status);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_exportButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addWidget(m_closeButton);
    auto *rows = new QVBoxLayout(this);
    rows->addWidget(m_summary);
    rows->addLayout(filterRow);
    rows->addWidget(m_table, 1);
    rows->addLayout(buttonRow);
    resize(InitialWidth, InitialHeight);
}

void PreviewDialog::updateSummary()
{
    if (m_model.hasTarget())
        m_summary->setText(engine::summaryText(m_model.totals(), m_model.target()));
}

void PreviewDialog::onPlanningFinished(bool cancelled)
{
    m_status->setText(cancelled ? translateText("Planning cancelled: the list is incomplete.") : QString());
    m_cancelButton->setEnabled(false);
    m_exportButton->setEnabled(true);
}

void PreviewDialog::onExportClicked()
{
    const QString path =
        m_dialogs.saveFileName(this, {QString(), csvFileFilter(), QStringLiteral("csv"), QString(), QString()});
    if (path.isEmpty())
        return;
    const FileResult written = writeCsvFile(path, m_model);
    if (!written)
        m_dialogs.showMessage(this, {written.errorText(),
                                     MessageKind::Warning,
                                     {DialogButton::OK},
                                     translateText("Warning"),
                                     {translateText("OK")}});
}

} // namespace quillmere
