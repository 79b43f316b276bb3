#include "engine/plan.h"

#include <algorithm>

namespace quillmere::engine {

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
    for (std::vector<PlannedFile> *rows : {&files, &refusedFiles}) {
        for (PlannedFile &file : *rows) {
            if (file.run)
                file.run->sourceFolders.reset();
        }
    }
}

} // namespace quillmere::engine
