#include "engine/plan.h"

#include "common/translation.h"
#include "engine/foldermerge.h"
#include "platform/filesystem.h"

#include <QStringBuilder>

#include <algorithm>

namespace quillmere::engine {

namespace {

// The folder the target will be made in: the nearest one above it that exists.
qint64 freeBytesAbove(QByteArray path)
{
    while (path.size() > 1) {
        path.truncate(qMax<qsizetype>(path.lastIndexOf('/'), 1));
        int error = 0;
        if (const auto folder = platform::Folder::open(path, true, &error))
            return folder->freeBytes();
    }
    return -1;
}

// The target as the run's first checks see it; a preview creates nothing, so a missing target
// only says it will be created.
TargetPlan planTarget(const QString &line, const MergeTarget &target)
{
    TargetPlan plan;
    plan.folder = line;
    const QString separator = QStringLiteral(" - ");
    if (line.isEmpty()) {
        plan.errorText = translateText("Target folder is not defined!");
        return plan;
    }
    if (!isAbsoluteLine(line)) {
        plan.errorText = translateText("Directory not found!") % separator % line;
        return plan;
    }
    plan.exists = target.folder != nullptr;
    if (!plan.exists) {
        plan.freeBytes = freeBytesAbove(target.path);
        return plan;
    }
    // The run probes with a file of its own; a preview only asks, so it leaves no trace even where
    // the file system has no unnamed files.
    if (!target.folder->allowsWriting())
        plan.errorText = translateText("Directory is not writable!") % separator % line;
    plan.freeBytes = target.folder->freeBytes();
    return plan;
}

} // namespace

int FolderPlan::failureCount() const
{
    return int(std::count_if(files.begin(), files.end(),
                             [](const PlannedFile &file) { return file.action == FileAction::Fail; }));
}

qint64 FolderPlan::refusedFileCount() const
{
    return std::count_if(refusedFiles.begin(), refusedFiles.end(),
                         [](const PlannedFile &file) { return !file.isFolder; });
}

void FolderPlan::releaseFolders()
{
    for (PlannedFile &file : files)
        file.sourceFolders.reset();
    for (PlannedFile &file : refusedFiles)
        file.sourceFolders.reset();
}

void planJob(const MergeOptions &options, const MergeJob &job, const std::stop_token &cancel,
             const std::function<void(const TargetPlan &)> &onTarget,
             const std::function<void(FolderPlan &&)> &onFolder)
{
    MergeTarget target(job.targetFolder);
    target.cancel = cancel;
    const TargetPlan targetPlan = planTarget(job.targetFolder, target);
    onTarget(targetPlan);
    if (!targetPlan.errorText.isEmpty())
        return;
    // Each folder takes from the space the ones before it would have used, as in the run.
    qint64 freeBytes = targetPlan.freeBytes;
    for (const QString &line : job.sourceFolders()) {
        if (cancel.stop_requested())
            return;
        FolderPlan plan = planJobLine(options, line, target, false, freeBytes);
        if (cancel.stop_requested())
            return; // a folder cut short says nothing true
        if (freeBytes >= 0)
            freeBytes = qMax<qint64>(0, freeBytes - plan.bytesNeeded);
        onFolder(std::move(plan));
    }
}

} // namespace quillmere::engine
