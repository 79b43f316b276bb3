#include "main/window/mergelauncher.h"

#include "common/datafolder.h"
#include "common/handoff.h"
#include "common/jobfile.h"
#include "common/settingsfile.h"
#include "common/texttrim.h"
#include "common/translation.h"
#include "main/core/requiredfiles.h"
#include "main/folderlist/folderlistmodel.h"
#include "ui/desktopshell.h"
#include "main/window/windowlog.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quillmere {

LaunchOptions readLaunchOptions(const MainWindowWidgets &w, const MainWindowMenus &m)
{
    LaunchOptions options;
    options.autoClose = m.autoCloseAction->isChecked();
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

JobFileWriter::JobFileWriter(const MainWindowParts &parts, JobFileRecognitions recognitions)
    : m_parts(parts)
    , m_recognitions(std::move(recognitions))
{
}

bool JobFileWriter::write() const
{
    const std::optional<QStringList> jobLines = lines();
    return jobLines && write(*jobLines);
}

std::optional<QStringList> JobFileWriter::lines() const
{
    const MainWindowMenus &m = m_parts.menus;
    const JobFileChoices choices{m.recognizeEnvironmentVariablesAction->isChecked(),
                                 m.recognizeNetworkDrivesAction->isChecked()};
    const QString target = m_parts.widgets.targetFolderEdit->text();
    const QStringList entries = m_parts.folderList.entries();
    const JobLineBreak lineBreak = findJobLineBreak(target, entries, choices, m_recognitions);
    if (lineBreak.source != JobLineBreak::Source::None) {
        // One line would become several, and the worker would merge a folder nobody listed.
        const QString subject = lineBreak.source == JobLineBreak::Source::Target
                                    ? translateText("Target Folder:") + QLatin1Char(' ') + lineBreak.text
                                    : lineBreak.text;
        m_parts.services.warn(
            problemMessage("The job file was not written because this contains a line break:", subject));
        return std::nullopt;
    }
    return jobFileLines(target, entries, choices, m_recognitions);
}

bool JobFileWriter::write(const QStringList &lines) const
{
    const QString &dataFolder = m_parts.services.dataFolder;
    const WriteResult result = writeJobFile(dataFolder, lines);
    qCDebug(lcMainWindow) << "job file written:" << result.ok << lines.size() << "lines";
    // The worker would run whatever job file is left over: never start it without this one.
    if (!result.ok)
        m_parts.services.warn(
            problemMessage("The job file could not be written:", jobFilePath(dataFolder), result.errorText));
    return result.ok;
}

MergeLauncher::MergeLauncher(const MainWindowParts &parts, const JobFileWriter &jobFile, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_jobFile(jobFile)
{
    connect(m_parts.widgets.mergeButton, &QPushButton::clicked, this, &MergeLauncher::onMergeClicked);
}

std::optional<PreparedLaunch> MergeLauncher::prepare() const
{
    const MainWindowWidgets &w = m_parts.widgets;
    QLineEdit *edit = w.targetFolderEdit;
    const QString target = trimBlanksAndControls(edit->text());
    if (target != edit->text())
        edit->setText(target);
    if (target.isEmpty()) {
        if (!m_parts.state.noWarning)
            m_parts.services.warn(translateText("Target folder is not defined!"));
        w.browseButton->setFocus();
        return std::nullopt;
    }
    if (m_parts.folderList.count() == 0) {
        if (!m_parts.state.noWarning)
            m_parts.services.warn(translateText("Please add folders!"));
        return std::nullopt;
    }
    std::optional<QStringList> lines = m_jobFile.lines();
    if (!lines)
        return std::nullopt;
    PreparedLaunch launch;
    launch.jobLines = std::move(*lines);
    launch.words = buildOptionWords(readLaunchOptions(w, m_parts.menus));
    // Read back through the worker's own readers, so a preview plans exactly what the worker runs.
    launch.job = jobFromLines(launch.jobLines);
    launch.options = readOptionWords(launch.words);
    return launch;
}

void MergeLauncher::onMergeClicked()
{
    const std::optional<PreparedLaunch> launch = prepare();
    if (!launch || !m_jobFile.write(launch->jobLines))
        return;
    if (!writeActionPending())
        return;
    startWorker(launch->words);
}

bool MergeLauncher::writeActionPending() const
{
    // A worker that finds no pending mark ends at once; starting it would look like a lost job.
    SettingsFile &settings = m_parts.services.settings;
    if (setJobMark(settings, JobMark::Pending))
        return true;
    m_parts.services.warn(problemMessage("The settings file could not be written:", settings.path()));
    return false;
}

void MergeLauncher::startWorker(const QStringList &words) const
{
    const QString program = withTrailingSlash(m_parts.services.programFolder) + QLatin1String(WorkerProgramName);
    qCDebug(lcMainWindow) << "starting" << program << words;
    QString errorText;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // The data folder, never wherever the main program was started: nothing the worker does may
    // depend on a folder the user did not choose.
    const bool started = m_parts.services.shell.startProgram(program, words, &errorText, m_parts.services.dataFolder);
    QGuiApplication::restoreOverrideCursor();
    if (!started)
        m_parts.services.warn(problemMessage("The program could not be started:", program, errorText));
}

void MergeLauncher::checkRequiredFiles() const
{
    const QStringList missing = missingRequiredFiles(m_parts.services.programFolder);
    if (!missing.isEmpty())
        m_parts.services.warn(requiredFilesMessage(missing));
}

void MergeLauncher::closeOpenWorkers() const
{
    m_parts.services.shell.closeOpenWorkers();
}

} // namespace quillmere
