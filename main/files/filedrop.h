#pragma once

#include <QList>
#include <QString>

#include <functional>

class QMimeData;

namespace quillmere {

class FolderListModel;

// True when the drag carries at least one local file or folder, so the list accepts it.
bool acceptsDrop(const QMimeData &mime);

// How one dropped path was handled.
struct DroppedPath {
    enum class Kind { Folder, ListFile, Failed };
    QString path;
    Kind kind = Kind::Failed;
    QString errorText; // why a Failed path could not be read; never shown to the user
};

// Handles a drop on the folder list, path by path in the drop's order: an existing folder
// goes to addEntry, anything else is loaded as a list file (loadListFile), whatever kind of file it
// is. After each path that was handled, rewriteJobFile runs (the window writes merge.txt),
// so the job file follows every step. A path that cannot be read is passed over silently:
// the job file is not rewritten for it and the next path follows.
QList<DroppedPath> handleDrop(FolderListModel &model, const QMimeData &mime,
                              const std::function<void()> &rewriteJobFile);

} // namespace quillmere
