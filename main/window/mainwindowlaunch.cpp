// The merge launch: check the job, write merge.txt, mark it pending, start the worker. Also
// the check for the worker beside the program and the close request to open workers.
#include "main/window/mainwindow.h"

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

// Turns what the window holds into one run of the separate merge program. A merge click first
// settles the target text and turns away an empty target or an empty folder list. The folders and
// the target then go into the job file, the pending mark goes into the settings, and the program
// starts with the remaining choices as option words. The order matters: if either write fails, the
// sequence ends before the program is started. The last two methods stand outside this path: one
// passes a close request to the shell, the other reports required files missing from the program
// folder.
LaunchOptions MainWindow::launchOptions() const
{
    const MainWindowWidgets &w = m_widgets;
    LaunchOptions options;
    options.autoClose = m_menus.autoCloseAction->isChecked();
    options.method = w.moveRadio->isChecked() ? MergeMethod::Move : MergeMethod::Copy;
    options.mergeType =
        w.preserveStructureRadio->isChecked() ? MergeType::PreserveFolderStructure : MergeType::IntoRoot;
    if (w.preserveOriginalRadio->isChecked())
        options.existingFiles = ExistingFiles::PreserveOriginalFile;
    else if (w.numberedCopyRadio->isChecked())
        options.existingFiles = ExistingFiles::CreateNumberedCopy;
    else
        options.existingFiles = ExistingFiles::Overwrite;
    return options;
}

void MainWindow::onMergeClicked()
{
    QLineEdit *edit = m_widgets.targetFolderEdit;
    const QString target = trimBlanksAndControls(edit->text());
    // Written back because writeJobFile() reads the target from the field again, not from this
    // local copy.
    if (target != edit->text())
        edit->setText(target);
    if (target.isEmpty()) {
        // m_noWarning silences only the two input checks, which still stop the launch; failed
        // writes and a failed start are reported regardless.
        if (!m_noWarning)
            showWarning(TranslateText("Target folder is not defined!"));
        m_widgets.browseButton->setFocus();
        return;
    }
    if (m_folderList.count() == 0) {
        if (!m_noWarning)
            showWarning(TranslateText("Please add folders!"));
        return;
    }
    if (!writeJobFile())
        return;
    const QStringList words = buildOptionWords(launchOptions());
    if (!writeActionPending())
        return;
    startWorker(words);
}

bool MainWindow::writeJobFile()
{
    const JobFileChoices choices{m_menus.recognizeEnvironmentVariablesAction->isChecked(), m_menus.recognizeNetworkDrivesAction->isChecked()};
    const QStringList lines =
        jobFileLines(m_widgets.targetFolderEdit->text(), m_folderList.entries(), choices, m_context.recognitions);
    // The namespace qualifier is needed: inside the class, the plain name finds this member
    // function and hides the free one.
    const WriteResult result = quillmere::writeJobFile(m_dataFolder, lines);
    if (!result.ok) {
        // The worker would run whatever job file is left over: never start it without this one.
        showWarning(TranslateText("The job file could not be written:") + QStringLiteral("\n\n") +
                    jobFilePath(m_dataFolder) + QStringLiteral("\n\n") + result.errorText);
    }
    return result.ok;
}

bool MainWindow::writeActionPending()
{
    // A worker that finds no pending mark ends at once; starting it would look like a lost job.
    if (m_settings->write(SettingKey::Action, QStringLiteral("1")))
        return true;
    showWarning(TranslateText("The settings file could not be written:") + QStringLiteral("\n\n") +
                m_settings->path());
    return false;
}

void MainWindow::startWorker(const QStringList &words)
{
    const QString program = withTrailingSlash(m_context.programFolder) + QStringLiteral("merge");
    QString errorText;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const bool started = m_shell.startProgram(program, words, &errorText);
    // Override cursors stack, so each set needs one restore. It comes before the warning, which
    // would otherwise appear under the busy cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!started) {
        showWarning(TranslateText("The program could not be started:") + QStringLiteral("\n\n") + program +
                    QStringLiteral("\n\n") + errorText);
    }
}

void MainWindow::closeOpenWorkers()
{
    m_shell.closeOpenWorkers();
}

void MainWindow::checkRequiredFiles()
{
    // Stopped first, so a timer still running cannot bring a second check while the warning is on
    // screen.
    m_requiredFilesTimer.stop();
    const QStringList missing = missingRequiredFiles(m_context.programFolder);
    if (!missing.isEmpty())
        showWarning(requiredFilesMessage(missing));
}

} // namespace quillmere
