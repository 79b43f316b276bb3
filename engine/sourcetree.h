#pragma once

#include "engine/parallel.h"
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
    int error = 0;       // the item cannot be copied: a special file, a dangling link, an unreadable folder
    qint64 size = 0;     // files: as listed, links followed
    qint64 modified = 0; // files: ms since the epoch
    // The folder that holds the item, open since it was listed (empty unless the walk was asked
    // to keep the folders): the copy reads from it, not from a path looked up again.
    std::shared_ptr<const platform::Folder> parent;

    QByteArray name() const { return relativePath.mid(nameStart); }
};

// Everything below one source folder, made in full before the first copy so that files the run
// itself adds to the target are never picked up again.
struct SourceTree {
    QByteArray base; // the source folder's path, for messages and reports
    int error = 0;   // the source folder itself could not be read
    std::vector<SourceItem> items;

    QByteArray sourcePath(const SourceItem &item) const;
};

// Depth first, each folder's entries sorted by name (platform::listDirectorySorted), a
// subfolder's contents at its place among its parent's entries. Each subfolder is opened through
// its parent's descriptor. Links to folders are entered, except a folder that is being visited
// already (same device and inode), which ends link loops, and the folder `skipped` (the target,
// when a link inside the source leads to it). keepFolders: each item holds its folder open
// (a run copies through them; a preview needs only the names and lets them go at once).
// A stop requested through `cancel` ends the walk before the next folder, with error ECANCELED.
// With keepFolders the files' sizes and times are read afterwards on `threads` threads of `pool`.
SourceTree listSourceTree(const std::shared_ptr<const platform::Folder> &root, const platform::FileIdentity &skipped,
                          bool keepFolders, std::stop_token cancel = {}, WorkerPool *pool = nullptr, int threads = 1);

} // namespace quillmere::engine
