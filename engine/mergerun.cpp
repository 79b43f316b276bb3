#include "engine/mergerun.h"

#include "common/translation.h"
#include "engine/executor.h"
#include "engine/foldertree.h"
#include "engine/jobplanner.h"
#include "engine/logging.h"
#include "engine/runjournal.h"
#include "engine/sourcelookahead.h"
#include "engine/target.h"
#include "platform/folder.h"
#include "platform/trash.h"

#include <QStringBuilder>

#include <optional>
#include <utility>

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
    // A move that reached the trash: where the folder went (an empty entry when the trash did not
    // take it, or cannot tell).
    std::optional<platform::TrashEntry> trashed;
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
    // listed: the folder listed while the one before it was copied; next: the line after it, which
    // the lookahead (when there is one) lists while this folder is copied.
    FolderRun run(const QString &line, std::optional<ListedSource> listed, SourceLookahead *lookahead,
                  const QString *next)
    {
        FolderRun done;
        done.plan = planJobLine(m_options, line, m_planning, m_planning.target.folder->freeBytes(), std::move(listed));
        if (lookahead && next && !onRotatingDisk(done.plan))
            lookahead->start(*next);
        done.logLine = carryOut(done);
        return done;
    }

    // A rotating disk reads one thing at a time: the next folder is not listed while this one is
    // read from it.
    static bool onRotatingDisk(const FolderPlan &plan)
    {
        int error = 0;
        const std::shared_ptr<const platform::Folder> root =
            plan.sourceFolders ? plan.sourceFolders->open(FolderTree::Root, &error) : nullptr;
        return root && root->onRotatingDisk();
    }

    // What the folder did is on the disk before the next one starts.
    void syncJournal()
    {
        if (m_execution.journal)
            m_execution.journal->sync();
    }

private:
    LogLine carryOut(FolderRun &done)
    {
        FolderPlan &plan = done.plan;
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
        return trashSource(done);
    }

    LogLine trashSource(FolderRun &done)
    {
        const FolderPlan &plan = done.plan;
        const QString &line = plan.sourceFolder;
        const platform::TrashResult trashed = m_trash.moveToTrash(plan.sourcePath);
        done.trashed = trashed ? trashed.value() : platform::TrashEntry();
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
    // The budget read (and the descriptor table grown for it) before the pool's threads share the table.
    platform::folderDescriptorBudget();
    // Sized for the fastest disks the run can meet; a folder on a rotating disk uses one thread.
    WorkerPool pool(copyThreads > 0 ? copyThreads : automaticCopyThreads(target.folder.get(), nullptr));
    const std::stop_token betweenFiles = cancelReach == CancelReach::BetweenFiles ? cancel : std::stop_token();
    NameClaims claims;
    CopyWriteOut writeOut;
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
                                     .progress = progress,
                                     .writeOut = &writeOut};
    SourceFolderRun folderRun(options, planning, execution, trash);
    std::optional<SourceLookahead> lookahead;
    // Nothing is listed ahead while the copies are written to a rotating disk (nor, see run(),
    // while one is read from).
    if (sourceFolders.size() > 1 && !target.folder->onRotatingDisk())
        lookahead.emplace(options, planning, cancel);
    std::optional<ListedSource> listed;
    for (qsizetype index = 0; index < sourceFolders.size(); ++index) {
        if (cancel.stop_requested())
            return RunOutcome::Cancelled;
        const QString &sourceFolder = sourceFolders[index];
        const QString *next = index + 1 < sourceFolders.size() ? &sourceFolders[index + 1] : nullptr;
        FolderRun done =
            folderRun.run(sourceFolder, std::exchange(listed, std::nullopt), lookahead ? &*lookahead : nullptr, next);
        folderRun.syncJournal();
        if (lookahead)
            listed = lookahead->take(done.plan, done.trashed);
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
