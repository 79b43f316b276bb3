#pragma once

#include "common/optionwords.h"
#include "platform/filesystem.h"
#include "worker/engine/logtext.h"
#include "worker/engine/numberedcopy.h"

#include <QString>

#include <vector>

namespace quillmere::worker {

// The target folder of a run, worked out once it is known to exist.
struct MergeTarget {
    explicit MergeTarget(const QString &folder);
    ~MergeTarget();
    Q_DISABLE_COPY_MOVE(MergeTarget)

    QByteArray path;      // native, as the job gives it
    int heldFolder = -1;  // the folder checked, held open
    QByteArray writePath; // reaches the held folder even if its name now leads elsewhere
    std::vector<platform::FileIdentity> selfAndAncestors; // the target first
    NumberedNames numberedNames;                          // shared by every source of the run
};

// A file copied into the target, to be found there again before its source may go.
struct ArrivedFile {
    QByteArray sourcePath;
    QByteArray targetPath; // below MergeTarget::writePath
};

struct FolderResult {
    QString errorText;     // set: the folder was refused or could not be read; nothing was copied
    FileFailures failures; // files that did not reach the target
    std::vector<ArrivedFile> arrived;

    bool complete() const { return errorText.isEmpty() && !failures.any(); }
};

// Copies one source folder into the target: flat into its root with the existing-files policy,
// or (preserveStructure) as a tree laid over the target. A source that is the target or holds
// it is refused, so a move can never put the target itself into the trash.
// Files counted as arrived that are no longer in the held target folder as a regular file of
// their source's size (ENOENT for each): a move must keep their source.
FileFailures missingArrivals(const FolderResult &result);

FolderResult mergeSourceFolder(const MergeOptions &options, const QString &sourceFolder, MergeTarget &target);

} // namespace quillmere::worker
