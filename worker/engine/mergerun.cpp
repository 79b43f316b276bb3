#include "worker/engine/mergerun.h"

#include "common/translation.h"
#include "platform/filecopy.h"
#include "platform/filesystem.h"
#include "platform/trash.h"
#include "worker/engine/foldermerge.h"
#include "worker/engine/logging.h"

#include <QStringBuilder>

namespace quillmere::worker {

namespace {

const QString Separator = QStringLiteral(" - ");

// A relative line would be resolved against whatever folder the worker was started in, so it
// names no folder the user chose: it counts as not found.
bool isAbsoluteLine(const QString &line)
{
    return platform::nativePath(line).startsWith('/');
}

// Red lines: the target cannot take the job. Returns false when the run must stop.
bool prepareTarget(const QString &targetFolder, MergeObserver &observer)
{
    const QByteArray target = platform::nativePath(targetFolder);
    const bool absolute = isAbsoluteLine(targetFolder);
    if (absolute && !platform::isFolder(target))
        platform::createFolderPath(target); // failure shows in the next check
    if (!absolute || !platform::isFolder(target)) {
        observer.appendLogLine(translateText("Directory not found!") % Separator % targetFolder, LogColor::Red);
        return false;
    }
    if (!platform::canCreateFilesIn(target)) {
        observer.appendLogLine(translateText("Directory is not writable!") % Separator % targetFolder, LogColor::Red);
        return false;
    }
    platform::removeStaleStagingFiles(target);
    return true;
}

struct LogLine {
    QString text;
    LogColor color;
};

// A source folder is moved only when every file of it reached the target (files kept back by
// "preserve original file" count as handled); the trash takes it, or it stays where it is.
LogLine processSourceFolder(const MergeOptions &options, const QString &sourceFolder, MergeTarget &target,
                            platform::Trash &trash)
{
    if (!isAbsoluteLine(sourceFolder) || !platform::isFolder(platform::nativePath(sourceFolder)))
        return {translateText("Directory not found!") % Separator % sourceFolder, LogColor::Yellow};
    const FolderResult result = mergeSourceFolder(options, sourceFolder, target);
    if (!result.errorText.isEmpty())
        return {result.errorText % Separator % sourceFolder, LogColor::Yellow};
    if (result.failures.any())
        return {fileFailureText(result.failures) % Separator % sourceFolder, LogColor::Yellow};
    // What happened to the target since the files were copied is not taken on trust: the folder
    // counts as done (and its source may go) only when every file is still in the folder that
    // was checked.
    if (const FileFailures missing = missingArrivals(result); missing.any())
        return {fileFailureText(missing) % Separator % sourceFolder, LogColor::Yellow};
    if (!options.move)
        return {translateText("Copied") % Separator % sourceFolder, LogColor::Lime};
    const platform::TrashResult trashed = trash.moveToTrash(platform::nativePath(sourceFolder));
    if (!trashed.ok) {
        const QString reason = trashed.errorText.isEmpty() ? translateText("Unknown error") : trashed.errorText;
        return {translateText("Copied, but could not be moved to the trash: %1").arg(reason) % Separator % sourceFolder,
                LogColor::Yellow};
    }
    return {translateText("Moved") % Separator % sourceFolder, LogColor::Lime};
}

} // namespace

RunOutcome runMerge(const MergeOptions &options, const MergeJob &job, MergeObserver &observer,
                    const std::atomic<bool> &cancelRequested, platform::Trash &trash, RunProgress *progress)
{
    Q_UNUSED(progress)
    observer.setCaption(translateText(options.move ? "Moving..." : "Copying..."));
    if (job.targetFolder.isEmpty()) {
        observer.appendLogLine(translateText("Target folder is not defined!"), LogColor::Red);
        return RunOutcome::Finished;
    }
    observer.setProgressMaximum(int(job.lines.size()));
    if (!prepareTarget(job.targetFolder, observer))
        return RunOutcome::Finished;
    observer.progressStep();

    MergeTarget target(job.targetFolder);
    for (const QString &sourceFolder : job.sourceFolders()) {
        if (cancelRequested.load())
            return RunOutcome::Cancelled;
        const LogLine line = processSourceFolder(options, sourceFolder, target, trash);
        qCDebug(lcEngine) << "source folder done:" << line.text;
        observer.appendLogLine(line.text, line.color);
        observer.progressStep();
    }
    return RunOutcome::Finished;
}

} // namespace quillmere::worker
