#pragma once

#include "common/jobfile.h"
#include "common/optionwords.h"
#include "main/preview/previewmodel.h"
#include "main/preview/previewplanner.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace quillmere {

class Dialogs;

// "Preview...": what the run of a job would do, planned without writing anything. A summary
// line, the table of source folders and their files (sortable, filtered to clashes and
// failures on request), a cancel for a long plan and the export of the rows as CSV.
class PreviewDialog final : public QDialog
{
    Q_OBJECT

public:
    // Planning starts at once. `dialogs` asks for the CSV file's name and shows a failed write.
    PreviewDialog(const MergeOptions &options, const MergeJob &job, Dialogs &dialogs, QWidget *parent = nullptr,
                  PreviewPlanner::Pace pace = {});
    ~PreviewDialog() override;
    Q_DISABLE_COPY_MOVE(PreviewDialog)

private:
    void buildControls();
    void updateSummary();
    void onPlanningFinished(bool cancelled);
    void onExportClicked();

    Dialogs &m_dialogs;
    PreviewModel m_model;
    PreviewPlanner m_planner;
    QLabel *m_summary = nullptr;
    QLabel *m_status = nullptr;
    QCheckBox *m_onlyClashesAndFailures = nullptr;
    QCheckBox *m_alsoIdentical = nullptr; // with the filter on: identical files too
    QTableView *m_table = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace quillmere
