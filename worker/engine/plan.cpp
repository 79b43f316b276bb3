/*
 * Works out what a job involves without copying anything. The target is reported first through
 * onTarget, then each source folder is listed and handed to onFolder with its files and byte
 * total. Both callbacks run inside planJob(), so the next folder waits until they return.
 */
#include "worker/engine/plan.h"

#include "platform/filesystem.h"
#include "worker/engine/sourcetree.h"

#include <algorithm>

namespace quillmere::worker {

int FolderPlan::failureCount() const
{
    return int(std::count_if(files.begin(), files.end(),
                             [](const PlannedFile &file) { return file.action == FileAction::Fail; }));
}

// First cut: lists every source folder; decisions follow.
void planJob(const MergeOptions &options, const MergeJob &job, const std::atomic<bool> &cancel,
             const std::function<void(const TargetPlan &)> &onTarget,
             const std::function<void(FolderPlan &&)> &onFolder)
{
    Q_UNUSED(options)
    TargetPlan target;
    target.folder = job.targetFolder;
    target.exists = platform::isFolder(platform::nativePath(job.targetFolder));
    onTarget(target);
    for (const QString &line : job.sourceFolders()) {
        // Read once per folder: a flag set during a listing still lets that folder reach onFolder,
        // and the next one is not started.
        if (cancel.load())
            return;
        FolderPlan plan;
        plan.sourceFolder = line;
        const SourceTree tree = listSourceTree(platform::nativePath(line), {});
        for (const SourceItem &item : tree.items) {
            if (item.folder)
                continue;
            PlannedFile file;
            file.sourcePath = tree.sourcePath(item);
            // Just the file name: "a/b.txt" with nameStart 2 gives "b.txt".
            file.targetPath = item.relativePath.mid(item.nameStart);
            file.size = platform::fileSize(file.sourcePath);
            plan.bytesNeeded += file.size;
            plan.files.push_back(std::move(file));
        }
        onFolder(std::move(plan));
    }
}

} // namespace quillmere::worker
