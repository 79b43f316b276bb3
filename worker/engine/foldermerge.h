#pragma once

#include "platform/filesystem.h"
#include "worker/engine/logtext.h"
#include "worker/engine/numberedcopy.h"
#include "common/optionwords.h"

#include <QString>

#include <vector>

namespace quillmere::worker {

// The target folder of a run, worked out once it is known to exist.
struct MergeTarget {
    explicit MergeTarget(const QString &folder);

    QByteArray path;                                       // native, as the job gives it
    std::vector<platform::FileIdentity> selfAndAncestors; // the target first
    NumberedNames numberedNames;                           // shared by every source of the run
};

struct FolderResult {
    QString errorText;     // set: the folder was refused or could not be read; nothing was copied
    FileFailures failures; // files that did not reach the target

    bool complete() const { return errorText.isEmpty() && !failures.any(); }
};

// Copies one source folder into the target: flat into its root with the existing-files policy,
// or (preserveStructure) as a tree laid over the target. A source that is the target or holds
// it is refused, so a move can never put the target itself into the trash.
FolderResult mergeSourceFolder(const MergeOptions &options, const QString &sourceFolder, MergeTarget &target);

} // namespace quillmere::worker
