#pragma once

#include "engine/foldertree.h"
#include "engine/parallel.h"
#include "engine/plan.h"
#include "platform/folder.h"

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <stop_token>
#include <vector>

namespace quillmere::engine {

// Everything below one source folder, made in full before the first copy so that files the run
// itself adds to the target are never picked up again. The listing is made as the plan's rows,
// which the planner completes in place: a million files are listed once, not once for the
// listing and again for the plan. Each row has its sourcePath (relative to the source folder),
// isFolder, error (the item cannot be copied: a special file, a dangling link, an unreadable
// folder, a link of another user), size, times and mode (files: links followed), sourceFolder (the
// node of `folders` that holds it: the copy reads from it, not from a path looked up again),
// sourceThroughLink, and for a run sourceIdentity (what the name led to when looked at) and a
// folder's attributes as it was when entered (detail).
struct SourceTree {
    int error = 0; // the source folder itself could not be read
    std::vector<PlannedFile> rows;
    std::shared_ptr<FolderTree> folders; // every folder listed, reopened on demand
    bool statusesRead = false;           // a run's files looked at (readFileStatuses); a preview's always are
    std::size_t statusesFrom = 0;        // a run's rows before this one were looked at during the walk
};

// Depth first, each folder's entries sorted by name (platform::listDirectorySorted), a
// subfolder's contents at its place among its parent's entries. Each subfolder is opened through
// its parent's descriptor, and only a bounded number of them stay open (FolderTree). Links to
// folders are entered when the runner or root owns them, except a folder that is being visited
// already (same device and inode), which ends link loops, and the folder `skipped` (the target,
// when a link inside the source leads to it); a link of another user is an item that fails with
// platform::SourceLinkOfAnotherUser. A stop requested through `cancel` ends the walk before the next
// folder, with error ECANCELED. For a run the files' sizes and times are read after the walk on
// `threads` threads of `pool` (a preview reads them as it goes).
SourceTree listSourceTree(const std::shared_ptr<const platform::Folder> &root, const platform::FileIdentity &skipped,
                          PlanPurpose purpose, std::stop_token cancel = {}, WorkerPool *pool = nullptr,
                          int threads = 1);

// The walk of listSourceTree alone: a run's files are not looked at yet (see readFileStatuses). A
// walk that would hold more than rowLimit rows ends with error E2BIG. With `follower` (a pool of
// two threads or more, not in use by anyone else meanwhile) a run's large tree has the statuses of
// the files it has listed read on a second thread while the walk goes on; readFileStatuses reads
// the rest.
SourceTree walkSourceTree(const std::shared_ptr<const platform::Folder> &root, const platform::FileIdentity &skipped,
                          PlanPurpose purpose, std::stop_token cancel, std::size_t rowLimit,
                          WorkerPool *follower = nullptr);

// A run's files looked at after the walk (sizes, times, identities), on `threads` threads of `pool`
// for a tree large enough to gain from them (few files are read on the calling thread).
void readFileStatuses(SourceTree &tree, WorkerPool *pool, int threads);

// Whether readFileStatuses would use threads for this tree.
bool statusesWorthThreads(const SourceTree &tree);

} // namespace quillmere::engine
