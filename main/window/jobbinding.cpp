#include "main/window/jobbinding.h"

#include "main/job/jobmodel.h"
#include "main/window/mainwindowwidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <utility>

namespace quillmere {

namespace {

// One radio button per value of a choice. The button checked from code emits toggled as a click
// does, and the model ignores a value it already holds, so the two settle after one round.
template <typename Value, typename Setter, typename Signal>
void bindChoice(JobModel &job, std::initializer_list<std::pair<QRadioButton *, Value>> buttons, Value current,
                Setter set, Signal changed)
{
    for (const auto &[button, value] : buttons) {
        QObject::connect(button, &QRadioButton::toggled, &job, [&job, set, value = value](bool on) {
            if (on)
                (job.*set)(value);
        });
        if (value == current)
            button->setChecked(true);
    }
    const std::vector<std::pair<QRadioButton *, Value>> table(buttons);
    QObject::connect(&job, changed, table.front().first, [table](Value chosen) {
        for (const auto &[button, value] : table)
            if (value == chosen)
                button->setChecked(true);
    });
}

void setExistingFilesEnabled(const MainWindowWidgets &w, bool enabled)
{
    // Disabled buttons keep their check: the launch still passes the existing-files word.
    w.existingFilesLabel->setEnabled(enabled);
    for (QRadioButton *choice : {w.preserveOriginalRadio, w.numberedCopyRadio, w.overwriteRadio})
        choice->setEnabled(enabled);
}

} // namespace

void bindJobControls(JobModel &job, const MainWindowWidgets &w)
{
    bindChoice(job, {{w.copyRadio, MergeMethod::Copy}, {w.moveRadio, MergeMethod::Move}}, job.method(),
               &JobModel::setMethod, &JobModel::methodChanged);
    bindChoice(job,
               {{w.intoRootRadio, MergeType::IntoRoot}, {w.preserveStructureRadio, MergeType::PreserveFolderStructure}},
               job.mergeType(), &JobModel::setMergeType, &JobModel::mergeTypeChanged);
    bindChoice(job,
               {{w.numberedCopyRadio, ExistingFiles::CreateNumberedCopy},
                {w.preserveOriginalRadio, ExistingFiles::PreserveOriginalFile},
                {w.overwriteRadio, ExistingFiles::Overwrite}},
               job.existingFiles(), &JobModel::setExistingFiles, &JobModel::existingFilesChanged);
    setExistingFilesEnabled(w, job.mergeType() == MergeType::IntoRoot);
    QObject::connect(&job, &JobModel::mergeTypeChanged, w.existingFilesLabel,
                     [w](MergeType type) { setExistingFilesEnabled(w, type == MergeType::IntoRoot); });

    QCheckBox *skipIdentical = w.skipIdenticalCheck;
    skipIdentical->setChecked(job.skipIdentical());
    QObject::connect(skipIdentical, &QCheckBox::toggled, &job, &JobModel::setSkipIdentical);
    QObject::connect(&job, &JobModel::skipIdenticalChanged, skipIdentical, &QCheckBox::setChecked);

    QLineEdit *edit = w.targetFolderEdit;
    edit->setText(job.target());
    QObject::connect(edit, &QLineEdit::textChanged, &job, &JobModel::setTarget);
    QObject::connect(&job, &JobModel::targetChanged, edit, [edit](const QString &target) {
        // Typing already put the text there; setting it again would move the cursor to the end.
        if (edit->text() != target)
            edit->setText(target);
    });
}

void makeActionButton(QAbstractButton &button, QAction &action)
{
    QObject::connect(&button, &QAbstractButton::clicked, &action, &QAction::trigger);
    button.setEnabled(action.isEnabled());
    QObject::connect(&action, &QAction::enabledChanged, &button, &QAbstractButton::setEnabled);
}

} // namespace quillmere
