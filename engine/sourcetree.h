#pragma once

#include "engine/foldertree.h"
#include "engine/parallel.h"
#include "engine/plan.h"
#include "platform/folder.h"

#include <QByteArray>

#include <memory>
#include <stop_token>
#include <vector>

namespace quillmere::engine {

struct SourceItem {
    QByteArray relativePath; // below the source folder, "/"-separated
    qsizetype nameStart = 0; // where the last component begins in relativePath
    bool folder = false;
    int error = 0;       // the item cannot be copied: a special file, a dangling link, an unreadable
                         // folder, a link of another user
    qint64 size = 0;     // files: as listed, links followed
    qint64 modified = 0; // files: ms since the epoch
    // The folder that holds the item, a node of SourceTree::folders: the copy reads from it, not
    // from a path looked up again.
    int parent = FolderTree::Root;
    bool throughLink = false;                    // the name is a link (the runner's or root's) to the item
    platform::FileIdentity identity;             // files: what the name led to when looked at
    platform::FolderAttributes folderAttributes; // folders: as the folder was when entered

    QByteArray name() const { return relativePath.mid(nameStart); }
};

// Everything below one source folder, made in full before the first copy so that files the run
// itself adds to the target are never picked up again.
struct SourceTree {
    QByteArray base; // the source folder's path, for messages and reports
    int error = 0;   // the source folder itself could not be read
    std::vector<SourceItem> items;
    std::shared_ptr<FolderTree> folders; // every folder listed, reopened on demand

    QByteArray sourcePath(const SourceItem &item) const;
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

} // namespace quillmere::engine
