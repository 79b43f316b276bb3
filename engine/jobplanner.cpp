/*
 * Turns job lines into folder plans and holds each against the space left. planJobLine() serves
 * one line: it lists the folder unless that is done already, plans it, and refuses it whole if it
 * does not fit. planJob() repeats this over a job with one shared NameClaims, so later folders are
 * planned against what earlier ones took.
 */
#include "engine/jobplanner.h"

#include "common/sizetext.h"
#include "common/translation.h"
#include "platform/filesystem.h"

namespace quillmere::engine {

namespace {

// The files are set aside, not dropped: a refused plan has nothing to copy but still shows what it
// held.
void refuse(FolderPlan &plan, const QString &reason)
{
    plan.errorText = reason;
    plan.refusedFiles = std::move(plan.files);
    plan.files.clear();
    plan.wouldTrash = false;
}

} // namespace

platform::FileIdentity jobLineFolder(const QByteArray &source)
{
    // A relative path would depend on the process's working directory, so it is not looked up at
    // all.
    return source.startsWith('/') ? platform::folderIdentityOf(source) : platform::FileIdentity();
}

FolderPlan planJobLine(const MergeOptions &options, const QString &line, const PlanningContext &context,
                       qint64 freeBytes, std::optional<ListedSource> listedAhead)
{
    const QByteArray source = platform::nativePath(line);
    ListedSource listed;
    if (listedAhead) {
        listed = std::move(*listedAhead);
    } else {
        const platform::FileIdentity identity = jobLineFolder(source);
        if (!identity.valid) {
            FolderPlan plan;
            plan.sourceFolder = line;
            plan.sourcePath = source;
            plan.errorText = translateText("Directory not found!");
            return plan;
        }
        listed = listSourceFolder(options, source, identity, context);
    }
    // Started only after the early return above, so that each start meets its endTentative()
    // below.
    context.claims.numbered.startTentative();
    FolderPlan plan = planListedSource(options, line, source, std::move(listed), context);
    // An exact fit passes: with 100 bytes free, a folder needing 100 is planned and one needing
    // 101 is refused.
    if (plan.errorText.isEmpty() && freeBytes >= 0 && plan.bytesNeeded > freeBytes) {
        // The claims are withdrawn while the files are still in plan.files, which refuse()
        // empties.
        context.claims.withdraw(plan);
        refuse(plan, translateText("Not enough free space: needs %1, %2 free")
                         .arg(formatByteSize(plan.bytesNeeded), formatByteSize(freeBytes)));
    }
    context.claims.numbered.endTentative();
    return plan;
}

void planJob(const MergeOptions &options, const MergeJob &job, const std::stop_token &cancel,
             const std::function<void(const TargetPlan &)> &onTarget,
             const std::function<void(FolderPlan &&)> &onFolder)
{
    const TargetCheck check = checkTarget(job.targetFolder, PlanPurpose::Preview);
    TargetPlan targetPlan;
    targetPlan.folder = job.targetFolder;
    targetPlan.exists = check.exists;
    targetPlan.errorText = check.errorText;
    targetPlan.freeBytes = check.freeBytes;
    onTarget(targetPlan);
    if (check.problem != TargetProblem::None)
        return;
    NameClaims claims;
    const PlanningContext context{.target = *check.target,
                                  .claims = claims,
                                  .purpose = PlanPurpose::Preview,
                                  .cancel = cancel};
    // Each folder takes from the space the ones before it would have used, as in the run.
    qint64 freeBytes = targetPlan.freeBytes;
    for (const QString &line : job.sourceFolders()) {
        if (cancel.stop_requested())
            return;
        FolderPlan plan = planJobLine(options, line, context, freeBytes);
        if (cancel.stop_requested())
            return; // a folder cut short says nothing true
        // An unknown size (-1) stays unknown. A known one stops at 0, since a negative value would
        // switch off the space check in planJobLine(). With 100 free and a folder needing 30, the
        // next is held against 70.
        if (freeBytes >= 0)
            freeBytes = qMax<qint64>(0, freeBytes - plan.bytesNeeded);
        onFolder(std::move(plan));
    }
}

} // namespace quillmere::engine
