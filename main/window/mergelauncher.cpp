/*
 * Turns the job held by the window into lines and option words for the worker, then starts it.
 * prepare() collects both without writing a file; merge() writes the lines, sets the pending mark
 * and starts the program, stopping at the first step that fails. The menu items' check marks are
 * read at the moment of use, so a changed option counts from the next launch without any
 * notification. Failures are reported where they occur, so callers just return.
 */
#include "main/window/mergelauncher.h"

#include "common/datafolder.h"
#include "common/handoff.h"
#include "common/jobfile.h"
#include "common/settingsfile.h"
#include "common/texttrim.h"
#include "common/translation.h"
#include "main/core/requiredfiles.h"
#include "main/job/jobmodel.h"
#include "main/window/windowlog.h"
#include "main/window/windowservices.h"
#include "ui/desktopshell.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>

namespace quillmere {

// Keeps references to everything but the recognitions, so the services, the job and both actions
// must outlive the writer.
JobFileWriter::JobFileWriter(const WindowServices &services, const JobModel &job,
                             const QAction &recognizeEnvironmentVariables, const QAction &recognizeNetworkDrives,
                             JobFileRecognitions recognitions)
    : m_services(services)
    , m_job(job)
    , m_recognizeEnvironmentVariables(recognizeEnvironmentVariables)
    , m_recognizeNetworkDrives(recognizeNetworkDrives)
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
    const JobFileChoices choices{m_recognizeEnvironmentVariables.isChecked(), m_recognizeNetworkDrives.isChecked()};
    const QString target = m_job.target();
    const QStringList entries = m_job.folderList().entries();
    // The check gets the same target, entries and choices as jobFileLines() below, so what is
    // tested is what would be written.
    const JobLineBreak lineBreak = findJobLineBreak(target, entries, choices, m_recognitions);
    if (lineBreak.source != JobLineBreak::Source::None) {
        // One line would become several, and the worker would merge a folder nobody listed.
        const QString subject = lineBreak.source == JobLineBreak::Source::Target
                                    ? translateText("Target Folder:") + QLatin1Char(' ') + lineBreak.text
                                    : lineBreak.text;
        m_services.warn(problemMessage("The job file was not written because this contains a line break:", subject));
        return std::nullopt;
    }
    return jobFileLines(target, entries, choices, m_recognitions);
}

bool JobFileWriter::write(const QStringList &lines) const
{
    const QString &dataFolder = m_services.dataFolder;
    const platform::Status result = writeJobFile(dataFolder, lines);
    qCDebug(lcMainWindow) << "job file written:" << result.ok() << lines.size() << "lines";
    // The worker would run whatever job file is left over: never start it without this one.
    if (!result)
        m_services.warn(
            problemMessage("The job file could not be written:", jobFilePath(dataFolder), result.errorText()));
    return result.ok();
}

MergeLauncher::MergeLauncher(const WindowServices &services, JobModel &job, const JobFileWriter &jobFile,
                             const QAction &autoClose, const QAction &verify, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_job(job)
    , m_jobFile(jobFile)
    , m_autoClose(autoClose)
    , m_verify(verify)
{
}

std::optional<PreparedLaunch> MergeLauncher::prepare() const
{
    const QString target = trimBlanksAndControls(m_job.target());
    // Stored before m_jobFile.lines() reads the job's target, so the job file gets the trimmed
    // text: " /data/out " becomes "/data/out". The job keeps the trimmed target even when a later
    // check stops the launch.
    m_job.setTarget(target);
    if (target.isEmpty()) {
        // noWarning() silences the message here and for the empty list below; the launch stops all
        // the same. A line break found by lines() is still reported.
        if (!m_job.noWarning())
            m_services.warn(translateText("Target folder is not defined!"));
        Q_EMIT targetMissing();
        return std::nullopt;
    }
    if (m_job.folderList().count() == 0) {
        if (!m_job.noWarning())
            m_services.warn(translateText("Please add folders!"));
        return std::nullopt;
    }
    std::optional<QStringList> lines = m_jobFile.lines();
    if (!lines)
        return std::nullopt;
    PreparedLaunch launch;
    launch.jobLines = std::move(*lines);
    LaunchOptions options = m_job.launchOptions();
    options.autoClose = m_autoClose.isChecked();
    options.verify = m_verify.isChecked();
    // The pointer stays null until followKeepReplacedFiles() is called, and until then the option
    // is off.
    options.keepReplacedFiles = m_keepReplacedFiles && m_keepReplacedFiles->isChecked();
    // Built after the three menu choices are filled in; words made earlier would miss them, and so
    // would the options read back from the words.
    launch.words = buildOptionWords(options);
    // Read back through the worker's own readers, so a preview plans exactly what the worker runs.
    launch.job = jobFromLines(launch.jobLines);
    launch.options = readOptionWords(launch.words);
    return launch;
}

// The pending mark is set after the job file is written. The other order could leave a pending
// mark beside an old job file when the write fails.
void MergeLauncher::merge()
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
    SettingsFile &settings = m_services.settings;
    if (setJobMark(settings, JobMark::Pending))
        return true;
    m_services.warn(problemMessage("The settings file could not be written:", settings.path()));
    return false;
}

void MergeLauncher::startWorker(const QStringList &words) const
{
    const QString program = withTrailingSlash(m_services.programFolder) + QLatin1String(WorkerProgramName);
    qCDebug(lcMainWindow) << "starting" << program << words;
    QString errorText;
    // Qt keeps override cursors on a stack, so this call needs its matching restore on every path.
    // The restore comes before the warning, so the message is not shown under a busy cursor.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // The data folder, never wherever the main program was started: nothing the worker does may
    // depend on a folder the user did not choose.
    const bool started = m_services.shell.startProgram(program, words, &errorText, m_services.dataFolder);
    QGuiApplication::restoreOverrideCursor();
    if (!started)
        m_services.warn(problemMessage("The program could not be started:", program, errorText));
}

// Names the missing files together in one message; it does not block a later merge().
void MergeLauncher::checkRequiredFiles() const
{
    const QStringList missing = missingRequiredFiles(m_services.programFolder);
    if (!missing.isEmpty())
        m_services.warn(requiredFilesMessage(missing));
}

void MergeLauncher::closeOpenWorkers() const
{
    m_services.shell.closeOpenWorkers();
}

} // namespace quillmere
