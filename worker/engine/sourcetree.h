#pragma once

#include "platform/filesystem.h"
#include "worker/engine/logtext.h"

#include <QByteArray>
#include <QStringBuilder>

#include <vector>

namespace quillmere::worker {

struct SourceItem {
    QByteArray relativePath; // below the source folder, "/"-separated
    qsizetype nameStart = 0; // where the last component begins in relativePath
    bool folder = false;
};

// Everything below one source folder, made in full before the first copy so that files the run
// itself adds to the target are never picked up again.
struct SourceTree {
    QByteArray base; // the source folder without trailing slashes
    int error = 0;   // the source folder itself could not be read
    std::vector<SourceItem> items;
    FileFailures failures; // special files, dangling links, unreadable subfolders

    QByteArray sourcePath(const SourceItem &item) const { return base + '/' + item.relativePath; }
};

// Depth first, each folder's entries sorted by name (platform::listDirectorySorted), a
// subfolder's contents at its place among its parent's entries. Links to folders are entered,
// except a folder that is being visited already (same device and inode), which ends link loops,
// and the folder `skipped` (the target, when a link inside the source leads to it).
SourceTree listSourceTree(const QByteArray &root, const platform::FileIdentity &skipped);

} // namespace quillmere::worker
