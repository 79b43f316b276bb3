// The merge launch: check the job, write merge.txt, mark it pending, start the worker. Also
// the check for the worker beside the program and the close request to open workers.
#include "main/window/appform.h"

#include "common/datafolder.h"
#include "common/translation.h"
#include "main/core/requiredfiles.h"
#include "common/texttrim.h"
#include "main/shell/desktopshell.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quillmere {

// Reads the controls afresh on each call. The launch turns the result into the worker's option
// words, and currentJob() copies the method, merge type and existing-files choice from it, so a
// saved operation file and a launch agree.
LaunchOptions TAppForm::launchOptions() const
{
    const AppFormWidgets &w = m_widgets;
    LaunchOptions options;
    options.autoClose = m_menus.AutoClosePopupAfterFinishing1->isChecked();
    options.method = w.RadioButtonMove->isChecked() ? MergeMethod::Move : MergeMethod::Copy;
    options.mergeType =
        w.RadioButtonPreserve->isChecked() ? MergeType::PreserveFolderStructure : MergeType::IntoRoot;
    // The last branch also covers the case where none of the three buttons is checked: anything
    // but the first two counts as Overwrite.
    if (w.RadioButton1->isChecked())
        options.existingFiles = ExistingFiles::PreserveOriginalFile;
    else if (w.RadioButton2->isChecked())
        options.existingFiles = ExistingFiles::CreateNumberedCopy;
    else
        options.existingFiles = ExistingFiles::Overwrite;
    return options;
}

// The order matters: the job file is written first, then the pending mark, then the worker starts,
// and a failure at any step returns before the next. runCommandLine() comes through here too, by
// clicking the button.
void TAppForm::ButtonMergeClick()
{
    QLineEdit *edit = m_widgets.Edit2;
    const QString target = trimBlanksAndControls(edit->text());
    // The trimmed text goes back into the field because MergeTxtKaydet() reads the field, not this
    // local. With " /data/out " typed, the job file gets "/data/out".
    if (target != edit->text())
        edit->setText(target);
    if (target.isEmpty()) {
        // m_noWarning silences the message only; the launch still stops, and the focus still
        // moves.
        if (!m_noWarning)
            showWarning(translateText("Target folder is not defined!"));
        m_widgets.Button3->setFocus();
        return;
    }
    if (m_folderList.count() == 0) {
        if (!m_noWarning)
            showWarning(translateText("Please add folders!"));
        return;
    }
    if (!MergeTxtKaydet())
        return;
    const QStringList words = buildOptionWords(launchOptions());
    if (!writeActionPending())
        return;
    startWorker(words);
}

// Does not refuse an empty list or target, since the list commands also call it after removing
// rows. A failure is reported here even when m_noWarning is set, so callers need only the result.
bool TAppForm::MergeTxtKaydet()
{
    const JobFileChoices choices{m_menus.RE1->isChecked(), m_menus.RN1->isChecked()};
    const QStringList lines =
        jobFileLines(m_widgets.Edit2->text(), m_folderList.entries(), choices, m_context.recognitions);
    const WriteResult result = writeJobFile(m_dataFolder, lines);
    if (!result.ok) {
        // The worker would run whatever job file is left over: never start it without this one.
        showWarning(translateText("The job file could not be written:") + QStringLiteral("\n\n") +
                    jobFilePath(m_dataFolder) + QStringLiteral("\n\n") + result.errorText);
    }
    return result.ok;
}

bool TAppForm::writeActionPending()
{
    // A worker that finds no pending mark ends at once; starting it would look like a lost job.
    if (m_settings->write(SettingKey::Action, QStringLiteral("1")))
        return true;
    showWarning(translateText("The settings file could not be written:") + QStringLiteral("\n\n") +
                m_settings->path());
    return false;
}

void TAppForm::startWorker(const QStringList &words)
{
    const QString program = withTrailingSlash(m_context.programFolder) + QStringLiteral("merge");
    QString errorText;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const bool started = m_shell.startProgram(program, words, &errorText);
    // Override cursors stack, so this takes off only the one set above and a running subfolder add
    // keeps its wait cursor. It comes before the warning so that the dialog does not open under
    // the busy cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!started) {
        showWarning(translateText("The program could not be started:") + QStringLiteral("\n\n") + program +
                    QStringLiteral("\n\n") + errorText);
    }
}

void TAppForm::AcikKalanCopyExeleriKapat()
{
    m_shell.closeOpenWorkers();
}

void TAppForm::TimerRequiredFilesTimer()
{
    // Stopped before the warning opens: a modal dialog runs its own event loop, where a timer
    // still running could fire again and stack a second message.
    TimerRequiredFiles.stop();
    const QStringList missing = missingRequiredFiles(m_context.programFolder);
    if (!missing.isEmpty())
        showWarning(requiredFilesMessage(missing));
}

} // namespace quillmere
