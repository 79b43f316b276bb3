#include "engine/mergerun.h"

#include "common/translation.h"
#include "engine/foldermerge.h"
#include "engine/logging.h"
#include "engine/planexecution.h"
#include "engine/runjournal.h"
#include "platform/filecopy.h"
#include "platform/filesystem.h"
#include "platform/trash.h"

#include <QStringBuilder>

#include <algorithm>
#include <memory>

namespace quillmere::engine {

namespace {

const QString Separator = QStringLiteral(" - ");

// Red lines: the target cannot take the job. Returns the target, held open, or null when the
// run must stop (*refusal then says why).
// The folders of path that do not exist yet, outermost first.
QList<QByteArray> missingFolders(const QByteArray &path)
{
    QList<QByteArray> missing;
    QByteArray folder = path;
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    while (folder.size() > 1 && !platform::isFolder(folder)) {
        missing.prepend(folder);
        folder = folder.left(std::max<qsizetype>(folder.lastIndexOf('/'), 1));
    }
    return missing;
}

std::unique_ptr<MergeTarget> prepareTarget(const QString &targetFolder, MergeObserver &observer, RunJournal *journal,
                                           QString *refusal)
{
    const QByteArray path = platform::nativePath(targetFolder);
    const bool absolute = isAbsoluteLine(targetFolder);
    if (absolute && !platform::isFolder(path)) {
        const QList<QByteArray> missing = missingFolders(path);
        platform::createFolderPath(path); // failure shows in the next check
        for (const QByteArray &folder : missing) {
            if (journal && platform::isFolder(folder))
                journal->folderCreated(folder);
        }
    }
    auto target = absolute ? std::make_unique<MergeTarget>(targetFolder) : nullptr;
    if (!target || !target->folder) {
        *refusal = translateText("Directory not found!") % Separator % targetFolder;
        observer.appendLogLine(*refusal, LogColor::Red);
        return nullptr;
    }
    bool unnamedFiles = false;
    if (!platform::canCreateFilesIn(*target->folder, &unnamedFiles)) {
        *refusal = translateText("Directory is not writable!") % Separator % targetFolder;
        observer.appendLogLine(*refusal, LogColor::Red);
        return nullptr;
    }
    target->namedStaging = !unnamedFiles;
    platform::removeStaleStagingFiles(*target->folder);
    return target;
}

struct LogLine {
    QString text;
    LogColor color;
};

class SourceFolderRun final
{
public:
    SourceFolderRun(const MergeOptions &options, MergeTarget &target, platform::Trash &trash, RunProgress *progress)
        : m_options(options)
        , m_target(target)
        , m_trash(trash)
        , m_progress(progress)
    {
    }

    // A source folder is moved only when every file of it reached the target (files kept back by
    // "preserve original file" count as handled); the trash takes it, or it stays where it is.
    LogLine run(FolderPlan &plan)
    {
        const QString line = plan.sourceFolder;
        plan = planJobLine(m_options, line, m_target, true, m_target.folder->freeBytes());
        if (!plan.errorText.isEmpty())
            return {plan.errorText % Separator % line, LogColor::Yellow};

        FileFailures missing;
        const FileFailures failures = executePlan(m_options, plan, m_target, m_target.folderThreads, m_progress,
                                                  m_options.move ? &missing : nullptr);
        if (failures.any())
            return {fileFailureText(failures) % Separator % line, LogColor::Yellow};
        // What happened since the files were copied is not taken on trust: the folder counts as
        // done (and its source may go) only when every file is still in the target as published
        // and every source file is still as it was copied.
        if (missing.any())
            return {fileFailureText(missing) % Separator % line, LogColor::Yellow};
        if (!m_options.move)
            return {translateText("Copied") % Separator % line, LogColor::Lime};
        return trashSource(line);
    }

    // What the folder did is on the disk before the next one starts.
    void syncJournal()
    {
        if (m_target.journal)
            m_target.journal->sync();
    }

private:
    LogLine trashSource(const QString &line)
    {
        const platform::TrashResult trashed = m_trash.moveToTrash(platform::nativePath(line));
        if (!trashed.ok) {
            const QString reason = trashed.errorText.isEmpty() ? translateText("Unknown error") : trashed.errorText;
            return {translateText("Copied, but could not be moved to the trash: %1").arg(reason) % Separator % line,
                    LogColor::Yellow};
        }
        if (m_target.journal && trashed.entry.isValid())
            m_target.journal->sourceTrashed(platform::nativePath(line), trashed.entry);
        return {translateText("Moved") % Separator % line, LogColor::Lime};
    }

    const MergeOptions &m_options;
    MergeTarget &m_target;
    platform::Trash &m_trash;
    RunProgress *m_progress;
};

// A job whose target cannot be used copies nothing: every source folder is finished as failed,
// so the report lists each one with the reason instead of reading like an empty job.
void failEveryFolder(const MergeJob &job, const QString &reason, MergeObserver &observer)
{
    for (const QString &sourceFolder : job.sourceFolders()) {
        FolderPlan plan;
        plan.sourceFolder = sourceFolder;
        plan.errorText = reason;
        observer.folderFinished(plan);
    }
}

} // namespace

RunOutcome runMerge(const MergeOptions &options, const MergeJob &job, MergeObserver &observer,
                    const std::stop_token &cancel, platform::Trash &trash, RunProgress *progress, int copyThreads,
                    CancelReach cancelReach, RunJournal *journal)
{
    observer.setCaption(translateText(options.move ? "Moving..." : "Copying..."));
    if (job.targetFolder.isEmpty()) {
        observer.appendLogLine(translateText("Target folder is not defined!"), LogColor::Red);
        failEveryFolder(job, translateText("Target folder is not defined!"), observer);
        return RunOutcome::Finished;
    }
    observer.setProgressMaximum(int(job.lines.size()));
    QString refusal;
    const std::unique_ptr<MergeTarget> target = prepareTarget(job.targetFolder, observer, journal, &refusal);
    if (!target) {
        failEveryFolder(job, refusal, observer);
        return RunOutcome::Finished;
    }
    observer.progressStep();

    const QStringList sourceFolders = job.sourceFolders();
    if (progress)
        progress->foldersTotal = int(sourceFolders.size());
    target->requestedThreads = copyThreads;
    // Sized for the fastest disks the run can meet; a folder on a rotating disk uses one thread.
    WorkerPool pool(copyThreads > 0 ? copyThreads : automaticCopyThreads(target->folder.get(), nullptr));
    target->pool = &pool;
    target->journal = journal;
    if (cancelReach == CancelReach::BetweenFiles)
        target->cancel = cancel;
    SourceFolderRun folderRun(options, *target, trash, progress);
    for (const QString &sourceFolder : sourceFolders) {
        if (cancel.stop_requested())
            return RunOutcome::Cancelled;
        FolderPlan plan;
        plan.sourceFolder = sourceFolder;
        const LogLine line = folderRun.run(plan);
        folderRun.syncJournal();
        plan.releaseFolders();
        qCDebug(lcEngine) << "source folder done:" << line.text;
        observer.appendLogLine(line.text, line.color);
        observer.folderFinished(plan);
        if (progress)
            progress->foldersDone.fetch_add(1);
        observer.progressStep();
    }
    return RunOutcome::Finished;
}

} // namespace quillmere::engine
