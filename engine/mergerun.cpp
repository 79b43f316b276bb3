#include "engine/mergerun.h"

#include "common/translation.h"
#include "engine/executor.h"
#include "engine/jobplanner.h"
#include "engine/logging.h"
#include "engine/runjournal.h"
#include "engine/target.h"
#include "platform/trash.h"

#include <QStringBuilder>

namespace quillmere::engine {

namespace {

const QString Separator = QStringLiteral(" - ");

struct LogLine {
    QString text;
    LogColor color;
};

// One source folder as planned and carried out, with its line for the log.
struct FolderRun {
    FolderPlan plan;
    LogLine logLine;
};

class SourceFolderRun final
{
public:
    SourceFolderRun(const MergeOptions &options, const PlanningContext &planning, const ExecutionContext &execution,
                    platform::Trash &trash)
        : m_options(options)
        , m_planning(planning)
        , m_execution(execution)
        , m_trash(trash)
    {
    }

    // A source folder is moved only when every file of it reached the target (files kept back by
    // "preserve original file" count as handled); the trash takes it, or it stays where it is.
    FolderRun run(const QString &line)
    {
        FolderRun done;
        done.plan = planJobLine(m_options, line, m_planning, m_planning.target.folder->freeBytes());
        done.logLine = carryOut(done.plan);
        return done;
    }

    // What the folder did is on the disk before the next one starts.
    void syncJournal()
    {
        if (m_execution.journal)
            m_execution.journal->sync();
    }

private:
    LogLine carryOut(FolderPlan &plan)
    {
        const QString &line = plan.sourceFolder;
        if (!plan.errorText.isEmpty())
            return {plan.errorText % Separator % line, LogColor::Yellow};

        const ExecutionOutcome outcome =
            executePlan(m_options, plan, m_execution, m_options.move ? ArrivalCheck::Prove : ArrivalCheck::Skip);
        if (outcome.failures.any())
            return {fileFailureText(outcome.failures) % Separator % line, LogColor::Yellow};
        // What happened since the files were copied is not taken on trust: the folder counts as
        // done (and its source may go) only when every file is still in the target as published
        // and every source file is still as it was copied.
        if (outcome.missing.any())
            return {fileFailureText(outcome.missing) % Separator % line, LogColor::Yellow};
        if (!m_options.move)
            return {translateText("Copied") % Separator % line, LogColor::Lime};
        return trashSource(plan);
    }

    LogLine trashSource(const FolderPlan &plan)
    {
        const QString &line = plan.sourceFolder;
        const platform::TrashResult trashed = m_trash.moveToTrash(plan.sourcePath);
        if (!trashed) {
            const QString reason = trashed.errorText().isEmpty() ? translateText("Unknown error") : trashed.errorText();
            return {translateText("Copied, but could not be moved to the trash: %1").arg(reason) % Separator % line,
                    LogColor::Yellow};
        }
        if (m_execution.journal && trashed.value().isValid())
            m_execution.journal->sourceTrashed(plan.sourcePath, trashed.value());
        return {translateText("Moved") % Separator % line, LogColor::Lime};
    }

    const MergeOptions &m_options;
    const PlanningContext &m_planning;
    const ExecutionContext &m_execution;
    platform::Trash &m_trash;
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
    const TargetCheck check = checkTarget(job.targetFolder, PlanPurpose::Run, journal);
    if (check.problem != TargetProblem::NotDefined)
        observer.setProgressMaximum(int(job.lines.size()));
    if (check.problem != TargetProblem::None) {
        observer.appendLogLine(check.errorText, LogColor::Red);
        failEveryFolder(job, check.errorText, observer);
        return RunOutcome::Finished;
    }
    observer.progressStep();

    const QStringList sourceFolders = job.sourceFolders();
    if (progress)
        progress->foldersTotal = int(sourceFolders.size());
    const TargetFolder &target = *check.target;
    // Sized for the fastest disks the run can meet; a folder on a rotating disk uses one thread.
    WorkerPool pool(copyThreads > 0 ? copyThreads : automaticCopyThreads(target.folder.get(), nullptr));
    const std::stop_token betweenFiles = cancelReach == CancelReach::BetweenFiles ? cancel : std::stop_token();
    NameClaims claims;
    const PlanningContext planning{.target = target,
                                   .claims = claims,
                                   .purpose = PlanPurpose::Run,
                                   .cancel = betweenFiles,
                                   .pool = &pool,
                                   .requestedThreads = copyThreads};
    const ExecutionContext execution{.target = target,
                                     .numberedNames = claims.numbered,
                                     .pool = &pool,
                                     .cancel = betweenFiles,
                                     .journal = journal,
                                     .progress = progress};
    SourceFolderRun folderRun(options, planning, execution, trash);
    for (const QString &sourceFolder : sourceFolders) {
        if (cancel.stop_requested())
            return RunOutcome::Cancelled;
        FolderRun done = folderRun.run(sourceFolder);
        folderRun.syncJournal();
        done.plan.releaseFolders();
        qCDebug(lcEngine) << "source folder done:" << done.logLine.text;
        observer.appendLogLine(done.logLine.text, done.logLine.color);
        observer.folderFinished(done.plan);
        if (progress)
            progress->foldersDone.fetch_add(1);
        observer.progressStep();
    }
    return RunOutcome::Finished;
}

} // namespace quillmere::engine
