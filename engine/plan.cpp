#include "engine/plan.h"

#include "platform/trailingslash.h"

#include <algorithm>

namespace quillmere::engine {

// A large tree's plan holds a million rows at a time: every byte of a row is a megabyte.
static_assert(sizeof(PlannedFile) <= 160, "a plan row has grown");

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

QByteArray FolderPlan::sourcePrefix() const
{
    return withTrailingSlash(withoutTrailingSlashes(sourcePath));
}

QByteArray FolderPlan::sourcePathOf(const PlannedFile &file) const
{
    QByteArray path = sourcePrefix();
    return path.append(file.sourcePath);
}

void FolderPlan::releaseFolders()
{
    sourceFolders.reset();
}

} // namespace quillmere::engine
