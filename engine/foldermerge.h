#pragma once

#include "common/optionwords.h"
#include "engine/numberedcopy.h"
#include "engine/parallel.h"
#include "engine/plan.h"
#include "platform/folder.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <stop_token>
#include <vector>

namespace quillmere::engine {

class RunJournal;

// The target folder of a run or a preview, opened once it is known to exist: every later step
// goes through the descriptor, so renaming the folder or putting a link in its place cannot
// redirect a copy.
struct MergeTarget {
    explicit MergeTarget(const QString &folder);

    QByteArray path;                                // native, as the job gives it
    std::shared_ptr<const platform::Folder> folder; // null when it could not be opened
    int openError = 0;
    std::vector<platform::FileIdentity> selfAndAncestors; // the target first
    qint64 allocationUnit = -1;
    bool namedStaging = false; // no unnamed files here: killed runs may have left staging files

    // What the plans so far will put into the target, by path relative to it: files with their
    // sizes, and folders that do not exist yet. A run forgets them after each folder (the disk
    // then has them); a preview keeps them, so later folders see what earlier ones would add.
    QHash<QByteArray, qint64> plannedFiles;
    QSet<QByteArray> plannedFolders;
    // Skip identical files: the source (native, absolute) whose bytes each planned name will
    // hold, so a later clash with that name is compared with what will be there.
    QHash<QByteArray, QByteArray> plannedSources;
    NumberedNames numberedNames; // shared by every source of the run

    // A preview stops listing, and a run neither lists nor starts another file, once a stop is
    // requested (a run passes its token only when its cancel reaches between files).
    std::stop_token cancel;

    // The run's threads, made once for the whole run (null: everything on the calling thread),
    // and the files looked at and copied at once: requested (0: chosen from the disks and cores)
    // and as chosen for the source folder planned last, never more than the pool has.
    WorkerPool *pool = nullptr;
    int requestedThreads = 0;
    int folderThreads = 1;

    // Where the run records what it makes and replaces, so it can be undone (null: nowhere).
    RunJournal *journal = nullptr;
};

// The number of files copied at once: from the core count (2 to 16), or 1 where the source or
// the target lies on a rotating disk.
int automaticCopyThreads(const platform::Folder *target, const platform::Folder *source);

// A relative line would be resolved against whatever folder the worker was started in, so it
// names no folder the user chose: the run takes it as not found.
bool isAbsoluteLine(const QString &line);

// The path checks and overlaps that refuse a source folder before it is listed, in the log's
// words; empty when it may be merged.
QString sourceRefusal(const MergeOptions &options, const QByteArray &source, const MergeTarget &target);

// Lists one source folder and decides, file by file, what the run does: flat into the target's
// top with the existing-files policy, or (preserveStructure) as a tree laid over the target.
// forRun: the plan keeps the source folders open for the copy and forgets its claims once
// copied; otherwise (a preview) nothing is held and the claims add up over the job.
FolderPlan planSourceFolder(const MergeOptions &options, const QString &sourceLine, MergeTarget &target, bool forRun);

// One job line as the run takes it: "Directory not found!" for a line that names no folder (a
// relative one included), else planSourceFolder(), refused whole ("Not enough free space...")
// when what it adds exceeds freeBytes (-1: unknown, never a refusal), so that no folder is left
// half merged for want of space. A refused folder leaves no claims behind.
FolderPlan planJobLine(const MergeOptions &options, const QString &sourceLine, MergeTarget &target, bool forRun,
                       qint64 freeBytes);

} // namespace quillmere::engine
